/*
 * Tests EffectsChain, which runs saturation, a feedback delay and a reverb in place over a JUCE
 * audio buffer, driven each block by EffectsParameters and a tempo in BPM. Helpers feed one mono
 * test signal to every channel block by block and collect what comes out. settle renders half a
 * second of silence so the smoothed controls reach their targets, then prepares again to clear the
 * delay and reverb. The groups cover synced and free delay times, feedback, the effects switch's
 * fades, the saturation curves, reverb mapping and gating, block-size independence, recovery from
 * non-finite input or parameters, and FeedbackDelayLine against the framework's delay line.
 */
#include "dsp/EffectsChain.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Signal = std::vector<float>;

constexpr int blockSize = 512;

// Feeds `input` to every channel, block by block, and returns what each channel holds after
// the chain has run.
std::vector<Signal> renderChannels (EffectsChain& chain, const Signal& input, const EffectsParameters& parameters,
                                    double bpm, int numChannels = 2, int block = blockSize)
{
    // Every channel's output is sized to the whole input up front, so each block can be copied
    // into place at its start offset.
    std::vector<Signal> output (static_cast<size_t> (numChannels), Signal (input.size()));
    juce::AudioBuffer<float> buffer (numChannels, block);
    for (size_t start = 0; start < input.size(); start += static_cast<size_t> (block))
    {
        const int n = static_cast<int> (std::min (static_cast<size_t> (block), input.size() - start));
        // avoidReallocating is true, so the last, shorter block shrinks the buffer without freeing
        // memory. Existing content need not be kept, because every channel is overwritten next.
        buffer.setSize (numChannels, n, false, false, true);
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.copyFrom (channel, 0, input.data() + start, n);
        // The chain works in place, so after this call the buffer holds the output.
        chain.process (buffer, parameters, bpm);
        for (int channel = 0; channel < numChannels; ++channel)
            std::copy_n (buffer.getReadPointer (channel), n, output[static_cast<size_t> (channel)].begin() + static_cast<long> (start));
    }
    return output;
}

Signal render (EffectsChain& chain, const Signal& input, const EffectsParameters& parameters, double bpm = 120.0)
{
    // Keeps only channel 0; tests that compare channels call renderChannels directly.
    return renderChannels (chain, input, parameters, bpm)[0];
}

// Lets the smoothed controls reach their targets on silence, then clears the delay and the
// reverb; preparing again keeps the smoothed controls.
void settle (EffectsChain& chain, double sampleRate, const EffectsParameters& parameters, double bpm = 120.0)
{
    chain.prepare (sampleRate);
    render (chain, Signal (static_cast<size_t> (sampleRate * 0.5)), parameters, bpm);
    chain.prepare (sampleRate);
}

Signal impulses (size_t length, std::initializer_list<size_t> positions, float height = 1.0f)
{
    Signal signal (length, 0.0f);
    for (auto position : positions)
        signal[position] = height;
    return signal;
}

// Largest absolute sample from `from` on; 0 when `from` is at or past the end.
float peak (const Signal& signal, size_t from)
{
    float result = 0.0f;
    for (size_t n = from; n < signal.size(); ++n)
        result = std::max (result, std::abs (signal[n]));
    return result;
}

// Only the delay, fully mixed, one echo per impulse.
EffectsParameters singleEcho (bool sync, float delayTime)
{
    EffectsParameters parameters;
    parameters.fxSync = sync ? 1.0f : 0.0f;
    parameters.delTime = delayTime;
    parameters.delFb = 0.0f;
    parameters.delMix = 10.0f;
    return parameters;
}

size_t samplesAt (double sampleRate, double milliseconds)
{
    // Rounds to the nearest sample: 80 ms at 22050 Hz is 1764 samples.
    return static_cast<size_t> (std::lround (sampleRate * milliseconds / 1000.0));
}

//==============================================================================
struct DelayCase
{
    const char* name;
    double sampleRate;
    bool sync;
    float delayTime;
    double bpm;
    double expectedSamples;
};

// Lets googletest print a case by its name instead of as raw bytes.
void PrintTo (const DelayCase& c, std::ostream* os) { *os << c.name; }

class EffectsChainDelayTime : public ::testing::TestWithParam<DelayCase> {};

