#include "app/AudioDeviceRecovery.h"

AudioDeviceRecovery::AudioDeviceRecovery (juce::AudioDeviceManager& devices, StatusSink status)
    : deviceManager (devices), showStatus (std::move (status))
{
    startTimer (lookMs);
}

AudioDeviceRecovery::~AudioDeviceRecovery() { stopTimer(); }

void AudioDeviceRecovery::look()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (! waiting)
    {
        // A current device is open unless it closed itself: an open that fails deletes it, and
        // only a setup without channels is left closed on purpose.
        const auto current = deviceManager.getAudioDeviceSetup();
        const bool hasChannels = ! current.outputChannels.isZero() || ! current.inputChannels.isZero();
        if (device != nullptr && ! device->isOpen() && hasChannels)
            deviceWentAway();
        return;
    }

    const auto now = deviceManager.getAudioDeviceSetup();
    const bool userChoseAnother = deviceManager.getCurrentAudioDeviceType() != typeName
                                  || now.outputDeviceName != setup.outputDeviceName
                                  || now.inputDeviceName != setup.inputDeviceName;
    if (userChoseAnother || (device != nullptr && device->isOpen()) || reopen())
        stopWaiting();
}

void AudioDeviceRecovery::deviceWentAway()
{
    waiting = true;
    typeName = deviceManager.getCurrentAudioDeviceType();
    setup = deviceManager.getAudioDeviceSetup();
    // Its callbacks have stopped; what remains of it cannot be opened again.
    deviceManager.closeAudioDevice();
    showStatus ("AUDIO DEVICE LOST - WAITING FOR " + typeName.toUpperCase());
    deviceManager.sendChangeMessage(); // the JACK MIDI port and an open settings dialog follow
}

bool AudioDeviceRecovery::reopen()
{
    auto* type = deviceManager.getCurrentDeviceTypeObject();
    if (type == nullptr)
        return false;
    type->scanForDevices();
    const auto offered = [type] (const juce::String& name, bool input)
    { return name.isEmpty() || type->getDeviceNames (input).contains (name); };
    if (! offered (setup.outputDeviceName, false) || ! offered (setup.inputDeviceName, true))
        return false;
    return deviceManager.setAudioDeviceSetup (setup, true).isEmpty();
}

void AudioDeviceRecovery::stopWaiting()
{
    waiting = false;
    showStatus ({});
    deviceManager.sendChangeMessage();
}
