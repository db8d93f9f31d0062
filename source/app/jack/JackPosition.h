#pragma once

#include "sequencer/PositionAnchor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <jack/types.h>

// JACK's transport as the processor's play head reports it: rolling or not, the frame, and,
// when a timebase master gives bar, beat and tick, the position in quarter notes, the tempo and
// the time signature. Without a timebase master the position runs at fallbackBpm. Values no
// timebase master should send (non-finite, zero or negative) count as missing.
juce::AudioPlayHead::PositionInfo jackPositionInfo (jack_transport_state_t state, const jack_position_t& position,
                                                    double fallbackBpm);

// Follows JACK's transport from block to block: anchored to bar, beat and tick when it starts
// rolling or the tempo or time signature changes, and otherwise counted on from the frame, so the
// position stays exact where a timebase master keeps only whole ticks (jack_transport adds
// them up period by period and falls behind). Audio thread only.
class JackTransportFollower
{
public:
    juce::AudioPlayHead::PositionInfo follow (jack_transport_state_t state, const jack_position_t& position,
                                              double fallbackBpm) noexcept;

private:
    bool anchored = false, anchorFromMaster = false;
    kr417::PositionAnchor anchor;
    juce::AudioPlayHead::TimeSignature anchorSignature;
};
