#include "core/KR417Processor.h"
#include "state/FactoryArchive.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

// Every factory preset played at the edges of what hosts do: sample rates from 22.05 to
// 192 kHz, blocks of 0 to 8192 samples (fixed or varying from block to block), mono and stereo,
// poly on and off. The presets walk through these settings so that every setting meets several
// presets; every render must stay finite and within a sane level.
namespace
{
constexpr std::array<double, 6> rates { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
constexpr int varyingBlocks = -1;
constexpr std::array<int, 8> blockSizes { 0, 1, 7, 64, 511, 4096, 8192, varyingBlocks };

// Full scale is 1 and the presets peak below it here; a filter or a feedback loop that runs
// away goes far past twice that, or to infinity.
constexpr float levelBound = 2.0f;

struct Setting
{
    juce::String preset;
    double rate;
    int blockSize;
    int channels;
    bool poly;
};

void PrintTo (const Setting& s, std::ostream* os)
{
    *os << s.preset << " " << s.rate << " Hz, block " << s.blockSize << ", " << s.channels << " ch"
        << (s.poly ? ", poly" : "");
}

std::vector<Setting> settings()
{
    std::vector<Setting> result;
    const auto names = FactoryArchive::presetNames();
    for (int i = 0; i < names.size(); ++i)
        for (int pass = 0; pass < 2; ++pass)
        {
            const auto k = static_cast<std::size_t> (2 * i + pass);
            result.push_back ({ names[i], rates[k % rates.size()], blockSizes[k % blockSizes.size()],
                                i % 2 == 0 ? 2 : 1, pass == 1 });
        }
    return result;
}

class OperatingRange : public ::testing::TestWithParam<Setting>
{
};

// The next block's length: a zero-length block between every two real ones when the setting
// is 0, random lengths up to 8192 when it varies.
int nextBlockLength (const Setting& s, int blockIndex, juce::Random& random)
{
    if (s.blockSize == 0)
        return blockIndex % 2 == 0 ? 0 : 64;
    if (s.blockSize == varyingBlocks)
        return random.nextInt ({ 1, 8193 });
    return s.blockSize;
}
} // namespace

TEST_P (OperatingRange, EveryPresetStaysFiniteAndBounded)
{
    const auto& s = GetParam();
    KR417Processor processor;
    const auto preset = FactoryArchive::readPreset (s.preset + ".kr417preset");
    ASSERT_NE (preset, nullptr);
    processor.applyState (*preset);
    auto* poly = processor.parameterTree().getParameter ("poly");
    poly->setValueNotifyingHost (s.poly ? 1.0f : 0.0f);

    FakePlayHead transport;
    transport.sampleRate = s.rate;
    transport.playing = true;
    transport.bpm = 130.0;
    transport.ppq = 0.0;
    processor.setPlayHead (&transport);

    const int maxBlock = s.blockSize == varyingBlocks ? 8192 : std::max (s.blockSize, 64);
    processor.setPlayConfigDetails (0, s.channels, s.rate, maxBlock);
    processor.prepareToPlay (s.rate, maxBlock);

    juce::AudioBuffer<float> buffer (s.channels, maxBlock);
    juce::Random random (42);
    const auto total = static_cast<int64_t> (1.5 * s.rate);
    const auto chordEnd = total / 2;
    float peak = 0.0f;
    int64_t done = 0;
    for (int blockIndex = 0; done < total; ++blockIndex)
    {
        const int n = static_cast<int> (std::min<int64_t> (nextBlockLength (s, blockIndex, random), total - done));
        juce::MidiBuffer midi;
        if (done == 0)
            for (const int note : { 36, 43, 48 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, juce::uint8 (110)), 0);
        if (done <= chordEnd && chordEnd < done + n)
            for (const int note : { 36, 43, 48 })
                midi.addEvent (juce::MidiMessage::noteOff (1, note), static_cast<int> (chordEnd - done));

        buffer.setSize (s.channels, n, false, false, true);
        processor.processBlock (buffer, midi);
        for (int c = 0; c < s.channels; ++c)
            for (int i = 0; i < n; ++i)
            {
                const float x = buffer.getSample (c, i);
                ASSERT_TRUE (std::isfinite (x)) << "sample " << done + i << " channel " << c;
                peak = std::max (peak, std::abs (x));
            }
        transport.advance (n);
        done += n;
    }
    EXPECT_LE (peak, levelBound);
    EXPECT_GT (peak, 0.01f) << "the preset should be heard";
    processor.setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Host, OperatingRange, ::testing::ValuesIn (settings()),
                          [] (const ::testing::TestParamInfo<Setting>& test)
                          {
                              const auto& s = test.param;
                              return (s.preset.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
                                      + "_" + juce::String (static_cast<int> (s.rate)) + "Hz_block"
                                      + (s.blockSize == varyingBlocks ? juce::String ("Varying") : juce::String (s.blockSize))
                                      + (s.channels == 1 ? "_mono" : "_stereo") + (s.poly ? "_poly" : ""))
                                  .toStdString();
                          });
