#include "../support/ProcessorHarness.h"
#include "engine/NoiseFloor.h"
#include "state/FactoryArchive.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

// An idle instance stops working: the voices' loop, the delay, the reverb and the output
// blockers skip what cannot be heard. Every factory sound, playing, stopping (so tails decay
// and the stages rest) and starting again, must come out as it does with every stage working.
namespace
{
constexpr int block = 256;

struct IdleCase
{
    const char* preset;
    bool gritOff; // without the noise floor and with single echoes, the effects' tails end and rest
};

void PrintTo (const IdleCase& c, std::ostream* os) { *os << c.preset << (c.gritOff ? ", grit 0, single echoes" : ""); }

// Plays the preset's generated patterns for a second, stops for six, plays half a second.
std::vector<float> renderPlayStopPlay (const IdleCase& c, bool skipsQuietWork, int& firstDifferentBlock,
                                       const std::vector<float>* reference)
{
    ProcessorHarness rig;
    const auto preset = FactoryArchive::readPreset (juce::String (c.preset) + ".kr417preset");
    rig.processor.applyState (*preset);
    internals (rig.processor).effects.setSkipsQuietWork (skipsQuietWork);
    internals (rig.processor).noiseRandom.setSeed (417);
    internals (rig.processor).patterns.seed (417);
    internals (rig.processor).generateRequested.exchange (true);
    rig.set ("seq_on", 1.0f);
    if (c.gritOff)
    {
        rig.set ("grit", 0.0f);
        rig.set ("del_fb", 0.0f);
    }

    std::vector<float> out;
    const auto play = [&] (double seconds, bool playing)
    {
        rig.transport.playing = playing;
        if (playing && ! rig.transport.ppq)
            rig.startTransport (120.0);
        for (int n = 0; n < static_cast<int> (seconds * rig.sampleRate) / block; ++n)
        {
            const auto buffer = rig.render (block);
            for (int channel = 0; channel < 2; ++channel)
                out.insert (out.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + block);
            const auto at = out.size() - static_cast<std::size_t> (2 * block);
            if (reference != nullptr && firstDifferentBlock < 0
                && ! std::equal (out.begin() + static_cast<long> (at), out.end(), reference->begin() + static_cast<long> (at)))
                firstDifferentBlock = static_cast<int> (at / static_cast<std::size_t> (2 * block));
        }
    };
    play (1.0, true);
    play (6.0, false);
    play (0.5, true);
    return out;
}

class IdleWork : public ::testing::TestWithParam<IdleCase> {};

TEST_P (IdleWork, SoundsAsWithEveryStageWorking)
{
    int unused = -1;
    const auto working = renderPlayStopPlay (GetParam(), false, unused, nullptr);
    int firstDifferentBlock = -1;
    const auto resting = renderPlayStopPlay (GetParam(), true, firstDifferentBlock, &working);
    ASSERT_EQ (resting.size(), working.size());

    float largest = 0.0f, worst = 0.0f;
    for (std::size_t i = 0; i < working.size(); ++i)
    {
        largest = std::max (largest, std::abs (working[i]));
        worst = std::max (worst, std::abs (resting[i] - working[i]));
    }
    EXPECT_GT (largest, 0.01f) << "the sound plays";
    EXPECT_LE (worst, 1.0e-6f) << "first block that differs at all: " << firstDifferentBlock;
    // While the voices play, nothing is skipped: the first second is bit for bit the same.
    if (firstDifferentBlock >= 0)
    {
        EXPECT_GE (firstDifferentBlock, static_cast<int> (48000 / block));
    }
    // Without the noise floor the tails end during the stop, and the stages rest: the tiny
    // remainders they no longer work on make the first difference. ("303 Subtle Acc" has its
    // effects off: its delay rests from the start, with nothing heard of it either way.)
    if (GetParam().gritOff && juce::String (GetParam().preset) != "303 Subtle Acc")
    {
        EXPECT_GE (firstDifferentBlock, 0) << "the effects rested during the stop";
    }
}

std::vector<IdleCase> allCases()
{
    std::vector<IdleCase> cases;
    for (const auto* preset : { "101 Vibes", "202 Cool Delay", "202 Grumbly", "202 Wobbly", "303 Blopper", "303 Cool Delay",
                                "303 Driver", "303 Gnargnar", "303 Subtle Acc", "BB Delay Growl", "BassBinch Grit", "Bubblin",
                                "Classic 202 Quacker", "Classic 303 Acid", "Crash Course", "IDM Ride Release", "Rolando 202",
                                "Stacked Triangle" })
        for (const bool gritOff : { false, true })
            cases.push_back ({ preset, gritOff });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (FactoryPresets, IdleWork, ::testing::ValuesIn (allCases()));

// The effects alone, as the block loop drives them: an impulse, tails that decay until the delay
// and the reverb rest, then another impulse. Resting leaves only differences far below 1e-6,
// and none at all while the tails still ring.
TEST (IdleEffects, RestAfterTheTailsAndRestartExactly)
{
    const juce::ScopedNoDenormals noDenormals;
    EffectsChain resting, working;
    working.setSkipsQuietWork (false);
    resting.prepare (48000.0);
    working.prepare (48000.0);
    EffectsParameters parameters;
    parameters.delMix = 5.0f;
    parameters.revMix = 5.0f;
    parameters.delFb = 0.0f;

    float worst = 0.0f;
    int firstDifferentBlock = -1;
    for (int b = 0; b < 1000; ++b)
    {
        juce::AudioBuffer<float> a (2, block), w (2, block);
        a.clear();
        w.clear();
        if (b == 0 || b == 900)
            for (auto* buffer : { &a, &w })
                for (int channel = 0; channel < 2; ++channel)
                    buffer->setSample (channel, 0, 0.5f);
        resting.process (a, parameters, 120.0);
        working.process (w, parameters, 120.0);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < block; ++i)
            {
                const float difference = std::abs (a.getSample (channel, i) - w.getSample (channel, i));
                worst = std::max (worst, difference);
                if (difference > 0.0f && firstDifferentBlock < 0)
                    firstDifferentBlock = b;
            }
    }
    EXPECT_LE (worst, 1.0e-6f);
    EXPECT_GT (firstDifferentBlock, 200) << "bit for bit the same while the tails ring";
    EXPECT_LT (firstDifferentBlock, 900) << "the stages rested before the second impulse";
}

//==============================================================================
TEST (NoiseFloor, SkippedDrawsLeaveTheGeneratorWhereDrawingWould)
{
    for (const int count : { 0, 1, 2, 31, 32, 33, 8192, 100000 })
    {
        juce::Random drawn (417), skipped (417);
        for (int i = 0; i < count; ++i)
            drawn.nextFloat();
        NoiseFloor::skipDraws (skipped, count);
        EXPECT_EQ (skipped.getSeed(), drawn.getSeed()) << count << " draws";
    }
}

TEST (NoiseFloor, SilentVoicesGiveTheFullLoopsSamples)
{
    for (const float grit : { 0.0f, 3.8e-4f, 0.95f })
    {
        juce::Random fast (99), full (99);
        double fastNormaliser = 0.37, fullNormaliser = 0.37;
        std::vector<float> mono (64);
        NoiseFloor::render (mono.data(), 64, grit, fast, fastNormaliser);
        for (std::size_t i = 0; i < 64; ++i)
        {
            // The full loop with a voice sum and an energy of 0.
            fullNormaliser += (1.0 - fullNormaliser) * 0.002;
            const float noise = full.nextFloat();
            const float y = static_cast<float> (fullNormaliser) * 0.0f + grit * (2.0f * noise - 1.0f);
            EXPECT_EQ (mono[i], softClip (y)) << "grit " << grit << ", sample " << i;
        }
        EXPECT_EQ (fastNormaliser, fullNormaliser);
        EXPECT_EQ (fast.getSeed(), full.getSeed());
    }
}
} // namespace
