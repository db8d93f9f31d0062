#pragma once

#include "MidiInput.h"
#include "RenderOptions.h"

#include <cstdint>

// How many samples a render lasts: --seconds, --bars, the MIDI file's length with the
// processor's tail after it, or four bars. Fails for a render shorter than one sample or longer
// than maxRenderSeconds, saying what asked for it.
juce::Result renderLength (const RenderOptions& options, const MidiInput& midi, double tailSeconds,
                           std::int64_t& samples);
