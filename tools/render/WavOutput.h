#pragma once

#include "state/CheckedFileWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

// The rendered audio as a WAV file: 32-bit float, or 16- or 24-bit integer. Written through the
// checked writer, so the target is replaced only by a finished file.
class WavOutput
{
public:
    explicit WavOutput (const juce::File& target) : file (target) {}

    juce::Result open (double sampleRate, int numChannels, int bitsPerSample);
    juce::Result write (const juce::AudioBuffer<float>& buffer, int numSamples);
    juce::Result commit();

    const juce::File& target() const { return file.target(); }

private:
    CheckedFileWriter file;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};
