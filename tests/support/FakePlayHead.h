#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>

// A host transport under the test's control. By default it reports as VST3 hosts and the render
// tool do: the position in quarter notes with every block. With reportsOnlyChanges it reports as
// JUCE 7's LV2 wrapper does when fed by jalv or Ardour: the wrapper forgets the position at the
// start of every block and fills it in only from a time:Position the host sent with that block,
// which jalv does only after a start, a stop, a jump or a tempo change. It then carries the time
// in samples, the tempo, the bar (from 0) and the time signature, but no quarter notes, because
// the wrapper reads those only from time:beat, which neither host sends.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    bool playing = false;
    std::optional<double> ppq;
    std::optional<double> bpm;
    bool reportsOnlyChanges = false;
    std::int64_t timeInSamples = 0;
    double sampleRate = 48000.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (reportsOnlyChanges && ! changed)
            return {};

        PositionInfo info;
        info.setIsPlaying (playing);
        if (bpm)
            info.setBpm (*bpm);
        if (reportsOnlyChanges)
        {
            // 4/4 with bars counted from the time at a steady tempo, as jack_transport does;
            // without a tempo (JACK without a timebase master) the time alone.
            if (bpm)
            {
                const double beats = static_cast<double> (timeInSamples) * *bpm / (60.0 * sampleRate);
                info.setTimeSignature (TimeSignature { 4, 4 });
                info.setBarCount (static_cast<int64_t> (std::floor (beats / 4.0)));
            }
            info.setTimeInSamples (timeInSamples);
            info.setTimeInSeconds (static_cast<double> (timeInSamples) / sampleRate);
        }
        else if (ppq)
        {
            info.setPpqPosition (*ppq);
        }
        return info;
    }

    // Starts, stops or moves the transport; a host that reports only changes tells the next block.
    void change (bool play, std::int64_t newTimeInSamples)
    {
        playing = play;
        timeInSamples = newTimeInSamples;
        changed = true;
    }

    // Moves the transport on by one block, as a host does.
    void advance (int numSamples)
    {
        if (playing)
        {
            timeInSamples += numSamples;
            if (ppq)
                *ppq += numSamples / sampleRate * bpm.value_or (120.0) / 60.0;
        }
        changed = false;
    }

private:
    bool changed = false;
};
