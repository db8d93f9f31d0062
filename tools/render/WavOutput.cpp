/*
 * Streams rendered float blocks into a WAV file through three calls. open writes the header for a
 * promised frame count. write converts each block and appends it as interleaved frames. commit
 * checks the count, adds the pad byte and finishes the file through CheckedFileWriter. The header
 * is never rewritten, so the promised count must match what was written.
 */
#include "WavOutput.h"

#include <cmath>
#include <cstring>

namespace
{
// Full scale is 1.0; beyond it the integer formats clip. A NaN cannot be written as an integer:
// it becomes silence (such a render is refused anyway).
std::int32_t toInteger (float sample, double fullScale)
{
    // Clips to ±1 first. The test sample == sample is false only for NaN, which becomes 0.
    const double clipped = sample > 1.0f ? 1.0 : (sample < -1.0f ? -1.0 : (sample == sample ? sample : 0.0));
    // At 16 bits, 0.5 × 32767 = 16383.5, which lround rounds away from zero to 16384; -1.0 gives
    // -32767.
    return static_cast<std::int32_t> (std::lround (clipped * fullScale));
}

char* putSample (char* out, float sample, int bits)
{
    if (bits == 32)
    {
        std::uint32_t word = 0;
        std::memcpy (&word, &sample, 4);
        // The float's bits are handled as an integer so that they land little-endian on any host.
        word = juce::ByteOrder::swapIfBigEndian (word);
        std::memcpy (out, &word, 4);
        return out + 4;
    }
    const auto value = static_cast<std::uint32_t> (toInteger (sample, bits == 16 ? 32767.0 : 8388607.0));
    // The lowest byte comes first, in two's complement: a 24-bit value of -1 becomes ff ff ff.
    for (int byte = 0; byte < bits / 8; ++byte)
        *out++ = static_cast<char> ((value >> (8 * byte)) & 0xff);
    return out;
}
} // namespace

juce::Result WavOutput::open (const WavFormat& wavFormat, std::int64_t frames)
{
    format = wavFormat;
    framesPromised = frames;
    if (const auto opened = file.open(); opened.failed())
        return opened;
    const auto header = wavHeader (format, frames);
    file.write (header.getData(), header.getSize()); // a failure shows at the next write or the commit
    return juce::Result::ok();
}

juce::Result WavOutput::write (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    // The vector is reused from block to block; resize keeps its capacity, so it only allocates
    // when a block is larger than any before.
    bytes.resize (static_cast<size_t> (numSamples * format.bytesPerFrame()));
    auto* out = bytes.data();
    // Frames outer and channels inner interleave the samples; the buffer needs at least
    // format.channels channels.
    for (int i = 0; i < numSamples; ++i)
        for (int channel = 0; channel < format.channels; ++channel)
            out = putSample (out, buffer.getSample (channel, i), format.bits);

    framesWritten += numSamples;
    if (! file.write (bytes.data(), bytes.size()))
        return juce::Result::fail (file.failureMessage());
    return juce::Result::ok();
}

juce::Result WavOutput::commit()
{
    if (framesWritten != framesPromised)
        return juce::Result::fail ("writing " + target().getFullPathName().quoted() + " stopped after "
                                   + juce::String (framesWritten) + " of " + juce::String (framesPromised) + " frames");
    // Matches the pad byte that wavHeader already counted in its sizes: three mono 24-bit frames
    // are 9 bytes, an odd count.
    if ((framesWritten * format.bytesPerFrame()) % 2 != 0)
    {
        const char pad = 0;
        file.write (&pad, 1);
    }
    return file.commit();
}
