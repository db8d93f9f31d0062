#include "editor/skin/StandInGlyphs.h"

namespace
{
// A code point no font here has: whatever the font draws for it is its missing-glyph shape.
constexpr juce::juce_wchar surelyMissing = 0x10fffd;

juce::Path outlineOf (juce::Typeface& typeface, juce::juce_wchar character)
{
    juce::Array<int> glyphNumbers;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (character), glyphNumbers, offsets);
    juce::Path outline;
    if (! glyphNumbers.isEmpty())
        typeface.getOutlineForGlyph (glyphNumbers.getFirst(), outline);
    return outline;
}
} // namespace

bool fontLacksGlyph (const juce::Font& font, juce::juce_wchar character)
{
    if (juce::CharacterFunctions::isWhitespace (character))
        return false;
    auto* typeface = font.getTypefacePtr().get();
    if (typeface == nullptr)
        return true;
    const auto outline = outlineOf (*typeface, character);
    const auto missing = outlineOf (*typeface, surelyMissing);
    return outline.toString() == missing.toString();
}

bool drawnByStandIn (const juce::Font& font, juce::juce_wchar character)
{
    // The segment font's slash is two short strokes, which fall apart at read-out sizes.
    if (character == '/')
        return font.getTypefaceName().startsWith ("DSEG");
    return fontLacksGlyph (font, character);
}

juce::Path standInGlyph (juce::juce_wchar character, juce::Rectangle<float> cell)
{
    juce::Path shape;
    if (character == '/')
    {
        // One slanted bar, as thick as a segment, from the bottom left to the top right.
        const float thickness = cell.getHeight() * 0.14f;
        const float left = cell.getX() + cell.getWidth() * 0.15f, right = cell.getRight() - cell.getWidth() * 0.15f;
        shape.addQuadrilateral (left, cell.getBottom(), left + thickness, cell.getBottom(), right, cell.getY(),
                                right - thickness, cell.getY());
        return shape;
    }
    if (character != '#')
        return shape;
    // A sharp in the segment style: two upright bars crossed by two bars, as thick as a segment.
    const float thickness = cell.getHeight() * 0.11f;
    const float left = cell.getX() + cell.getWidth() * 0.12f, right = cell.getRight() - cell.getWidth() * 0.12f;
    for (const float across : { 0.34f, 0.66f })
    {
        const float x = cell.getX() + cell.getWidth() * across - thickness * 0.5f;
        shape.addRectangle (x, cell.getY(), thickness, cell.getHeight());
        const float y = cell.getY() + cell.getHeight() * across - thickness * 0.5f;
        shape.addRectangle (left, y, right - left, thickness);
    }
    shape.setUsingNonZeroWinding (true);
    return shape;
}

void drawGlyphsWithStandIns (juce::Graphics& g, juce::GlyphArrangement& glyphs, const juce::Font& font)
{
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto& glyph = glyphs.getGlyph (i);
        const auto character = glyph.getCharacter();
        if (! drawnByStandIn (font, character))
        {
            glyph.draw (g);
            continue;
        }
        // the cell of a capital: from the baseline up to the font's ascent, a little below it
        const float capHeight = font.getAscent() * 0.86f;
        const juce::Rectangle<float> cell (glyph.getLeft(), glyph.getBaselineY() - capHeight,
                                           juce::jmax (glyph.getRight() - glyph.getLeft(), capHeight * 0.55f), capHeight);
        g.fillPath (standInGlyph (character, cell));
    }
}
