#include "editor/skin/PackedPicture.h"

#include <cstring>
#include <vector>

namespace
{
constexpr char magic[4] = { 'K', 'R', 'P', '1' };
constexpr size_t headerBytes = 13; // the magic, width, height, pixel format
constexpr int maximumSide = 16384;
constexpr int repeatFlag = 0x8000;
constexpr size_t longestRun = 0x7fff;

void writeRun (juce::MemoryOutputStream& out, const juce::uint8* pixels, int count, bool repeated, int pixelBytes)
{
    out.writeShort (static_cast<short> (static_cast<std::uint16_t> (count) | (repeated ? repeatFlag : 0)));
    out.write (pixels, static_cast<size_t> (repeated ? pixelBytes : pixelBytes * count));
}
} // namespace

namespace PackedPicture
{
juce::MemoryBlock pack (const juce::Image& picture)
{
    // An opaque picture stays RGB: the editor copies those faster than ones with alpha.
    const auto format = picture.getFormat() == juce::Image::RGB ? juce::Image::RGB : juce::Image::ARGB;
    const auto image = picture.convertedToFormat (format);
    const int width = image.getWidth(), height = image.getHeight();
    const int pixelBytes = format == juce::Image::RGB ? 3 : 4;
    const auto rowBytes = static_cast<size_t> (width * pixelBytes);
    std::vector<juce::uint8> pixels (rowBytes * static_cast<size_t> (height));
    {
        const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y)
            std::memcpy (pixels.data() + static_cast<size_t> (y) * rowBytes, source.getLinePointer (y), rowBytes);
    }

    juce::MemoryOutputStream runs;
    const auto step = static_cast<size_t> (pixelBytes);
    const auto at = [&pixels, step] (size_t i) { return pixels.data() + step * i; };
    const auto same = [&at, step] (size_t a, size_t b) { return std::memcmp (at (a), at (b), step) == 0; };
    const size_t count = pixels.size() / step;
    size_t literalStart = 0, i = 0;
    while (i < count)
    {
        size_t run = 1;
        while (i + run < count && run < longestRun && same (i, i + run))
            ++run;
        if (run < 3) // too short to pay for its own header
        {
            i += run;
            continue;
        }
        for (size_t s = literalStart; s < i; s += longestRun)
            writeRun (runs, at (s), static_cast<int> (std::min<size_t> (longestRun, i - s)), false, pixelBytes);
        writeRun (runs, at (i), static_cast<int> (run), true, pixelBytes);
        i += run;
        literalStart = i;
    }
    for (size_t s = literalStart; s < count; s += longestRun)
        writeRun (runs, at (s), static_cast<int> (std::min<size_t> (longestRun, count - s)), false, pixelBytes);

    juce::MemoryOutputStream out;
    out.write (magic, sizeof (magic));
    out.writeInt (width);
    out.writeInt (height);
    out.writeByte (static_cast<char> (pixelBytes));
    {
        juce::GZIPCompressorOutputStream deflated (out, 9);
        deflated.write (runs.getData(), runs.getDataSize());
    }
    return out.getMemoryBlock();
}

juce::Image unpack (const void* data, size_t size)
{
    if (data == nullptr || size < headerBytes || std::memcmp (data, magic, sizeof (magic)) != 0)
        return {};
    juce::MemoryInputStream header (data, headerBytes, false);
    header.skipNextBytes (sizeof (magic));
    const int width = header.readInt(), height = header.readInt();
    const int pixelBytes = header.readByte();
    if (width <= 0 || height <= 0 || width > maximumSide || height > maximumSide || (pixelBytes != 3 && pixelBytes != 4))
        return {};
    const auto step = static_cast<size_t> (pixelBytes);

    // The runs are read as they inflate, straight into the picture: an inflated copy of them
    // would be fresh memory as large as a tenth of the picture, and touching fresh pages is most
    // of what an opening costs.
    juce::MemoryInputStream deflated (static_cast<const char*> (data) + headerBytes, size - headerBytes, false);
    juce::GZIPDecompressorInputStream inflating (deflated);
    juce::BufferedInputStream inflated (inflating, 1 << 15);
    const auto readExactly = [&inflated] (void* target, size_t bytes) {
        return inflated.read (target, static_cast<int> (bytes)) == static_cast<int> (bytes);
    };

    // Pixels land in image order; rows are written out one by one as they fill.
    // A picture with alpha starts clear, so its see-through runs need no writing: the pages of a
    // mostly see-through picture (the caps' layers) are then never touched.
    const bool withAlpha = pixelBytes == 4;
    juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, withAlpha);
    constexpr juce::uint8 clear[4] {};
    const juce::Image::BitmapData target (image, juce::Image::BitmapData::writeOnly);
    const size_t total = static_cast<size_t> (width) * static_cast<size_t> (height);
    size_t done = 0;
    while (done < total)
    {
        juce::uint8 runHeader[2];
        if (! readExactly (runHeader, sizeof (runHeader)))
            return {};
        const auto header16 = static_cast<std::uint16_t> (runHeader[0] | (runHeader[1] << 8));
        const bool repeated = (header16 & repeatFlag) != 0;
        const size_t count = static_cast<size_t> (header16) & longestRun;
        if (count == 0 || count > total - done)
            return {};
        juce::uint8 pixel[4];
        if (repeated && ! readExactly (pixel, step))
            return {};
        const bool seeThrough = repeated && withAlpha && std::memcmp (pixel, clear, step) == 0;
        for (size_t k = seeThrough ? count : 0; k < count;)
        {
            const int x = static_cast<int> ((done + k) % static_cast<size_t> (width));
            const int y = static_cast<int> ((done + k) / static_cast<size_t> (width));
            const size_t span = std::min (count - k, static_cast<size_t> (width - x));
            auto* row = target.getPixelPointer (x, y);
            if (repeated)
            {
                // one pixel, then the filled part copied onto the rest, doubling each time
                std::memcpy (row, pixel, step);
                for (size_t filled = step, bytes = step * span; filled < bytes;)
                {
                    const auto copied = std::min (filled, bytes - filled);
                    std::memcpy (row + filled, row, copied);
                    filled += copied;
                }
            }
            else if (! readExactly (row, step * span))
                return {};
            k += span;
        }
        done += count;
    }
    return image;
}
} // namespace PackedPicture