// The echo's centre of mass is the delay, fractional ones included (linear interpolation
// spreads an echo over two samples).
TEST_P (EffectsChainDelayTime, EchoArrivesAfterTheExpectedDelay)
{
    const auto& c = GetParam();
    EffectsChain chain;
    const auto parameters = singleEcho (c.sync, c.delayTime);
    settle (chain, c.sampleRate, parameters, c.bpm);

    // The input runs 200 samples past the expected delay, so the whole echo is captured, including
    // one spread over two samples.
    const auto output = render (chain, impulses (static_cast<size_t> (c.expectedSamples) + 200, { 0 }), parameters, c.bpm);

    EXPECT_NEAR (output[0], 0.5f, 1.0e-4f) << "the dry impulse at half level";
    // weight is the echo's total level and moment its level-weighted position; sample 0 is left
    // out because it holds the dry impulse. An echo split 0.3 and 0.7 over samples 100 and 101
    // centres at 100.7.
    double weight = 0.0, moment = 0.0;
    for (size_t n = 1; n < output.size(); ++n)
    {
        weight += static_cast<double> (output[n]);
        moment += static_cast<double> (output[n]) * static_cast<double> (n);
    }
    // At full mix the dry part is halved but the echo is not, so the echo's samples must add up to
    // 1.
    EXPECT_NEAR (weight, 1.0, 1.0e-3) << "one full echo";
    EXPECT_NEAR (moment / weight, c.expectedSamples, 1.0e-3);
}

