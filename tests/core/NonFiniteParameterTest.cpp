#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A host can automate any parameter to NaN. The block must neither crash nor fall silent for
// good: a non-finite value plays as the parameter's default, and a good value brings the
// sound back at once.
namespace
{
struct Level
{
    bool finite = true;
    double rms = 0.0;
};

Level measure (ProcessorHarness& h, int blocks)
{
    Level level;
    double sum = 0.0;
    int count = 0;
    for (int b = 0; b < blocks; ++b)
    {
        const auto buffer = h.render (512);
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float x = buffer.getSample (channel, i);
                level.finite = level.finite && std::isfinite (x);
                sum += static_cast<double> (x) * x;
                ++count;
            }
    }
    level.rms = std::sqrt (sum / count);
    return level;
}

const char* const automatedIds[] { "del_time", "fx_sync", "del_mix", "del_fb", "satch", "rev_mix", "grit",
                                   "vcf_res", "volume", "mix_saw", "lfo_rate", "vcf_freq", "model",
                                   "env_s", "porta", "seq_div", "seq_mode", "seq_length", "fx_on", "poly" };
} // namespace

TEST (NonFiniteParameter, ANanFromTheHostNeitherCrashesNorSilencesForGood)
{
    for (const auto* id : automatedIds)
    {
        SCOPED_TRACE (id);
        ProcessorHarness h;
        h.set ("fx_on", 1.0f);
        h.set ("del_mix", 5.0f);
        h.set ("mix_sqr", 10.0f); // still sounds when mix_saw falls back to its default
        h.set ("env_s", 8.0f);
        h.render (512, ProcessorHarness::noteOn (45));
        const float good = h.get (id);

        h.processor.parameterTree().getParameter (id)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        const auto during = measure (h, 20);
        EXPECT_TRUE (during.finite);
        EXPECT_GT (during.rms, 0.01);

        h.set (id, good);
        const auto after = measure (h, 20);
        EXPECT_TRUE (after.finite);
        EXPECT_GT (after.rms, 0.01);
    }
}
