/*
 * Tests AudioDeviceRecovery against a fake device type whose shared Server decides whether devices
 * are listed and whether they open. SetUp opens "box" and keeps the manager's saved state as the
 * user's choice. Each test closes the open device the way a vanished server would, calls look()
 * once or more, and checks the waiting flag, the statuses passed to the callback, the count of
 * successful opens and the manager's saved state.
 */
#include "app/AudioDeviceRecovery.h"

#include <gtest/gtest.h>

namespace
{
// A device type that behaves as the framework's JACK type does when its server goes: the open
// device closes itself and stays closed, and no device is offered or opens until it is back.
struct Server
{
    // Read by both fakes: while false, scans list nothing and open refuses.
    bool up = true;
    // Counts only opens that succeeded, not refused attempts.
    int opens = 0;
    // The device that last opened, cleared again when that device closes.
    juce::AudioIODevice* openDevice = nullptr;
};

class FakeDevice : public juce::AudioIODevice
{
public:
    FakeDevice (const juce::String& deviceName, Server& s) : AudioIODevice (deviceName, "Fake"), server (s) {}
    // Closing in the destructor stops server.openDevice from pointing at a device the manager has
    // deleted.
    ~FakeDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "out 1", "out 2" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256 }; }
    int getDefaultBufferSize() override { return 256; }
    // Channels and rates are ignored; only the output set is kept, so getActiveOutputChannels can
    // report it.
    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double, int) override
    {
        if (! server.up)
            return "no server";
        ++server.opens;
        server.openDevice = this;
        active = outputs;
        isOpenNow = true;
        return {};
    }
    void close() override
    {
        // A close of some other device must not clear the record of the one that is open.
        if (server.openDevice == this)
            server.openDevice = nullptr;
        isOpenNow = false;
    }
    bool isOpen() override { return isOpenNow; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return isOpenNow; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 256; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return active; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    Server& server;
    juce::BigInteger active;
    bool isOpenNow = false;
};

class FakeType : public juce::AudioIODeviceType
{
public:
    explicit FakeType (Server& s) : AudioIODeviceType ("Fake"), server (s) {}
    // Names change only on a scan, so after the server goes the type keeps listing "box" until it
    // is scanned again.
    void scanForDevices() override { names = server.up ? juce::StringArray { "box", "other" } : juce::StringArray(); }
    juce::StringArray getDeviceNames (bool input) const override { return input ? juce::StringArray() : names; }
    // Index 0 makes "box" the default device.
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool input) const override
    {
        return device == nullptr || input ? -1 : names.indexOf (device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String&) override
    {
        // Only listed names produce a device; the new object is handed to the caller to own.
        return names.contains (output) ? new FakeDevice (output, server) : nullptr;
    }

private:
    Server& server;
    juce::StringArray names;
};

class AudioDeviceRecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The type must be added and made current before the scan and the first choice.
        devices.addAudioDeviceType (std::make_unique<FakeType> (server));
        devices.setCurrentAudioDeviceType ("Fake", false);
        devices.getCurrentDeviceTypeObject()->scanForDevices();
        // An explicit choice records the device, so createStateXml below returns a state to
        // compare against later.
        choose ("box");
        ASSERT_NE (server.openDevice, nullptr);
        chosen = devices.createStateXml();
        ASSERT_NE (chosen, nullptr);
    }

    void choose (const juce::String& name)
    {
        auto setup = devices.getAudioDeviceSetup();
        setup.outputDeviceName = name;
        // setAudioDeviceSetup returns an empty error string on success.
        ASSERT_TRUE (devices.setAudioDeviceSetup (setup, true).isEmpty());
    }

    // The server goes: the device closes itself, as the framework's JACK device does.
    void serverGoes()
    {
        server.up = false;
        // The device is closed without telling the manager, which still holds it as the current
        // device.
        server.openDevice->close(); // the type still lists it, until it scans again
    }

    juce::String savedDevice() const
    {
        const auto xml = devices.createStateXml();
        // "(none)" marks a manager that records no setup.
        return xml == nullptr ? "(none)" : xml->getStringAttribute ("deviceType") + "/" + xml->getStringAttribute ("audioOutputDeviceName");
    }

    Server server;
    juce::AudioDeviceManager devices;
    std::unique_ptr<juce::XmlElement> chosen;
    juce::StringArray statuses;
    // Declared after devices and statuses, so it is built after them and destroyed before them;
    // every status it reports is collected in statuses.
    AudioDeviceRecovery recovery { devices, [this] (const juce::String& status) { statuses.add (status); } };
};
} // namespace

TEST_F (AudioDeviceRecoveryTest, LeavesAnOpenDeviceAlone)
{
    recovery.look();
    EXPECT_FALSE (recovery.isWaiting());
    EXPECT_TRUE (statuses.isEmpty());
    // The single open is the one SetUp made.
    EXPECT_EQ (server.opens, 1);
}

