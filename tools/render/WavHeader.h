#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The sample formats kr417-render writes.
struct WavFormat
{
    int sampleRate = 48000;
    int channels = 2;
    int bits = 32; // 16 or 24: integer; 32: float

    int bytesPerFrame() const { return channels * bits / 8; }
};

// Everything before the samples of a WAV file of exactly this many frames, in the layout other
// tools expect of each format (the one sox writes itself): 16-bit as plain PCM; 24-bit as
// WAVE_FORMAT_EXTENSIBLE with a fact chunk; 32-bit float as WAVE_FORMAT_IEEE_FLOAT with the
// extension size field and a fact chunk. A file past the 4 GiB that RIFF sizes can hold is
// RF64, its sizes in a ds64 chunk. An odd-sized data chunk is followed by one pad byte, which
// the sizes count.
juce::MemoryBlock wavHeader (const WavFormat& format, std::int64_t frames);