// Synced delTime rounds to a note index: 0.49 gives the 32nd, 0.5 the sixteenth triplet, 4.6 the
// eighth. At 120 BPM and 48 kHz a quarter is 24000 samples, so these are 3000, 4000 and 12000, and
// the eighth triplet is 8000. The dotted eighth at 140 BPM and 44.1 kHz is 0.75 x 18900 = 14175.
// Long settings are held to 1.9 s (91200 samples) or to 192000 samples at 192 kHz. Free time runs
// linearly from 20 ms to 920 ms, so 5 gives 470 ms, 20727 samples at 44.1 kHz.
INSTANTIATE_TEST_SUITE_P (
    Cases, EffectsChainDelayTime,
    ::testing::Values (DelayCase { "SyncedEighthAt120", 48000.0, true, 4.6f, 120.0, 12000.0 },
                       DelayCase { "SyncedHalfRoundsUpToSixteenthTriplet", 48000.0, true, 0.5f, 120.0, 4000.0 },
                       DelayCase { "SyncedJustBelowHalfStaysOn32nd", 48000.0, true, 0.49f, 120.0, 3000.0 },
                       DelayCase { "SyncedEighthTriplet", 48000.0, true, 3.0f, 120.0, 8000.0 },
                       DelayCase { "SyncedDottedEighthAt140", 44100.0, true, 7.0f, 140.0, 14175.0 },
                       DelayCase { "SyncedWholeAt30LimitedTo1_9Seconds", 48000.0, true, 10.0f, 30.0, 91200.0 },
                       DelayCase { "SyncedWholeAt192kLimitedByCapacity", 192000.0, true, 10.0f, 30.0, 192000.0 },
                       DelayCase { "SyncedIndexClampedBelow", 48000.0, true, -3.0f, 120.0, 3000.0 },
                       DelayCase { "SyncedIndexClampedAbove", 22050.0, true, 14.0f, 240.0, 22050.0 },
                       DelayCase { "SyncedBelowOneSampleBecomesOne", 22050.0, true, 0.0f, 1.0e6, 1.0 },
                       DelayCase { "TempoZeroFallsBackTo120", 48000.0, true, 4.6f, 0.0, 12000.0 },
                       DelayCase { "FreeAtZeroIs20ms", 48000.0, false, 0.0f, 120.0, 960.0 },
                       DelayCase { "FreeAtTenIs920ms", 48000.0, false, 10.0f, 120.0, 44160.0 },
                       DelayCase { "FreeAtZeroAt22k", 22050.0, false, 0.0f, 120.0, 441.0 },
                       DelayCase { "FreeIgnoresTempo", 44100.0, false, 5.0f, 60.0, 20727.0 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
TEST (EffectsChainFeedback, EachRepeatIsTheFeedbackTimesThePreviousOne)
{
    struct Case
    {
        float knob;
        float feedback;
    };
    // The feedback knob scales linearly to 0.85 at 10, so 5 gives 0.425.
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { 5.0f, 0.425f }, Case { 10.0f, 0.85f } })
    {
        SCOPED_TRACE (c.knob);
        EffectsChain chain;
        auto parameters = singleEcho (false, 0.0f); // 960 samples at 48 kHz
        parameters.delFb = c.knob;
        settle (chain, 48000.0, parameters);

        const auto output = render (chain, impulses (4000, { 0 }), parameters);

        // At full mix the first repeat comes out at 1. Each later repeat, one delay further on, is
        // the previous one times the feedback.
        EXPECT_NEAR (output[960], 1.0f, 1.0e-4f);
        EXPECT_NEAR (output[1920], c.feedback, 1.0e-4f);
        EXPECT_NEAR (output[2880], c.feedback * c.feedback, 1.0e-4f);
    }
}

TEST (EffectsChainFeedback, TheDelayHearsTheSaturatedSignal)
{
    EffectsChain chain;
    auto parameters = singleEcho (false, 0.0f); // 960 samples at 48 kHz
    parameters.satch = 10.0f;
    settle (chain, 48000.0, parameters);

    const auto output = render (chain, impulses (2000, { 0 }, 0.5f), parameters);

    // satch 10 settles a 0.5 input to 0.26 (see the saturation table), which the dry path halves
    // to 0.13. The echo comes out at the full 0.26, so the delay was fed after saturation.
    EXPECT_NEAR (output[0], 0.13f, 1.0e-4f) << "the saturated impulse at half level";
    EXPECT_NEAR (output[960], 0.26f, 1.0e-4f) << "its echo, saturated once";
}

TEST (EffectsChainFeedback, DelayKeepsCirculatingWhileEffectsAreOff)
{
    EffectsChain chain;
    auto parameters = singleEcho (false, 10.0f); // 44160 samples at 48 kHz
    parameters.delFb = 10.0f;
    parameters.fxOn = 0.0f;
    settle (chain, 48000.0, parameters);

    const auto whileOff = render (chain, impulses (50000, { 0 }), parameters);
    // While off, the output equals the input exactly, with no dry or wet scaling.
    EXPECT_EQ (whileOff[0], 1.0f) << "dry while off";
    EXPECT_EQ (whileOff[44160], 0.0f) << "the echo is not heard while off";

    parameters.fxOn = 1.0f;
    const auto afterOn = render (chain, Signal (100000, 0.0f), parameters);
    // The impulse kept circulating while off. Its second pass at 2 x 44160 = 88320 samples, 38320
    // into this render, is heard at 0.85, and its third pass at 132480 at 0.85^2.
    EXPECT_NEAR (afterOn[88320 - 50000], 0.85f, 1.0e-3f);
    EXPECT_NEAR (afterOn[132480 - 50000], 0.85f * 0.85f, 1.0e-3f);
}

//==============================================================================
struct FadeCase
{
    double sampleRate;
    bool switchOn;
};

void PrintTo (const FadeCase& c, std::ostream* os) { *os << c.sampleRate << " Hz, switched " << (c.switchOn ? "on" : "off"); }

class EffectsChainSwitchFade : public ::testing::TestWithParam<FadeCase> {};

// Echoes of impulses sent before the switch land at chosen times after it; with feedback 0
// each echo's height is the delay mix at that sample, which follows a 10 ms exponential.
TEST_P (EffectsChainSwitchFade, DelayMixFollowsTenMillisecondSmoothing)
{
    const auto& c = GetParam();
    const double bpm = 93.75; // a 32nd note is exactly 80 ms
    // With a 32nd of exactly 80 ms, each impulse sent in the `before` block echoes exactly one
    // block later.
    const size_t delay = samplesAt (c.sampleRate, 80.0);
    EffectsChain chain;
    auto parameters = singleEcho (true, 0.0f);
    // The switch starts in the opposite state, so the `after` render is the one that flips it.
    parameters.fxOn = c.switchOn ? 0.0f : 1.0f;
    settle (chain, c.sampleRate, parameters, bpm);

    const std::vector<double> milliseconds { 0.0, 5.0, 10.0, 20.0, 40.0, 70.0 };
    Signal before (delay, 0.0f);
    for (auto ms : milliseconds)
        before[samplesAt (c.sampleRate, ms)] = 1.0f; // its echo lands ms after the switch
    // The impulses go out under the old switch state; their echoes arrive during the next render.
    render (chain, before, parameters, bpm);

    parameters.fxOn = c.switchOn ? 1.0f : 0.0f;
    // This render is exactly one delay long, so the echo of the impulse sent at sample k of
    // `before` lands at sample k here.
    const auto after = render (chain, Signal (delay, 0.0f), parameters, bpm);

    for (auto ms : milliseconds)
    {
        SCOPED_TRACE (ms);
        const size_t k = samplesAt (c.sampleRate, ms);
        // The smoother steps before the sample is used, so sample k has seen k + 1 steps.
        const double decay = std::exp (-static_cast<double> (k + 1) / (0.01 * c.sampleRate));
        // Switched on, the mix rises as 1 - e^(-(k + 1) / tau) with tau = 0.01 x rate samples;
        // switched off it falls as e^(-(k + 1) / tau). At 48 kHz and 10 ms, k = 480, so an echo
        // switched off is e^(-481 / 480), about 0.367.
        EXPECT_NEAR (after[k], c.switchOn ? 1.0 - decay : decay, 1.0e-3);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, EffectsChainSwitchFade,
                          ::testing::Values (FadeCase { 22050.0, false }, FadeCase { 48000.0, false },
                                             FadeCase { 192000.0, false }, FadeCase { 44100.0, true },
                                             FadeCase { 96000.0, true }),
                          [] (const auto& testCase) {
                              return std::to_string (static_cast<int> (testCase.param.sampleRate)) + "HzSwitched"
                                     + (testCase.param.switchOn ? "On" : "Off");
                          });

TEST (EffectsChainSwitch, SaturationFadesOutWhenEffectsSwitchOff)
{
    EffectsChain chain;
    EffectsParameters parameters;
    parameters.satch = 10.0f;
    settle (chain, 48000.0, parameters);
    const Signal dc (4800, 0.5f);
    // A constant 0.5 at satch 10 settles to 0.26, which the fade after the switch starts from.
    EXPECT_NEAR (render (chain, dc, parameters).back(), 0.26f, 1.0e-4f);

    parameters.fxOn = 0.0f;
    const auto output = render (chain, dc, parameters);

    EXPECT_NEAR (output[0], 0.26f, 2.0e-3f) << "no jump at the switch";
    EXPECT_GT (std::abs (output[480] - 0.5f), 0.01f) << "still partly saturated after 10 ms";
    for (size_t n = 1; n < output.size(); ++n)
        ASSERT_LT (std::abs (output[n] - output[n - 1]), 2.5e-3f) << "a click at " << n;
    for (size_t n = samplesAt (48000.0, 70.0); n < output.size(); ++n)
        ASSERT_EQ (output[n], 0.5f) << "fully dry from 70 ms on, at " << n;
}

//==============================================================================
struct SaturationCase
{
    float satch;
    float input;
    float expected;
};

// Settled saturation on a constant input; the figures come from the drive and makeup curves
// and the cubic 1.5 (z - z^3 / 3).
TEST (EffectsChainSaturation, SettledOutputMatchesTheCurves)
{
    // Third row worked through: z = 22 x 0.01 = 0.22, 1.5 (0.22 - 0.22^3 / 3) = 0.32468, times
    // makeup 0.26 gives 0.08442. Fourth row: the input clips, so the wet part is the makeup 0.34,
    // and half dry plus half wet is 0.5 x 0.5 + 0.5 x 0.34 = 0.42.
    const SaturationCase cases[] = {
        { 10.0f, 0.5f, 0.26f },          // drive 22 clips: fully driven output is the makeup gain
        { 10.0f, -0.8f, -0.26f },        // and symmetric
        { 10.0f, 0.01f, 0.0844158f },    // z = 0.22, on the cubic
        { 5.0f, 0.5f, 0.42f },           // drive 11.5, makeup 0.34, half wet
        { 1.0f, 0.2f, 0.230355f },       // drive 2.25, makeup 0.8, 10 % wet
        { 3.0f, 0.1f, 0.189868f },       // drive 6.25, makeup 0.49
        { 0.02f, 0.5f, 0.500397f },      // amount 0.002 is just active
        { 0.005f, 0.5f, 0.5f },          // amount 0.0005 bypasses the stage entirely
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "satch " << c.satch << ", input " << c.input);
        EffectsChain chain;
        EffectsParameters parameters;
        parameters.satch = c.satch;
        settle (chain, 44100.0, parameters);
        // settle ran with the same satch, so the drive and mix are already at their targets and
        // the last sample shows the settled curve.
        const auto output = render (chain, Signal (256, c.input), parameters);
        EXPECT_NEAR (output.back(), c.expected, 2.0e-5f);
    }
}

//==============================================================================
struct ReverbCase
{
    const char* name;
    bool sync;
    float revTime;
    float revSize;
    float revMix;
    double bpm;
    int numChannels;
    juce::Reverb::Parameters expected; // roomSize, damping, wetLevel, dryLevel, width, freezeMode
};

void PrintTo (const ReverbCase& c, std::ostream* os) { *os << c.name; }

class EffectsChainReverb : public ::testing::TestWithParam<ReverbCase> {};

// The chain's output after the reverb must match a reverb set up directly with the expected
// parameters and fed the same (untouched) signal.
TEST_P (EffectsChainReverb, MatchesAReverbWithTheExpectedParameters)
{
    const auto& c = GetParam();
    const double sampleRate = 48000.0;
    EffectsParameters parameters;
    parameters.fxSync = c.sync ? 1.0f : 0.0f;
    parameters.revTime = c.revTime;
    parameters.revSize = c.revSize;
    parameters.revMix = c.revMix;
    EffectsChain chain;
    settle (chain, sampleRate, parameters, c.bpm);

    // Two impulses 37 samples apart at 0.8, so the tails overlap in the comparison.
    const auto input = impulses (24000, { 0, 37 }, 0.8f);
    const auto output = renderChannels (chain, input, parameters, c.bpm, c.numChannels);

    juce::Reverb reference;
    // The parameters are set before the sample rate and the reset, so the reference starts already
    // at its target parameters, as the settled chain is.
    reference.setParameters (c.expected);
    reference.setSampleRate (sampleRate);
    reference.reset();
    std::vector<Signal> expected (static_cast<size_t> (c.numChannels), input);
    if (c.numChannels == 2)
        reference.processStereo (expected[0].data(), expected[1].data(), static_cast<int> (input.size()));
    else
        reference.processMono (expected[0].data(), static_cast<int> (input.size()));

    for (size_t channel = 0; channel < expected.size(); ++channel)
        for (size_t n = 0; n < input.size(); ++n)
            ASSERT_NEAR (output[channel][n], expected[channel][n], 1.0e-5f) << "channel " << channel << ", sample " << n;
}

// With sync on, revTime picks a note length. At 120 BPM a whole note gives room size 0.633, a half
// 0.3 and a quarter 0.133; the dotted eighth sits at the 0.1 floor, and a whole note at 60 BPM at
// the 1.0 cap. Synced, revSize sets the damping (0 -> 1.0, 5 -> 0.55, 10 -> 0.1). Free, revSize
// sets room size in tenths and revTime the damping (8 -> 0.28, 2 -> 0.82). revMix 10 gives wet
// 0.36 and dry 0.325, 5 gives 0.18 and 0.4125.
INSTANTIATE_TEST_SUITE_P (
    Cases, EffectsChainReverb,
    ::testing::Values (
        ReverbCase { "SyncedWholeNoteRoom", true, 10.0f, 5.0f, 10.0f, 120.0, 2, { 0.633333f, 0.55f, 0.36f, 0.325f, 1.0f, 0.0f } },
        ReverbCase { "SyncedQuarterRoom", true, 8.0f, 5.0f, 10.0f, 120.0, 2, { 0.133333f, 0.55f, 0.36f, 0.325f, 1.0f, 0.0f } },
        ReverbCase { "SyncedDottedEighthAtFloor", true, 7.0f, 5.0f, 10.0f, 120.0, 2, { 0.1f, 0.55f, 0.36f, 0.325f, 1.0f, 0.0f } },
        ReverbCase { "SyncedWholeAt60Capped", true, 10.0f, 0.0f, 10.0f, 60.0, 2, { 1.0f, 1.0f, 0.36f, 0.325f, 1.0f, 0.0f } },
        ReverbCase { "SyncedHalfSizeSetsDampingMono", true, 9.0f, 10.0f, 10.0f, 120.0, 1, { 0.3f, 0.1f, 0.36f, 0.325f, 1.0f, 0.0f } },
        ReverbCase { "FreeSizeAndTime", false, 8.0f, 3.0f, 5.0f, 120.0, 2, { 0.3f, 0.28f, 0.18f, 0.4125f, 1.0f, 0.0f } },
        ReverbCase { "FreeMono", false, 2.0f, 7.0f, 2.0f, 120.0, 1, { 0.7f, 0.82f, 0.072f, 0.465f, 1.0f, 0.0f } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// From off, the first block's reverb gets the wet and dry shares the switch has faded to by its
// last sample (30 ms: 1 - e^-3); the reverb's own parameter ramp starts from its defaults in both.
// The second impulse comes after that ramp, so it shows the dry share.
TEST (EffectsChainReverbGate, SwitchingOnFadesTheWetShareIn)
{
    const double sampleRate = 48000.0;
    EffectsParameters parameters;
    parameters.revMix = 10.0f;
    parameters.fxOn = 0.0f;
    EffectsChain chain;
    settle (chain, sampleRate, parameters);

    parameters.fxOn = 1.0f;
    const auto input = impulses (samplesAt (sampleRate, 30.0), { 0, samplesAt (sampleRate, 15.0) }, 0.8f);
    juce::AudioBuffer<float> buffer (2, static_cast<int> (input.size()));
    for (int channel = 0; channel < 2; ++channel)
        buffer.copyFrom (channel, 0, input.data(), buffer.getNumSamples());
    chain.process (buffer, parameters, 120.0);

    // 30 ms is three 10 ms time constants, so the fade has reached 1 - e^-3, about 0.950.
    const auto fadedIn = static_cast<float> (1.0 - std::exp (-3.0));
    // The revMix-10 shares from the table, scaled by the fade: wet 0.36 x 0.950 and dry 0.5 x (1 -
    // 0.35 x 0.950).
    juce::Reverb::Parameters expectedParameters { 0.1f, 0.55f, 0.36f * fadedIn, (1.0f - 0.35f * fadedIn) * 0.5f, 1.0f, 0.0f };
    juce::Reverb reference;
    reference.setSampleRate (sampleRate);
    reference.reset();
    // Here the parameters come after setSampleRate and reset, so the reference ramps toward them
    // from its defaults, as the chain's reverb does in its first block.
    reference.setParameters (expectedParameters);
    auto left = input, right = input;
    reference.processStereo (left.data(), right.data(), static_cast<int> (input.size()));

    // Confirms the reverb has produced output inside the block, so a match means more than two
    // silent tails.
    ASSERT_GT (peak (left, samplesAt (sampleRate, 26.0)), 1.0e-3f) << "the first reflections are in the block";
    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        ASSERT_NEAR (buffer.getSample (0, n), left[static_cast<size_t> (n)], 1.0e-4f) << n;
        ASSERT_NEAR (buffer.getSample (1, n), right[static_cast<size_t> (n)], 1.0e-4f) << n;
    }
}

TEST (EffectsChainReverbGate, RunsOnlyAboveTheMixThreshold)
{
    struct Case
    {
        float revMix;
        bool runs;
    };
    // revMix 0.01 leaves the output identical to the input, while 0.02 already changes it.
    for (const auto& c : { Case { 0.01f, false }, Case { 0.02f, true } })
    {
        SCOPED_TRACE (c.revMix);
        EffectsChain chain;
        EffectsParameters parameters;
        parameters.revMix = c.revMix;
        settle (chain, 48000.0, parameters);
        const auto input = impulses (4800, { 0 });
        const auto output = render (chain, input, parameters);
        if (c.runs)
            EXPECT_NE (output, input);
        else
            EXPECT_EQ (output, input);
    }
}

TEST (EffectsChainReverbGate, ASkippedBlockLeavesTheTailWaiting)
{
    EffectsParameters full;
    full.revMix = 10.0f;
    auto skipped = full;
    skipped.revMix = 0.01f;
    const auto impulse = impulses (2048, { 0 });
    const Signal silence (2048, 0.0f);

    EffectsChain uninterrupted;
    settle (uninterrupted, 48000.0, full);
    render (uninterrupted, impulse, full);
    const auto expectedTail = render (uninterrupted, silence, full);

    EffectsChain paused;
    settle (paused, 48000.0, full);
    render (paused, impulse, full);
    // Below the threshold the block passes through untouched and the reverb is not run. Its tail
    // then resumes in the next full block exactly as the uninterrupted chain's did.
    EXPECT_EQ (render (paused, silence, skipped), silence);
    const auto tail = render (paused, silence, full);

    ASSERT_GT (peak (expectedTail, 0), 1.0e-3f) << "a tail is ringing";
    for (size_t n = 0; n < tail.size(); ++n)
        ASSERT_NEAR (tail[n], expectedTail[n], 1.0e-7f) << n;
}

TEST (EffectsChainReverbGate, SwitchingEffectsOffCutsTheTailAtOnce)
{
    EffectsChain chain;
    EffectsParameters parameters;
    parameters.revMix = 10.0f;
    settle (chain, 48000.0, parameters);
    const auto withTail = render (chain, impulses (2048, { 0 }), parameters);
    ASSERT_GT (peak (withTail, 1024), 1.0e-3f) << "a tail is ringing";

    parameters.fxOn = 0.0f;
    const Signal silence (2048, 0.0f);
    // With effects off, a silent block comes out exactly silent: the ringing tail is cut, not
    // faded.
    EXPECT_EQ (render (chain, silence, parameters), silence);
}

//==============================================================================
TEST (EffectsChainChannels, BothChannelsCarryTheMonoSignalBeforeTheReverb)
{
    EffectsParameters parameters;
    parameters.satch = 4.0f;
    parameters.delMix = 5.0f;
    parameters.delFb = 6.0f;
    parameters.delTime = 2.0f; // a sixteenth, 6000 samples at 48 kHz
    // A fixed seed, so the noise is the same on every run.
    juce::Random random (417);
    Signal input (20000);
    for (auto& sample : input)
        sample = random.nextFloat() * 1.6f - 0.8f;

    EffectsChain stereo;
    settle (stereo, 48000.0, parameters);
    juce::AudioBuffer<float> buffer (2, static_cast<int> (input.size()));
    buffer.copyFrom (0, 0, input.data(), static_cast<int> (input.size()));
    buffer.clear (1, 0, buffer.getNumSamples()); // whatever channel 1 held is replaced
    stereo.process (buffer, parameters, 120.0);

    EffectsChain mono;
    settle (mono, 48000.0, parameters);
    // The one-channel chain takes the whole input as a single block.
    const auto monoOutput = renderChannels (mono, input, parameters, 120.0, 1, static_cast<int> (input.size()))[0];

    bool changed = false;
    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        const auto i = static_cast<size_t> (n);
        // Channel 1 went in silent but must match channel 0 sample for sample, and the one-channel
        // chain must give the same samples.
        ASSERT_EQ (buffer.getSample (1, n), buffer.getSample (0, n)) << n;
        ASSERT_EQ (monoOutput[i], buffer.getSample (0, n)) << n;
        changed = changed || std::abs (monoOutput[i] - input[i]) > 1.0e-3f;
    }
    EXPECT_TRUE (changed) << "saturation and delay did act";
}

TEST (EffectsChainBlocks, OutputDoesNotDependOnBlockSize)
{
    EffectsParameters parameters;
    parameters.satch = 6.0f;
    parameters.delTime = 4.6f;
    parameters.delFb = 5.0f;
    parameters.delMix = 5.0f;
    parameters.revMix = 4.0f;
    // Noise only in the first 3000 samples; the rest is silence, so later samples carry only the
    // delay and reverb tails.
    Signal input (64 * 480, 0.0f);
    juce::Random random (17);
    for (size_t n = 0; n < 3000; ++n)
        input[n] = random.nextFloat() - 0.5f;

    EffectsChain reference;
    settle (reference, 48000.0, parameters);
    const auto expected = renderChannels (reference, input, parameters, 120.0, 2, 64);

    // Blocks of 1, 7 and 8192 samples must reproduce the 64-sample render to 1e-6, so the result
    // must not depend on where blocks begin or end.
    for (int block : { 1, 7, 8192 })
    {
        SCOPED_TRACE (block);
        EffectsChain chain;
        settle (chain, 48000.0, parameters);
        const auto output = renderChannels (chain, input, parameters, 120.0, 2, block);
        for (size_t channel = 0; channel < 2; ++channel)
            for (size_t n = 0; n < input.size(); ++n)
                ASSERT_NEAR (output[channel][n], expected[channel][n], 1.0e-6f) << "channel " << channel << ", sample " << n;
    }

    // Empty blocks between the others change nothing.
    EffectsChain chain;
    settle (chain, 48000.0, parameters);
    // A buffer of zero samples, processed before every real block.
    juce::AudioBuffer<float> empty (2, 0);
    for (size_t start = 0; start < input.size(); start += 64)
    {
        chain.process (empty, parameters, 120.0);
        juce::AudioBuffer<float> buffer (2, 64);
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, input.data() + start, 64);
        chain.process (buffer, parameters, 120.0);
        for (int n = 0; n < 64; ++n)
            ASSERT_NEAR (buffer.getSample (1, n), expected[1][start + static_cast<size_t> (n)], 1.0e-6f) << start + static_cast<size_t> (n);
    }
}

//==============================================================================
// A non-finite sample clears the delay and comes out as 0; after it the chain sounds as if freshly
// cleared: the echoes of earlier material are gone, later material echoes as usual.
TEST (EffectsChainFailure, NonFiniteInputClearsTheDelayAndOutputsZero)
{
    const float faults[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() };
    for (float satch : { 0.0f, 10.0f })
        for (float fault : faults)
        {
            SCOPED_TRACE (testing::Message() << "satch " << satch << ", input " << fault);
            auto parameters = singleEcho (false, 0.0f); // 960 samples at 48 kHz
            parameters.delFb = 10.0f;
            parameters.satch = satch;

            EffectsChain chain;
            settle (chain, 48000.0, parameters);
            // Impulses at 0 and 3000, with the non-finite value at 100. The first impulse's echoes
            // at 960, 1920 and so on must vanish, while the impulse at 3000 must still echo at
            // 3960.
            auto input = impulses (6000, { 0, 3000 }, 0.5f);
            input[100] = fault;
            const auto output = render (chain, input, parameters);

            EffectsChain clean;
            settle (clean, 48000.0, parameters);
            // The reference chain never sees the first impulse, so both chains must agree from
            // sample 100 on.
            const auto expected = render (clean, impulses (6000, { 3000 }, 0.5f), parameters);

            EXPECT_EQ (output[100], 0.0f);
            for (size_t n = 100; n < output.size(); ++n)
                ASSERT_NEAR (output[n], expected[n], 1.0e-6f) << n;
            EXPECT_GT (std::abs (expected[3960]), 0.1f) << "the later impulse does echo";
        }
}
} // namespace

