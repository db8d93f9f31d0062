#include "WavHeader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

// An hour at 192 kHz in stereo float is 5.5 GB, past what RIFF sizes hold: such a file must be
// RF64, and another reader must find its real length in the ds64 chunk.
TEST (WavHeader, PastFourGibibytesTheFileIsRf64WithItsTrueLength)
{
    const WavFormat format { 192000, 2, 32 };
    const std::int64_t frames = 3600LL * 192000;
    ASSERT_GT (frames * format.bytesPerFrame(), 0xffffffffLL);

    auto bytes = wavHeader (format, frames);
    EXPECT_EQ (juce::String (static_cast<const char*> (bytes.getData()), 4), "RF64");
    bytes.append (juce::MemoryBlock (64, true).getData(), 64); // a few frames of the data

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::MemoryInputStream (bytes, false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, frames);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 192000.0);
    EXPECT_TRUE (reader->usesFloatingPointData);

    // Just below the limit it stays a plain RIFF file.
    const auto riff = wavHeader (format, 0xffffff00LL / format.bytesPerFrame() - 16);
    EXPECT_EQ (juce::String (static_cast<const char*> (riff.getData()), 4), "RIFF");
}
