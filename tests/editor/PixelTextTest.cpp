#include "EditorFixture.h"

#include "editor/skin/StandInGlyphs.h"

namespace
{
constexpr juce::uint32 white = 0xffffffff, shadow = 0xff606e6e;

class PixelTextTest : public EditorTest
{
protected:
    // Draws into a transparent picture of the box's size plus the shadow's pixel.
    juce::Image draw (const juce::Font& font, float height, const juce::String& text, int width = 50, int boxHeight = 16,
                      juce::Colour colour = juce::Colours::white,
                      juce::Justification justification = juce::Justification::centred)
    {
        // The last argument clears the picture to transparent, so any pixel the cache leaves
        // untouched reads as ARGB 0.
        juce::Image image (juce::Image::ARGB, width + 1, boxHeight + 1, true);
        juce::Graphics g (image);
        editor.panelText().cache.draw (g, font, height, text, { 0, 0, width, boxHeight }, justification, colour,
                              PanelText::shadowColour);
        return image;
    }

    // The smallest rectangle holding every text (white) pixel.
    static juce::Rectangle<int> litBounds (const juce::Image& image)
    {
        // The rectangle starts empty and the first white pixel seeds it, so a picture with no
        // white pixel returns an empty rectangle at 0,0.
        juce::Rectangle<int> lit;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getARGB() == white)
                    lit = lit.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : lit.getUnion ({ x, y, 1, 1 });
        return lit;
    }

    // Counts pixels that match argb exactly, so blended edge pixels of a colour are not counted.
    static int countPixels (const juce::Image& image, juce::uint32 argb)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getARGB() == argb ? 1 : 0;
        return count;
    }
};

TEST_F (PixelTextTest, TextIsOneBitWithShadowBelowRight)
{
    const auto image = draw (editor.panelText().lcdFont, 20.0f, "303 SUBTLE ACC", 200, 38);
    int lit = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto argb = image.getPixelAt (x, y).getARGB();
            // Only three exact values may appear, so any anti-aliased in-between pixel fails here.
            EXPECT_TRUE (argb == 0 || argb == white || argb == shadow) << x << "," << y;
            if (argb == white)
            {
                ++lit;
                // a text pixel's shadow lies under it one pixel right and down, unless text covers it
                const auto below = image.getPixelAt (x + 1, y + 1).getARGB();
                EXPECT_TRUE (below == white || below == shadow) << x << "," << y;
            }
        }
    // A threshold above 40 makes sure text was actually drawn, so the checks above cannot pass on
    // an empty picture.
    EXPECT_GT (lit, 40);
}

TEST_F (PixelTextTest, SameTextRendersOnce)
{
    // The second identical draw must be served from the cache, which keeps the count at one.
    draw (editor.panelText().lcdFont, 20.0f, "LOADED  BUBBLIN");
    draw (editor.panelText().lcdFont, 20.0f, "LOADED  BUBBLIN");
    EXPECT_EQ (editor.panelText().cache.size(), 1);
    draw (editor.panelText().lcdFont, 20.0f, "LOADED  BUBBLIN", 60);
    EXPECT_EQ (editor.panelText().cache.size(), 2) << "another box width is another entry";
}

// Whatever changes the picture of a text is part of what the cache tells apart.
TEST_F (PixelTextTest, TheSameTextInAnotherColourPlaceOrBoxIsDrawnAsAsked)
{
    const juce::Colour red (0xffff2020);
    // A white "C#" is cached first, so the red request that follows would come back white if
    // colour were not part of the key.
    draw (editor.panelText().lcdFont, 20.0f, "C#", 60, 20);
    EXPECT_GT (countPixels (draw (editor.panelText().lcdFont, 20.0f, "C#", 60, 20, red), red.getARGB()), 10) << "colour";

    const int centred = litBounds (draw (editor.panelText().lcdFont, 20.0f, "C#", 60, 20)).getX();
    const int left = litBounds (draw (editor.panelText().lcdFont, 20.0f, "C#", 60, 20, juce::Colours::white,
                                      juce::Justification::centredLeft)).getX();
    EXPECT_LT (left, centred) << "justification";

    // With the box 20 pixels taller and the text centred, the text moves down by about (40 - 20) /
    // 2 = 10 pixels, and the test asks for more than 5.
    EXPECT_GT (litBounds (draw (editor.panelText().lcdFont, 20.0f, "C#", 60, 40)).getY(),
               litBounds (draw (editor.panelText().lcdFont, 20.0f, "C#", 60, 20)).getY() + 5) << "box height: centred lower";
}

TEST_F (PixelTextTest, TheThreeHundredAndSecondNewTextEmptiesTheCacheFirst)
{
    // The strings "0" to "300" are each distinct, so each one adds an entry, and the check below
    // expects maxEntries to be 301.
    for (int i = 0; i < PixelTextCache::maxEntries; ++i)
        draw (editor.panelText().readoutFont, 16.0f, juce::String (i));
    EXPECT_EQ (editor.panelText().cache.size(), 301);
    // "301" is new to a full cache, so the cache empties before storing it, which leaves only this
    // one entry.
    draw (editor.panelText().readoutFont, 16.0f, "301");
    EXPECT_EQ (editor.panelText().cache.size(), 1);
}

TEST_F (PixelTextTest, ReadoutSharpIsDrawnAndNoMissingGlyphBoxShows)
{
    ASSERT_TRUE (fontLacksGlyph (editor.panelText().readoutFont, '#'));
    EXPECT_FALSE (fontLacksGlyph (editor.panelText().readoutFont, 'C'));
    EXPECT_FALSE (fontLacksGlyph (editor.panelText().lcdFont, '#'));

    const auto sharp = draw (editor.panelText().readoutFont, 16.0f, "#");
    EXPECT_GT (countPixels (sharp, white), 12);
    const auto cSharp = draw (editor.panelText().readoutFont, 16.0f, "C#");
    const auto c = draw (editor.panelText().readoutFont, 16.0f, "C");
    // The sharp has to add more than 12 lit pixels beside the 'C', so it cannot be blank next to
    // another glyph.
    EXPECT_GT (countPixels (cSharp, white), countPixels (c, white) + 12);

    const juce::String missing = juce::String::charToString (0x2603); // no stand-in: stays blank
    ASSERT_TRUE (fontLacksGlyph (editor.panelText().readoutFont, missing[0]));
    EXPECT_EQ (countPixels (draw (editor.panelText().readoutFont, 16.0f, missing), white), 0);
}
} // namespace

namespace
{
// The segment font's slash is two short strokes that fall apart at the read-out's size; it is
// drawn as one stroke instead.
TEST_F (PixelTextTest, ReadoutSlashIsOneUnbrokenStroke)
{
    const auto slash = draw (editor.panelText().readoutFont, 16.0f, "/");
    // top ends at the first row with a white pixel and bottom at the last, scanning top to bottom.
    int top = -1, bottom = -1;
    for (int y = 0; y < slash.getHeight(); ++y)
        for (int x = 0; x < slash.getWidth(); ++x)
            if (slash.getPixelAt (x, y).getARGB() == white)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
    ASSERT_GE (bottom - top, 8) << "a slash as tall as a digit";
    // Every row from top to bottom must hold at least one white pixel, so a slash made of two
    // strokes with a gap between them fails.
    for (int y = top; y <= bottom; ++y)
    {
        int lit = 0;
        for (int x = 0; x < slash.getWidth(); ++x)
            lit += slash.getPixelAt (x, y).getARGB() == white ? 1 : 0;
        EXPECT_GT (lit, 0) << "a gap in the slash at row " << y;
    }
}
} // namespace
