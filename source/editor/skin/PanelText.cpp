#include "editor/skin/PanelText.h"

#include "editor/layout/PanelGeometry.h"
#include "editor/skin/EmbeddedAssets.h"

namespace
{
juce::Font fontOn (const juce::Typeface::Ptr& typeface, float height)
{
    return typeface != nullptr ? juce::Font (typeface).withHeight (height) : juce::Font (height);
}

// At height 20 a DotGothic16 design pixel is smaller than a display pixel, so neighbouring
// letters would touch after the pixel snapping; a little extra spacing keeps them apart.
constexpr float lcdLetterSpacing = 0.12f;
} // namespace

PanelText::PanelText()
    : lcdFont (fontOn (kr417::embeddedTypeface (kr417::lcdFontFile), float (kr417::mainLcdFontHeight))
                   .withExtraKerningFactor (lcdLetterSpacing)),
      readoutFont (fontOn (kr417::embeddedTypeface (kr417::readoutFontFile), float (kr417::readoutFontHeight)))
{
}
