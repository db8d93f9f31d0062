// The sequencer's first notes after a host's count-in, under a transport that reports as
// Ardour's VST3 process context does through the framework: the time in samples exact, the
// quarter notes cut towards zero to 1/1920 of a beat, both with every block, from before the
// start. The notes on the MIDI output must start on the samples of the grid that begins at 0.
#include "support/MidiOutputCapture.h"
#include "support/SequencerHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double tempo = 125.0;
constexpr long long stepSamples = 5760; // a sixteenth at 125 bpm and 48 kHz

class TickRoundedPlayHead : public juce::AudioPlayHead
{
public:
    std::int64_t timeInSamples = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        const double exact = static_cast<double> (timeInSamples) * tempo / (60.0 * 48000.0);
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (tempo);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (timeInSamples);
        info.setPpqPosition (std::trunc (exact * 1920.0) / 1920.0);
        return info;
    }
};

struct CountIn
{
    int period;
    long long start; // where the roll starts, before 0
};

class HostCountIn : public testing::TestWithParam<CountIn>
{
};
} // namespace

TEST_P (HostCountIn, TheFirstNotesStartOnTheGrid)
{
    const auto [period, start] = GetParam();
    SequencerHarness h (48000.0, period);
    h.installPatterns();
    TickRoundedPlayHead host;
    h.processor.setPlayHead (&host);

    const auto ons = noteOns (captureMidiOutput (h, -start + 4 * stepSamples + 1, { period },
                                                 [&] (long long sample) { host.timeInSamples = start + sample; }));
    ASSERT_EQ (ons.size(), 5u) << "no note in the count-in, then one a step";
    for (std::size_t k = 0; k < ons.size(); ++k)
        EXPECT_EQ (ons[k].sample + start, static_cast<long long> (k) * stepSamples) << "note " << k;
}

INSTANTIATE_TEST_SUITE_P (Ardour, HostCountIn,
                          testing::Values (CountIn { 256, -256 }, CountIn { 512, -512 },
                                           CountIn { 256, -184576 }, CountIn { 1024, -93184 }));
