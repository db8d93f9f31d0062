/*
 * Paints the two small strips drawn on transparent ARGB canvases. The POLY badge strip holds one
 * lit and one dim badge per instrument palette. The mode face strip stacks faceCount cells, each
 * with "MODE" over a two-digit number. The mode faces are then snapped so every pixel is either
 * fully opaque or fully clear.
 */
#include "SmallStrips.h"

#include "PictureCanvas.h"
#include "SkinPalette.h"
#include "editor/layout/PanelGeometry.h"
#include "editor/layout/PanelModels.h"

#include <array>

namespace
{
// Anti-aliased edges become whole pixels: an LCD segment is on or off.
void snapAlpha (juce::Image& image)
{
    // Rewrites every pixel in place. An alpha above 110 out of 255 becomes fully opaque and keeps
    // its colour, and anything else becomes transparent black; for example, 120 becomes 255 and
    // 100 becomes 0.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            pixels.setPixelColour (x, y, colour.getAlpha() > 110 ? colour.withAlpha (1.0f) : juce::Colours::transparentBlack);
        }
}

// A lit badge is white with a faint white fill; a dim badge is drawn in the palette's LCD glass
// colour, darkened. The frame is inset 1 pixel inside the cell.
void paintBadge (juce::Graphics& g, juce::Rectangle<int> cell, const SkinPalette& palette, bool lit,
                 const juce::Typeface::Ptr& face)
{
    const auto ink = lit ? juce::Colours::white : palette.lcdGlass.darker (0.25f);
    g.setColour (ink);
    g.drawRect (cell.reduced (1), 1);
    if (lit)
    {
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.fillRect (cell.reduced (2));
    }
    g.setColour (ink);
    g.setFont (juce::Font (face).withHeight (10.0f).withExtraKerningFactor (0.12f));
    // The text box is inset 2 pixels across and 1 pixel down, then moved down 1 pixel to centre
    // the caps height in the frame.
    g.drawText ("POLY", cell.reduced (2, 1).translated (0, 1), juce::Justification::centred, false);
}
} // namespace

juce::Image paintPolyBadgeStrip (juce::Typeface::Ptr labelFace)
{
    using namespace kr417;
    // A grid of 3 columns by 2 rows of badge cells. Row 0 is lit and row 1 is dim.
    PictureCanvas strip (juce::Image::ARGB, polyBadgeWidth * 3, polyBadgeHeight * 2);
    auto& g = strip.g;
    // Column order is Bassboy, TB-303, MC-202; the header states the same order.
    constexpr std::array<int, 3> columnModel { bassboyModel, tb303Model, mc202Model };
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 2; ++row)
            paintBadge (g, { polyBadgeWidth * column, polyBadgeHeight * row, polyBadgeWidth, polyBadgeHeight },
                        paletteFor (columnModel[static_cast<std::size_t> (column)]), row == 0, labelFace);
    return strip.image;
}

juce::Image paintFaceStrip (juce::Typeface::Ptr labelFace)
{
    using namespace kr417;
    // The canvas, and the Graphics drawing on it, are gone by the time snapAlpha edits the pixels.
    auto strip = [&]
    {
        PictureCanvas canvas (juce::Image::ARGB, modeFace.width, faceHeight * faceCount);
        auto& g = canvas.g;
        g.setColour (juce::Colours::white);
        for (int face = 0; face < faceCount; ++face)
        {
            const juce::Rectangle<int> cell (0, face * faceHeight, modeFace.width, faceHeight);
            g.setFont (juce::Font (labelFace).withHeight (8.0f).withExtraKerningFactor (0.15f));
            // "MODE" fills the top 9 rows of the cell. The number is drawn in the rest, moved up 1
            // pixel.
            g.drawText ("MODE", cell.withHeight (9).translated (0, 1), juce::Justification::centred, false);
            g.setFont (juce::Font (labelFace).withHeight (16.0f));
            // Counts from 1 and pads to two digits: face 0 prints "01" and face 15 prints "16".
            g.drawText (juce::String (face + 1).paddedLeft ('0', 2), cell.withTrimmedTop (9).translated (0, -1),
                        juce::Justification::centred, false);
        }
        return canvas.image;
    }();
    snapAlpha (strip);
    return strip;
}
