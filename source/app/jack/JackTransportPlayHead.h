#pragma once

#include "app/InternalClock.h"
#include "app/jack/JackMidiClient.h"
#include "app/jack/JackPosition.h"

// The play head while the sequencer follows JACK's transport. Asked by the processor at the start
// of each block, on the framework's JACK audio thread; the internal clock's tempo stands in when
// JACK has no timebase master.
class JackTransportPlayHead : public juce::AudioPlayHead
{
public:
    JackTransportPlayHead (const JackMidiClient& jackClient, const InternalClock& fallback)
        : client (jackClient), clock (fallback)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        jack_transport_state_t state {};
        jack_position_t position {};
        if (! client.queryTransport (state, position))
            return {};
        return follower.follow (state, position, clock.getTempo());
    }

private:
    const JackMidiClient& client;
    const InternalClock& clock;
    mutable JackTransportFollower follower; // the processor asks on the audio thread only
};
