/*
 * Renders a line of text into a pair of one-bit pictures, text and shadow, and keeps them in a map
 * keyed by everything that shapes them. draw picks the render scale, finds or renders the entry,
 * then paints the shadow below right and the text over it. render lays glyphs out four times
 * larger on whole display pixels and fills a white mask, which downsample turns into each colour.
 */
#include "editor/skin/PixelText.h"

#include "editor/skin/StandInGlyphs.h"

#include <cmath>

namespace
{
// Each display pixel is a 4 x 4 block of the large picture.
constexpr int supersampling = 4;
// A pixel needs strictly more than half of the full 4080, so eight fully covered samples out of
// sixteen stay dark.
constexpr int halfCovered = 2040; // of 16 samples x 255

int nearest (double value) { return static_cast<int> (std::lround (value)); }

// Each pixel ends either fully the given colour or clear, with no partial alpha; large must be at
// least width and height times supersampling.
juce::Image downsample (const juce::Image& large, int width, int height, juce::Colour colour)
{
    juce::Image small (juce::Image::ARGB, width, height, true);
    const juce::Image::BitmapData source (large, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (small, juce::Image::BitmapData::writeOnly);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
        {
            int coverage = 0;
            for (int sy = 0; sy < supersampling; ++sy)
            {
                const auto* row = reinterpret_cast<const juce::PixelARGB*> (
                    source.getPixelPointer (px * supersampling, py * supersampling + sy));
                for (int sx = 0; sx < supersampling; ++sx)
                    coverage += row[sx].getAlpha();
            }
            if (coverage > halfCovered)
                target.setPixelColour (px, py, colour);
        }
    return small;
}
} // namespace

PixelTextCache::TextImages PixelTextCache::render (const juce::Font& font, float fontHeight, const juce::String& text,
                                                   int width, int height, juce::Justification justification,
                                                   juce::Colour textColour, juce::Colour shadowColour)
{
    const int largeWidth = width * supersampling, largeHeight = height * supersampling;
    juce::Image large (juce::Image::ARGB, largeWidth, largeHeight, true);
    const auto largeFont = font.withHeight (fontHeight * float (supersampling));

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (largeFont, text, 0.0f, 0.0f);
    // Includes whitespace, in large-picture units, with the baseline at y 0.
    const auto bounds = glyphs.getBoundingBox (0, -1, true);

    // Only horizontal centring moves the text; any other justification starts at the left edge.
    // Example: a large width of 160 and bounds 100 wide at x 2 give an offset of 28.
    const double offset = justification.testFlags (juce::Justification::horizontallyCentred)
                              ? (double (largeWidth) - double (bounds.getWidth())) / 2.0 - double (bounds.getX())
                              : 0.0;
    const double ascent = largeFont.getAscent(), descent = largeFont.getDescent();
    // Centres the ascent-to-descent band and puts the baseline on a whole display pixel. Example:
    // large height 64, ascent 48, descent 12 give 100 / 8 = 12.5, rounded to 13, so the baseline
    // is 52.
    const float baseline = float (supersampling * nearest ((largeHeight + ascent - descent) / (2.0 * supersampling)));

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const float x = glyphs.getGlyph (i).getLeft();
        // A glyph's left edge moves to the nearest multiple of four: a left of 13 with no offset
        // becomes 12.
        const float snapped = float (supersampling * nearest ((double (x) + offset) / supersampling));
        glyphs.moveRangeOfGlyphs (i, 1, snapped - x, baseline);
    }

    {
        juce::Graphics g (large);
        g.setColour (juce::Colours::white);
        drawGlyphsWithStandIns (g, glyphs, largeFont);
    }
    // Both pictures come from the same mask, so the shadow has exactly the text's shape.
    return { downsample (large, width, height, textColour), downsample (large, width, height, shadowColour) };
}

void PixelTextCache::draw (juce::Graphics& g, const juce::Font& font, float fontHeight, const juce::String& text,
                           juce::Rectangle<int> box, juce::Justification justification, juce::Colour textColour,
                           juce::Colour shadowColour, Grid grid)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const bool wholeScale = juce::approximatelyEqual (scale, std::round (scale));
    // Example: at scale 2 a pixel font renders at 1 and is enlarged pixel for pixel; at 1.5 any
    // font renders at 1.5, so a 40 x 16 box becomes 60 x 24.
    const float renderScale = (wholeScale && grid == Grid::pixelFont) || juce::approximatelyEqual (scale, 1.0f) ? 1.0f : scale;

    const int width = juce::roundToInt (float (box.getWidth()) * renderScale);
    const int height = juce::roundToInt (float (box.getHeight()) * renderScale);
    // Everything that changes the picture: the same text in another colour, box or font is another entry.
    const auto key = text + "#" + juce::String (fontHeight) + "#" + juce::String (box.getWidth()) + "x"
                     + juce::String (box.getHeight()) + "#" + juce::String (renderScale) + "#"
                     + juce::String (font.getHorizontalScale()) + "#" + font.getTypefaceName() + "#"
                     + juce::String (justification.getFlags()) + "#" + textColour.toString() + "#"
                     + shadowColour.toString();
    auto found = entries.find (key);
    if (found == entries.end())
    {
        auto images = render (font, fontHeight * renderScale, text, width, height, justification, textColour,
                              shadowColour);
        // The whole map is emptied at the limit rather than one entry dropped.
        if (static_cast<int> (entries.size()) >= maxEntries)
            entries.clear();
        found = entries.emplace (key, std::move (images)).first;
    }

    if (juce::approximatelyEqual (renderScale, 1.0f))
    {
        // At 100 %, or repeated pixel for pixel at a whole-number scale.
        const juce::Graphics::ScopedSaveState state (g);
        // Keeps enlarged one-bit pixels hard-edged; the shadow goes first so the text covers it.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageAt (found->second.second, box.getX() + 1, box.getY() + 1);
        g.drawImageAt (found->second.first, box.getX(), box.getY());
        return;
    }

    // Back to screen pixels, so the rendered pixels land on whole screen pixels unresampled.
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / renderScale));
    // The box's origin in the same screen pixels, rounded to a whole one.
    const int x = juce::roundToInt (float (box.getX()) * renderScale), y = juce::roundToInt (float (box.getY()) * renderScale);
    // The shadow offset follows the scale: 1.5 rounds to 2, and it never drops below 1.
    const int shadow = juce::jmax (1, juce::roundToInt (renderScale));
    g.drawImageAt (found->second.second, x + shadow, y + shadow);
    g.drawImageAt (found->second.first, x, y);
}
