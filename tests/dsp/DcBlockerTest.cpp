/*
 * Tests DcBlocker, a filter that is prepared for a sample rate and then run in place over sample
 * buffers. It must remove a constant offset and pass sines like a first-order high-pass with its
 * corner at DcBlocker::cornerHz. It must also drop its state on reset or on meeting a non-finite
 * sample. The first two checks run at three rates and measure only the second half of each signal,
 * once the filter has settled; rms and amplitudeAt come from SignalMeasures.
 */
#include "SignalMeasures.h"

#include "dsp/DcBlocker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rates[] { 22050.0, 48000.0, 192000.0 };

// The signal is taken by value, so each call filters a copy with a freshly prepared blocker and
// the caller's input stays as it was.
std::vector<float> filtered (std::vector<float> signal, double sampleRate)
{
    DcBlocker blocker;
    blocker.prepare (sampleRate);
    blocker.process (signal.data(), static_cast<int> (signal.size()));
    return signal;
}

double mean (const std::vector<float>& x, std::size_t from)
{
    // Averages from index `from` to the end, so `from` must be less than the size.
    return std::accumulate (x.begin() + static_cast<long> (from), x.end(), 0.0) / static_cast<double> (x.size() - from);
}
} // namespace

// A 100 Hz pulse high for a fifth of its cycle sits at about -0.6 on average; after the blocker
// has settled only the swing is left.
TEST (DcBlocker, TakesTheOffsetOutOfAPulseWaveAndKeepsItsSwing)
{
    for (const double rate : rates)
    {
        SCOPED_TRACE (rate);
        const auto length = static_cast<std::size_t> (2.0 * rate);
        std::vector<float> pulse (length);
        for (std::size_t n = 0; n < length; ++n)
            pulse[n] = std::fmod (static_cast<double> (n) * 100.0 / rate, 1.0) < 0.2 ? 1.0f : -1.0f;

        const auto lastSecond = length / 2;
        const double offset = mean (pulse, lastSecond);
        // Confirms the input really carries the offset; otherwise the checks that follow would
        // prove nothing.
        ASSERT_LT (offset, -0.55);
        const auto out = filtered (pulse, rate);

        EXPECT_NEAR (mean (out, lastSecond), 0.0, 1e-3);
        // A signal of plus and minus 1 has a mean square of 1, so taking out a mean m leaves an
        // RMS of sqrt (1 - m^2), about 0.8 for m = -0.6.
        EXPECT_NEAR (rms (out, lastSecond), std::sqrt (1.0 - offset * offset), 0.01) << "the swing without the offset";
    }
}

// The corner sits at 5 Hz at every rate (-3 dB there); the bass and everything above pass.
TEST (DcBlocker, PassesSinesLikeAFirstOrderHighPassAt5Hz)
{
    for (const double rate : rates)
    {
        for (const double frequency : { 2.0, 5.0, 30.0, 1000.0 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz rate, " << frequency << " Hz sine");
            // Four seconds, so even at 2 Hz the measured second half holds four full cycles.
            const auto length = static_cast<std::size_t> (4.0 * rate);
            std::vector<float> sine (length);
            for (std::size_t n = 0; n < length; ++n)
                sine[n] = static_cast<float> (std::sin (2.0 * pi * frequency * static_cast<double> (n) / rate));

            // A first-order high-pass passes f / sqrt (f^2 + fc^2). With fc = 5 Hz, 5 Hz gives
            // 0.707 (-3 dB), 2 Hz about 0.371 and 1000 Hz almost 1.
            const double expected = frequency / std::hypot (frequency, DcBlocker::cornerHz);
            EXPECT_NEAR (amplitudeAt (filtered (sine, rate), frequency, rate, length / 2), expected, 0.005);
        }
    }
}

TEST (DcBlocker, ResetAndANonFiniteSampleClearTheState)
{
    DcBlocker blocker;
    blocker.prepare (48000.0);
    std::vector<float> offset (4800, 0.5f);
    blocker.process (offset.data(), static_cast<int> (offset.size()));
    // After 0.1 s of a constant 0.5 the output has fallen below 0.4, so the filter holds state for
    // reset to clear.
    ASSERT_LT (offset.back(), 0.4f) << "the offset is on its way out";

    float sample = 0.25f;
    blocker.reset();
    blocker.process (&sample, 1);
    EXPECT_EQ (sample, 0.25f) << "nothing of the earlier offset is left";

    std::vector<float> poisoned { std::numeric_limits<float>::quiet_NaN(), 0.25f };
    blocker.process (poisoned.data(), 2);
    // The NaN comes out as 0 and the next sample passes unchanged, so the NaN cleared the state
    // instead of carrying into later output.
    EXPECT_EQ (poisoned[0], 0.0f);
    EXPECT_EQ (poisoned[1], 0.25f);
}
