#pragma once

#include "WavHeader.h"

#include "state/CheckedFileWriter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

// The rendered audio as a WAV file: 32-bit float, or 16- or 24-bit integer. The length is known
// before the first sample, so the header is written first and never revisited: a pipe or a
// device receives a complete file as well. Written through the checked writer, so a regular
// file is replaced only by a finished one.
class WavOutput
{
public:
    explicit WavOutput (const juce::File& target) : file (target) {}

    juce::Result open (const WavFormat& format, std::int64_t frames);
    juce::Result write (const juce::AudioBuffer<float>& buffer, int numSamples);
    // Fails unless exactly the frames given to open were written.
    juce::Result commit();

    const juce::File& target() const { return file.target(); }

private:
    CheckedFileWriter file;
    WavFormat format;
    std::int64_t framesPromised = 0, framesWritten = 0;
    std::vector<char> bytes;
};
