#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace kr417fuzz
{
// A host's transport as a fuzz input describes it: every field reported or left out, with any
// value. With reportsOnlyChanges it answers only in the block after a change, as JUCE 7's LV2
// wrapper does with jalv and Ardour.
class FuzzPlayHead : public juce::AudioPlayHead
{
public:
    PositionInfo position;
    bool reportsOnlyChanges = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (reportsOnlyChanges && ! changed)
            return {};
        return position;
    }

    void report (const PositionInfo& newPosition, bool onlyChanges)
    {
        position = newPosition;
        reportsOnlyChanges = onlyChanges;
        changed = true;
    }

    // Moves a playing transport on by one block, as a host does, whatever its values.
    void advance (int numSamples, double sampleRate)
    {
        changed = false;
        if (! position.getIsPlaying())
            return;
        if (const auto time = position.getTimeInSamples())
            position.setTimeInSamples (static_cast<std::int64_t> (static_cast<std::uint64_t> (*time)
                                                                  + static_cast<std::uint64_t> (numSamples)));
        if (const auto ppq = position.getPpqPosition())
            position.setPpqPosition (*ppq + numSamples / sampleRate * position.getBpm().orFallback (120.0) / 60.0);
    }

private:
    bool changed = true;
};
} // namespace kr417fuzz
