#include "editor/refresh/SequencerReadouts.h"

#include "editor/layout/PanelNames.h"

namespace kr417
{
juce::String readoutText (ReadoutFormat format, float rawValue)
{
    const int truncated = static_cast<int> (rawValue);
    switch (format)
    {
        case ReadoutFormat::number:
            return juce::String (truncated);
        case ReadoutFormat::percent:
            return juce::String (truncated) + "%";
        case ReadoutFormat::division:
            return divisionNames[static_cast<std::size_t> (juce::jlimit (0, 14, truncated))];
        case ReadoutFormat::key:
            return keyNames[static_cast<std::size_t> (juce::jlimit (0, 11, truncated))];
    }
    return {};
}

juce::Font fittedReadoutFont (const juce::Font& font, const juce::String& text)
{
    // The cell centres the glyphs' advance box, and the ink may lie off its centre (the segment
    // font draws "1" at the right of its cell), so the farther side decides.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font.withHeight (float (readoutFontHeight)), text, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    const auto ink = outline.getBounds();
    const float centre = glyphs.getBoundingBox (0, -1, true).getCentreX();
    const float reach = juce::jmax (ink.getRight() - centre, centre - ink.getX());
    constexpr float half = float (readoutWidth) / 2.0f;
    constexpr float room = half - 4.0f; // narrowed, the text and its shadow keep clear of the edges
    return reach > half ? font.withHorizontalScale (room / reach) : font;
}
} // namespace kr417
