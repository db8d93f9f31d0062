#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// A mono delay line with linear interpolation, read before it is written each sample: the
// framework's dsp::DelayLine with its arithmetic kept exactly, so the echoes are the same
// samples. It is ours so that a block that only feeds the line (fixed delay and feedback,
// nothing mixed in) is one pass over the memory instead of two calls per sample.
class FeedbackDelayLine
{
public:
    // Allocates: not on the audio thread.
    void prepare (int maximumDelaySamples)
    {
        memory.assign (static_cast<std::size_t> (std::max (4, maximumDelaySamples + 1)), 0.0f);
        reset();
    }

    void reset()
    {
        std::fill (memory.begin(), memory.end(), 0.0f);
        writeIndex = 0;
    }

    int maximumDelay() const { return size() - 1; }

    void setDelay (float samples)
    {
        const float delay = std::clamp (samples, 0.0f, static_cast<float> (maximumDelay()));
        whole = static_cast<int> (std::floor (delay));
        fraction = delay - static_cast<float> (whole);
    }

    // The delayed sample for this step; pushSample then ends the step.
    float popSample() const
    {
        int first = writeIndex - whole;
        if (first < 0)
            first += size();
        const int second = first == 0 ? size() - 1 : first - 1;
        return interpolate (memory[static_cast<std::size_t> (first)], memory[static_cast<std::size_t> (second)]);
    }

    void pushSample (float sample)
    {
        memory[static_cast<std::size_t> (writeIndex)] = sample;
        writeIndex = writeIndex + 1 == size() ? 0 : writeIndex + 1;
    }

    // Steps of popSample and pushSample (delayed * feedback + input) for a block of finite
    // input. Returns the index of the last sample written at or above quietLevel, or -1.
    int feed (const float* input, int numSamples, float feedback, float quietLevel)
    {
        for (int done = 0; done < numSamples;)
        {
            int first = writeIndex - whole;
            if (first < 0)
                first += size();
            // A stretch in which no index wraps and nothing read was written in the same stretch.
            const int length = std::min ({ numSamples - done, size() - writeIndex, size() - first, std::max (1, whole) });
            if (first == 0)
            {
                pushSample (popSample() * feedback + input[done]);
                ++done;
                continue;
            }
            float* const out = memory.data() + writeIndex;
            const float* const later = memory.data() + first;
            const float* const earlier = later - 1;
            const float* const in = input + done;
            for (int i = 0; i < length; ++i)
                out[i] = interpolate (later[i], earlier[i]) * feedback + in[i];
            writeIndex = writeIndex + length == size() ? 0 : writeIndex + length;
            done += length;
        }
        // Search back from the newest sample; usually the first one looked at decides.
        int at = writeIndex;
        for (int i = numSamples - 1; i >= 0; --i)
        {
            at = at == 0 ? size() - 1 : at - 1;
            if (! (std::abs (memory[static_cast<std::size_t> (at)]) < quietLevel))
                return i;
        }
        return -1;
    }

private:
    int size() const { return static_cast<int> (memory.size()); }
    float interpolate (float later, float earlier) const { return later + fraction * (earlier - later); }

    std::vector<float> memory;
    int writeIndex = 0;
    int whole = 0;
    float fraction = 0.0f;
};
