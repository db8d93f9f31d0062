/*
 * Builds the bytes that come before the samples of a WAV file with a known frame count. All sizes
 * are computed first. The LittleEndian writer then emits, in order, the RIFF or RF64 tag, an
 * optional ds64 chunk, fmt, an optional fact chunk, and the data chunk header. The sample bytes
 * must directly follow that last header.
 */
#include "WavHeader.h"

namespace
{
constexpr std::uint16_t formatPcm = 1, formatFloat = 3, formatExtensible = 0xfffe;
// The largest value a 32-bit size field holds; an RF64 file writes it into each such field.
constexpr std::uint64_t largestRiffSize = 0xffffffffu;

// KSDATAFORMAT_SUBTYPE_PCM
constexpr std::uint8_t pcmSubtype[16] { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                        0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

// JUCE output streams write shorts, ints and int64s in little-endian order, which is the order WAV
// uses.
struct LittleEndian
{
    juce::MemoryOutputStream out;

    void tag (const char* fourCharacters) { out.write (fourCharacters, 4); }
    void u16 (std::uint32_t value) { out.writeShort (static_cast<short> (value)); }
    // Keeps only the low 32 bits, so sizes that can exceed them go through sizeField first.
    void u32 (std::uint64_t value) { out.writeInt (static_cast<int> (static_cast<std::uint32_t> (value))); }
    void u64 (std::uint64_t value) { out.writeInt64 (static_cast<juce::int64> (value)); }
};
} // namespace

juce::MemoryBlock wavHeader (const WavFormat& format, std::int64_t frames)
{
    const bool isFloat = format.bits == 32, extensible = format.bits == 24;
    const bool hasFact = isFloat || extensible;
    // The fmt body is 16 bytes for plain PCM, 18 with the extension size field for float, and 40
    // with the 22-byte extension for extensible.
    const std::uint64_t fmtSize = extensible ? 40 : (isFloat ? 18 : 16);
    const std::uint64_t dataSize = static_cast<std::uint64_t> (frames) * static_cast<std::uint64_t> (format.bytesPerFrame());
    // For example, three mono 24-bit frames are 9 data bytes, so one pad byte follows them.
    const std::uint64_t pad = dataSize & 1;

    // Counts fmt (8 plus its body), fact (12, when present) and data (8 plus the samples and pad).
    // Stereo float with 48000 frames gives 8+18+12+8+384000 = 384046.
    const std::uint64_t chunksAfterWave = 8 + fmtSize + (hasFact ? 12 : 0) + 8 + dataSize + pad;
    // The RIFF size also counts the 4-byte WAVE tag, so it is added before comparing against the
    // limit.
    const bool rf64 = 4 + chunksAfterWave > largestRiffSize;
    // In RF64 the ds64 chunk adds 36 bytes: an 8-byte header plus a 28-byte body.
    const std::uint64_t riffSize = 4 + (rf64 ? 36 : 0) + chunksAfterWave;
    const auto sizeField = [rf64] (std::uint64_t size) { return rf64 ? largestRiffSize : size; };

    LittleEndian h;
    h.tag (rf64 ? "RF64" : "RIFF");
    h.u32 (sizeField (riffSize));
    h.tag ("WAVE");
    if (rf64)
    {
        h.tag ("ds64");
        h.u32 (28);
        h.u64 (riffSize);
        h.u64 (dataSize);
        h.u64 (static_cast<std::uint64_t> (frames));
        h.u32 (0); // no table of other chunk sizes
    }

    h.tag ("fmt ");
    h.u32 (fmtSize);
    h.u16 (extensible ? formatExtensible : (isFloat ? formatFloat : formatPcm));
    h.u16 (static_cast<std::uint32_t> (format.channels));
    h.u32 (static_cast<std::uint32_t> (format.sampleRate));
    h.u32 (static_cast<std::uint32_t> (format.sampleRate * format.bytesPerFrame()));
    h.u16 (static_cast<std::uint32_t> (format.bytesPerFrame()));
    h.u16 (static_cast<std::uint32_t> (format.bits));
    if (isFloat)
        h.u16 (0); // no extension
    if (extensible)
    {
        h.u16 (22);
        h.u16 (static_cast<std::uint32_t> (format.bits)); // every bit is valid
        h.u32 (format.channels == 1 ? 0x4u : 0x3u);      // front centre, or front left and right
        h.out.write (pcmSubtype, sizeof (pcmSubtype));
    }

    if (hasFact)
    {
        h.tag ("fact");
        h.u32 (4);
        // An RF64 file writes the limit here; the real frame count is in ds64.
        h.u32 (sizeField (static_cast<std::uint64_t> (frames)));
    }

    h.tag ("data");
    h.u32 (sizeField (dataSize));
    return h.out.getMemoryBlock();
}
