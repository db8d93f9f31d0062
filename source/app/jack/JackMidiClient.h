#pragma once

#include "app/jack/JackLibrary.h"
#include "app/jack/TimedMidiRing.h"
#include "core/ExternalMidi.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// The application's own small JACK client beside the framework's audio client, which has no MIDI
// and no transport: a MIDI input port whose notes reach the processor like those of an ALSA MIDI
// input, and JACK's transport for the play head. Its process callback only copies the port's
// events into a fixed ring; the processor's block takes them one JACK period later at their
// exact offsets, and the port reports that period as its latency, so that a JACK-aware sender
// can send earlier by as much.
class JackMidiClient : public ExternalMidi::Source
{
public:
    static constexpr const char* portName = "midi_in";

    // Opens the client and activates its port; nullptr without a JACK server. Message thread.
    static std::unique_ptr<JackMidiClient> open (const juce::String& clientName);
    ~JackMidiClient() override;

    // The port's full name, "client:midi_in".
    juce::String fullPortName() const;

    // Audio thread (the framework's JACK client's process callback).
    void addBlockEvents (int numSamples, ExternalMidi::Block& block) noexcept override;
    // JACK's transport for the current cycle; false once the server has gone.
    bool queryTransport (jack_transport_state_t& state, jack_position_t& position) const noexcept;

private:
    JackMidiClient (const JackLibrary& library, jack_client_t* client, jack_port_t* port);

    static int process (jack_nframes_t numFrames, void* self) noexcept;
    static void reportLatency (jack_latency_callback_mode_t mode, void* self) noexcept;
    static void serverGone (void* self) noexcept;

    const JackLibrary& jack;
    jack_client_t* const client;
    jack_port_t* const port;
    TimedMidiRing ring;
    std::atomic<bool> alive { true };
    std::atomic<uint32_t> lastBlockEnd { 0 };
};
