/*
 * Keeps the processor's MIDI source and play head in step with the audio device. On each
 * device-manager change, update opens or drops the JACK MIDI client and its transport play head,
 * then attach points the processor at them. The follow flag, read from and written to the
 * settings, picks JACK's transport or the internal clock. point makes each swap under the
 * processor's callback lock.
 */
#include "app/jack/JackLink.h"

#include "core/KR417Processor.h"

namespace
{
const juce::String followKey { "followJackTransport" };
} // namespace

JackLink::JackLink (juce::AudioDeviceManager& devices, juce::PropertySet* settingsToUse, InternalClock& internalClock,
                    std::function<juce::AudioProcessor*()> currentProcessor)
    : deviceManager (devices), settings (settingsToUse), clock (internalClock), processor (std::move (currentProcessor))
{
    if (settings != nullptr)
        follow = settings->getBoolValue (followKey, false);
    deviceManager.addChangeListener (this);
    update();
}

JackLink::~JackLink()
{
    deviceManager.removeChangeListener (this);
    // The window goes, with its clock: the processor keeps no play head of ours.
    if (auto* p = processor())
        point (*p, nullptr, nullptr);
}

juce::String JackLink::preferredDevice()
{
    std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    if (jack == nullptr)
        return {};
    jack->scanForDevices();
    const auto names = jack->getDeviceNames (false);
    // getDefaultDeviceIndex can return -1; jmax turns that into the first name.
    return names.isEmpty() ? juce::String() : names[juce::jmax (0, jack->getDefaultDeviceIndex (false))];
}

void JackLink::update()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    const bool onJack = device != nullptr && device->getTypeName() == "JACK" && device->isOpen();
    // Acts only when the state flips: a JACK device with no client yet, or a client left after the
    // device stopped being an open JACK device. Otherwise only attach runs again.
    if (onJack != (midi != nullptr))
    {
        // The processor is taken off the old client before it is destroyed. transport goes before
        // midi because it holds a reference to that client.
        detach();
        transport.reset();
        midi.reset();
        if (onJack)
            midi = JackMidiClient::open (juce::String (JucePlugin_Name) + " MIDI");
        if (midi != nullptr)
            transport = std::make_unique<JackTransportPlayHead> (*midi, clock);
    }
    attach();
}

void JackLink::point (juce::AudioProcessor& p, ExternalMidi::Source* source, juce::AudioPlayHead* playHead)
{
    // The player holds this lock while it runs a block, so the block never sees a half change.
    const juce::ScopedLock lock (p.getCallbackLock());
    if (auto* instrument = dynamic_cast<KR417Processor*> (&p))
        instrument->setExternalMidiSource (source);
    p.setPlayHead (playHead);
}

void JackLink::attach()
{
    // JACK's transport only when following and a client is open; otherwise the clock, so turning
    // follow on without JACK leaves the clock in charge.
    if (auto* p = processor())
        point (*p, midi.get(), follow && transport != nullptr ? static_cast<juce::AudioPlayHead*> (transport.get()) : &clock);
}

void JackLink::detach()
{
    if (auto* p = processor())
        point (*p, nullptr, &clock);
}

void JackLink::addMenuItems (juce::PopupMenu& menu) const
{
    menu.addItem (followTransportItem, "Follow JACK transport", true, follow);
}

bool JackLink::handleMenuResult (int result)
{
    if (result != followTransportItem)
        return false;
    // Toggled and saved even without JACK, so the choice takes effect once a JACK device opens.
    follow = ! follow;
    if (settings != nullptr)
        settings->setValue (followKey, follow);
    attach();
    return true;
}