//==============================================================================
// Non-finite parameter values never reach the delay line's read position, and a smoothed
// control that went non-finite is repaired at once.
namespace
{
TEST (EffectsChainFailure, NonFiniteParametersNeverCrashAndHealWithTheNextGoodBlock)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        void (*spoil) (EffectsParameters&, float);
    };
    const Case cases[] {
        { "del_time", [] (EffectsParameters& p, float v) { p.delTime = v; } },
        { "del_time with sync off", [] (EffectsParameters& p, float v) { p.delTime = v; p.fxSync = 0.0f; } },
        { "fx_sync and del_time", [] (EffectsParameters& p, float v) { p.delTime = v; p.fxSync = v; } },
        { "del_mix", [] (EffectsParameters& p, float v) { p.delMix = v; } },
        { "del_fb", [] (EffectsParameters& p, float v) { p.delFb = v; } },
        { "satch", [] (EffectsParameters& p, float v) { p.satch = v; } },
        { "rev_time, rev_size and rev_mix", [] (EffectsParameters& p, float v) { p.revTime = p.revSize = p.revMix = v; } },
        { "fx_on", [] (EffectsParameters& p, float v) { p.fxOn = v; } },
    };

    EffectsParameters good;
    good.fxOn = 1.0f;
    good.delMix = 5.0f;
    good.delFb = 5.0f;
    good.revMix = 3.0f;
    // Two impulses half a delay apart, so both echoes and the reverb are heard within the render.
    const auto input = impulses (9600, { 0, 4800 }, 0.5f);

    for (const auto& testCase : cases)
        for (float fault : { nan, inf, -inf })
        {
            SCOPED_TRACE (testing::Message() << testCase.name << " = " << fault);
            auto spoiled = good;
            testCase.spoil (spoiled, fault);

            EffectsChain chain;
            settle (chain, 48000.0, good);
            // Whatever value was spoiled, every output sample must be finite.
            for (float x : render (chain, input, spoiled))
                ASSERT_TRUE (std::isfinite (x));

            // One good block later every smoothed control is finite again, so the good settings
            // sound as they do for a chain that never saw the fault.
            chain.prepare (48000.0);
            // 24000 samples of silence under good settings. The prepare calls before and after
            // clear the delay and reverb but keep the smoothed controls, as settle does.
            render (chain, Signal (24000), good);
            chain.prepare (48000.0);
            const auto healed = render (chain, input, good);
            EffectsChain fresh;
            settle (fresh, 48000.0, good);
            const auto clean = render (fresh, input, good);
            for (size_t n = 0; n < healed.size(); ++n)
                ASSERT_NEAR (healed[n], clean[n], 1.0e-4f) << n;
            // Confirms the good settings make a clearly audible echo, so the match with `clean`
            // proves something.
            EXPECT_GT (*std::max_element (clean.begin() + 5000, clean.end()), 0.05f) << "the echo is heard";
        }
}
} // namespace

