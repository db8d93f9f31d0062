#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's pictures and fonts are compiled into the plug-in; nothing is read from disk.
namespace kr417
{
// An invalid image when the file is not embedded or does not decode. At a density above 1 the
// picture painted with that many pixels per panel pixel, marked with its density.
juce::Image decodeEmbeddedImage (const char* fileName, int density = 1);
// The picture set for a panel shown at a scale (screen pixels per panel pixel): 1x at 100 %, the
// sharp set above.
int pictureDensityForScale (float scale);
// Panel pixels per picture pixel of a decoded picture: 1, or the density it was decoded at.
int pictureDensity (const juce::Image& picture);
// Null when the file is not embedded or is not a font.
juce::Typeface::Ptr embeddedTypeface (const char* fileName);

inline constexpr const char* lcdFontFile = "DotGothic16-Regular.ttf";
inline constexpr const char* readoutFontFile = "DSEG14Classic-Regular.ttf";
} // namespace kr417
