#pragma once

#include <juce_graphics/juce_graphics.h>

// The form the editor's pictures are embedded in. A painted panel is mostly runs of one colour:
// its pixels, premultiplied and in the order an ARGB image keeps them, are stored as runs (one
// pixel repeated, or pixels as they are) and the runs are deflated. Opening one is an inflate
// and a fill, several times faster than decoding the same picture from a PNG, for about the
// same size. The build packs the PNGs the skin painter writes, so the pictures stay PNGs to
// whoever draws them.
namespace PackedPicture
{
juce::MemoryBlock pack (const juce::Image& picture);
// An invalid image for data that is not a packed picture or ends early.
juce::Image unpack (const void* data, size_t size);
} // namespace PackedPicture