// The effects' delay line gives the framework's delay line's samples bit for bit, step by step
// and fed a block at a time: across the wrap of its memory, at whole and fractional delays, at
// the shortest and at the longest it holds, and past the longest (held there).
TEST (EffectsChainDelayLine, GivesTheFrameworksDelayLineSamplesBitForBit)
{
    constexpr int longest = 1000;
    // Feedback below 1, so the random input circulating for 60 blocks stays bounded.
    constexpr float feedback = 0.85f * 0.8f;
    juce::Random random (417);
    for (const float delay : { 0.0f, 1.0f, 1.5f, 2.25f, 37.7f, 999.5f, 1000.0f, 1200.0f })
    {
        SCOPED_TRACE (delay);
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> framework { longest };
        // Sample rate, maximum block size and channel count for the framework's line.
        framework.prepare ({ 48000.0, 64, 1 });
        // The framework's line gets at most its capacity, while ours gets the raw value, 1200
        // included, and must hold it at 1000 itself.
        framework.setDelay (std::min (delay, static_cast<float> (longest)));
        FeedbackDelayLine ours;
        ours.prepare (longest);
        ours.setDelay (delay);

        for (int block = 0; block < 60; ++block)
        {
            // Block lengths from 1 to 97, so blocks end at changing points relative to the wrap of
            // the 1000-sample memory.
            const int length = 1 + random.nextInt (97);
            std::vector<float> input (static_cast<size_t> (length));
            for (auto& x : input)
                x = random.nextFloat() < 0.3f ? random.nextFloat() * 2.0f - 1.0f : 0.0f;

            std::vector<float> expected (input.size());
            for (size_t i = 0; i < input.size(); ++i)
            {
                // Each output is the delayed sample times the feedback plus the input, and that
                // same value is written back into the line.
                expected[i] = framework.popSample (0) * feedback + input[i];
                framework.pushSample (0, expected[i]);
            }
            // Index of the last sample whose size reaches 1e-3, or -1 if none; feed must return
            // the same index.
            int expectedLastLoud = -1;
            for (int i = 0; i < length; ++i)
                if (std::abs (expected[static_cast<size_t> (i)]) >= 1.0e-3f)
                    expectedLastLoud = i;

            // Even blocks go through feed in one call, odd ones through popSample and pushSample
            // per sample, so both paths must leave the line in the same state.
            if (block % 2 == 0)
            {
                EXPECT_EQ (ours.feed (input.data(), length, feedback, 1.0e-3f), expectedLastLoud);
            }
            else
            {
                for (size_t i = 0; i < input.size(); ++i)
                {
                    const float written = ours.popSample() * feedback + input[i];
                    // Exact equality: both lines must produce identical floats, not merely close
                    // ones.
                    ASSERT_EQ (written, expected[i]) << "block " << block << ", sample " << i;
                    ours.pushSample (written);
                }
            }
        }
        // What both hold now, read out through both.
        for (int i = 0; i < 2 * longest; ++i)
        {
            ASSERT_EQ (ours.popSample(), framework.popSample (0)) << "read-out sample " << i;
            ours.pushSample (0.0f);
            framework.pushSample (0, 0.0f);
        }
    }
}