TEST_F (AudioDeviceRecoveryTest, SaysTheDeviceWentAwayAndReopensItWhenItIsBack)
{
    serverGoes();
    recovery.look();
    EXPECT_TRUE (recovery.isWaiting());
    EXPECT_EQ (devices.getCurrentAudioDevice(), nullptr);
    ASSERT_EQ (statuses.size(), 1);
    // One status for the loss; it names the device type.
    EXPECT_EQ (statuses[0], "AUDIO DEVICE LOST - WAITING FOR FAKE");

    // While it is away, looks change nothing, and the choice kept is still the user's.
    for (int i = 0; i < 3; ++i)
        recovery.look();
    EXPECT_TRUE (recovery.isWaiting());
    EXPECT_EQ (statuses.size(), 1);
    // Looks made while the server is down produce no new status and no successful open.
    EXPECT_EQ (server.opens, 1);
    // Waiting leaves the manager's saved state equal to the one taken in SetUp.
    EXPECT_TRUE (devices.createStateXml()->isEquivalentTo (chosen.get(), false));

    server.up = true;
    recovery.look();
    EXPECT_FALSE (recovery.isWaiting());
    ASSERT_NE (server.openDevice, nullptr);
    EXPECT_EQ (server.openDevice->getName(), "box");
    // Coming back takes exactly one more open, of the same device.
    EXPECT_EQ (server.opens, 2);
    EXPECT_EQ (statuses.size(), 2);
    // Recovery is reported with an empty status.
    EXPECT_EQ (statuses[1], "");
    EXPECT_EQ (savedDevice(), "Fake/box");

    // And again, after a second restart.
    serverGoes();
    recovery.look();
    server.up = true;
    recovery.look();
    EXPECT_EQ (server.opens, 3);
    // A second loss and return repeat the same two statuses, one loss and one empty.
    EXPECT_EQ (statuses.joinIntoString ("|"), "AUDIO DEVICE LOST - WAITING FOR FAKE||AUDIO DEVICE LOST - WAITING FOR FAKE|");
}

TEST_F (AudioDeviceRecoveryTest, ADeviceStartedByDefaultIsKeptAsTheChoiceOnceReopened)
{
    // The framework records nothing for a device it opened by default; the settings then keep
    // an empty setup, which a restart of the server must not leave as it is.
    juce::AudioDeviceManager fresh;
    Server otherServer;
    fresh.addAudioDeviceType (std::make_unique<FakeType> (otherServer));
    // The device is opened by default as "box", so the manager records no setup and createStateXml
    // gives null.
    fresh.initialise (0, 2, nullptr, true, "box", nullptr);
    ASSERT_NE (otherServer.openDevice, nullptr);
    ASSERT_EQ (fresh.createStateXml(), nullptr);
    AudioDeviceRecovery recoveryOfFresh { fresh, [] (const juce::String&) {} };

    otherServer.up = false;
    otherServer.openDevice->close();
    recoveryOfFresh.look();
    EXPECT_EQ (fresh.createStateXml(), nullptr); // nothing is recorded while it is away
    otherServer.up = true;
    recoveryOfFresh.look();
    ASSERT_NE (fresh.createStateXml(), nullptr);
    // Once reopened, the device is recorded by name, so saved settings no longer hold an empty
    // setup.
    EXPECT_EQ (fresh.createStateXml()->getStringAttribute ("audioOutputDeviceName"), "box");
}

TEST_F (AudioDeviceRecoveryTest, ADeviceTheUserChoosesMeanwhileEndsTheWait)
{
    serverGoes();
    recovery.look();
    server.up = true;
    // A rescan is needed before choosing, because FakeType lists names only when it scans.
    devices.getCurrentDeviceTypeObject()->scanForDevices();
    choose ("other");
    recovery.look();
    EXPECT_FALSE (recovery.isWaiting());
    // The user's choice ends the wait with the same empty status as a reopening.
    EXPECT_EQ (statuses.joinIntoString ("|"), "AUDIO DEVICE LOST - WAITING FOR FAKE|");
    ASSERT_NE (server.openDevice, nullptr);
    EXPECT_EQ (server.openDevice->getName(), "other");
    recovery.look();
    // Opens are the one from SetUp and the user's choice of "other"; the later look opens nothing.
    EXPECT_EQ (server.opens, 2);
}

TEST_F (AudioDeviceRecoveryTest, ASetupWithoutChannelsIsNotALostDevice)
{
    // The framework makes such a device and leaves it closed.
    auto setup = devices.getAudioDeviceSetup();
    setup.outputDeviceName = "other";
    // With default channels turned off and the list cleared, the setup asks for no output channels
    // at all.
    setup.useDefaultOutputChannels = false;
    setup.outputChannels.clear();
    ASSERT_TRUE (devices.setAudioDeviceSetup (setup, true).isEmpty());
    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    ASSERT_FALSE (devices.getCurrentAudioDevice()->isOpen());
    recovery.look();
    // A closed device that has no channels requested does not start a wait.
    EXPECT_FALSE (recovery.isWaiting());
    EXPECT_TRUE (statuses.isEmpty());
}
