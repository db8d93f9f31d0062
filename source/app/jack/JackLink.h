#pragma once

#include "app/InternalClock.h"
#include "app/jack/JackMidiClient.h"
#include "app/jack/JackTransportPlayHead.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// What the standalone application adds while its audio device is JACK: a JACK MIDI input port
// for the instrument and, when chosen in the Options menu ("Follow JACK transport", kept in the
// settings), JACK's transport in place of the internal clock. Follows the device manager: the
// port exists only while the device is JACK. Message thread.
class JackLink : private juce::ChangeListener
{
public:
    static constexpr int followTransportItem = 11;

    JackLink (juce::AudioDeviceManager& devices, juce::PropertySet* settings, InternalClock& clock,
              std::function<juce::AudioProcessor*()> currentProcessor);
    ~JackLink() override;

    // The JACK output device to start on when no device was saved: the first one a running JACK
    // server offers, or empty without one.
    static juce::String preferredDevice();

    // Points the current processor at the JACK MIDI port, and at JACK's transport or the clock.
    void attach();
    // Leaves the processor with the clock and no JACK MIDI.
    void detach();

    void addMenuItems (juce::PopupMenu& menu) const;
    // True when the result was this object's menu item.
    bool handleMenuResult (int result);

    bool isFollowingTransport() const noexcept { return follow; }
    // The open JACK MIDI port's full name, or empty.
    juce::String midiPortName() const { return midi != nullptr ? midi->fullPortName() : juce::String(); }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { update(); }
    void update();
    void point (juce::AudioProcessor& processor, ExternalMidi::Source* source, juce::AudioPlayHead* playHead);

    juce::AudioDeviceManager& deviceManager;
    juce::PropertySet* settings;
    InternalClock& clock;
    std::function<juce::AudioProcessor*()> processor;
    bool follow = false;
    std::unique_ptr<JackMidiClient> midi;
    std::unique_ptr<JackTransportPlayHead> transport;
};
