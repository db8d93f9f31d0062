#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <utility>

// One-bit text on the display's own pixel grid: the text is laid out four times larger, every
// glyph starts on a whole display pixel, and a display pixel is lit when more than half of its
// sixteen samples are covered. Each distinct text is rendered once and then copied. On a panel
// shown larger the display pixels are the screen's: the text is rendered at the scaled size.
class PixelTextCache
{
public:
    static constexpr int maxEntries = 301;

    enum class Grid
    {
        scaled,   // rendered at the panel's scale, on the screen's pixels
        pixelFont // a pixel font: at a whole-number scale its 100 % pixels are repeated, so its
                  // letters keep their shapes; rendered at the scaled size only between
    };

    // Draws one line of text with a one-pixel shadow below right, cut at the box's edges.
    void draw (juce::Graphics& g, const juce::Font& font, float fontHeight, const juce::String& text,
               juce::Rectangle<int> box, juce::Justification justification, juce::Colour textColour,
               juce::Colour shadowColour, Grid grid = Grid::scaled);

    int size() const noexcept { return static_cast<int> (entries.size()); }

private:
    using TextImages = std::pair<juce::Image, juce::Image>; // text, shadow

    static TextImages render (const juce::Font& font, float fontHeight, const juce::String& text, int width, int height,
                              juce::Justification justification, juce::Colour textColour, juce::Colour shadowColour);

    std::map<juce::String, TextImages> entries;
};
