#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

// Brings the audio device back after it went away under the application, as when a JACK server
// is stopped and started again: the framework's device then closes itself and stays closed,
// silently. A look every second on the message thread finds such a device, closes it, says so
// through the status sink and, from then on, asks its device type once a second whether the
// device is offered again, and reopens it with the setup it had. The reopened device becomes the
// chosen one (it is what the user was playing on), so the settings keep naming it; while it is
// away, nothing is chosen in its place. A device the user picks meanwhile ends the waiting.
class AudioDeviceRecovery : private juce::Timer
{
public:
    using StatusSink = std::function<void (const juce::String& status)>; // empty: all is well
    static constexpr int lookMs = 1000;

    AudioDeviceRecovery (juce::AudioDeviceManager& devices, StatusSink status);
    ~AudioDeviceRecovery() override;

    // One look, as the timer takes it.
    void look();
    bool isWaiting() const noexcept { return waiting; }

private:
    void timerCallback() override { look(); }
    void deviceWentAway();
    bool reopen();
    void stopWaiting();

    juce::AudioDeviceManager& deviceManager;
    StatusSink showStatus;
    bool waiting = false;
    juce::String typeName;
    juce::AudioDeviceManager::AudioDeviceSetup setup;
};
