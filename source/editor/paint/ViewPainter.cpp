/*
 * Paints the whole panel from a PanelView in layers. It draws the skin's base picture for the
 * model and screen density, then sections, faders, knobs, switches, LEDs, a pressed button, lit
 * keys, the poly badge and the text. Each layer is copied from a picture or drawn over what came
 * before. The skin is fetched from artwork on every paint, so a change of model or density shows
 * at the next one.
 */
#include "editor/paint/ViewPainter.h"

#include "editor/layout/ControlTables.h"
#include "editor/layout/PanelGeometry.h"
#include "editor/layout/PanelModels.h"
#include "editor/skin/EmbeddedAssets.h"
#include "editor/skin/ImageRegion.h"
#include "editor/skin/PanelText.h"
#include "editor/skin/SkinSet.h"

using kr417::drawImageRegion;

namespace
{
constexpr int sectionLayerSplitY = 158; // rows above come from the upper layer, the rest from the lower
} // namespace

void ViewPainter::paint (juce::Graphics& g, const PanelView& view, juce::Rectangle<int> window)
{
    // Low quality keeps copied pictures from being smoothed when the context scales them.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The device's physical pixel scale picks which density of pictures to use, and that density
    // together with the model picks the skin.
    const int density = kr417::pictureDensityForScale (g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto& skin = artwork.skinFor (view.model, density);
    drawImageRegion (g, skin.baseImage, 0, 0, 0, 0, kr417::editorWidth, kr417::editorHeight, 1.0f);
    // The panel is fixed at editorWidth by editorHeight; any window area beyond it is filled black
    // instead of being left unpainted.
    if (window.getWidth() > kr417::editorWidth || window.getHeight() > kr417::editorHeight) // a window forced larger
    {
        juce::RectangleList<int> surround (window);
        surround.subtract ({ 0, 0, kr417::editorWidth, kr417::editorHeight });
        g.setColour (juce::Colours::black);
        g.fillRectList (surround);
    }

    // The order is the layering: each call paints over what the ones before it left.
    paintSections (g, skin, view);
    paintFaders (g, skin, view);
    paintKnobs (g, skin, view);
    paintSwitches (g, skin, view);
    paintLeds (g, skin, view);
    if (view.pressedButton >= 0)
        drawImageRegion (g, skin.litImage, kr417::buttonTable[static_cast<std::size_t> (view.pressedButton)].area);
    paintKeys (g, skin, view);
    paintPolyBadge (g, view, density);

    const auto& box = kr417::mainLcdTextBox;
    text.cache.draw (g, text.lcdFont, float (kr417::mainLcdFontHeight), view.lcdLine, { box.x, box.y, box.width, box.height },
                     juce::Justification::centred, juce::Colours::white, PanelText::shadowColour,
                     PixelTextCache::Grid::pixelFont);
    paintReadouts (g, view, density);
}

void ViewPainter::paintSections (juce::Graphics& g, const SkinSet& skin, const PanelView& view)
{
    for (std::size_t s = 0; s < kr417::sectionTable.size(); ++s)
    {
        if (! view.sectionDrawnOn[s])
            continue;
        const auto& area = kr417::sectionTable[s].area;
        // Rows above sectionLayerSplitY come from the upper picture and the rest from the lower: a
        // section at y 100 takes 58 rows from the upper and its rows from 158 down to its bottom
        // from the lower.
        const int upperRows = sectionLayerSplitY - area.y;
        drawImageRegion (g, skin.sectionUpperImage, area.x, area.y, area.x, area.y, area.width, upperRows, 1.0f);
        drawImageRegion (g, skin.sectionLowerImage, area.x, sectionLayerSplitY, area.x, sectionLayerSplitY, area.width,
                         area.bottom() - sectionLayerSplitY, 1.0f);
        if (s == kr417::lfoSection)
            drawImageRegion (g, skin.baseImage, kr417::lfoLed); // the blink step decides the LED
    }
}

void ViewPainter::paintFaders (juce::Graphics& g, const SkinSet& skin, const PanelView& view)
{
    for (std::size_t i = 0; i < kr417::faderTable.size(); ++i)
    {
        const int y = view.faderCapY[i];
        if (y == PanelView::hidden)
            continue; // inactive faders show only the (dimmed) slot of the base image
        const int x = kr417::faderTable[i].x;
        // The cap is taken from row faderCapSourceY of the cap picture and placed at the view's y,
        // so one picture serves every position.
        drawImageRegion (g, skin.faderCapImage, x, y, x, skin.faderCapSourceY, kr417::faderCapWidth,
                         kr417::faderCapHeight, 1.0f);
        if (static_cast<int> (i) == view.hoveredFader)
        {
            g.setColour (hoverColour);
            g.fillRect (x, y, kr417::faderCapWidth, kr417::faderCapHeight);
        }
    }
}

void ViewPainter::paintKnobs (juce::Graphics& g, const SkinSet& skin, const PanelView& view)
{
    for (std::size_t i = 0; i < kr417::knobTable.size(); ++i)
    {
        const auto& knob = kr417::knobTable[i];
        const int frame = view.knobFrame[i];
        const auto square = kr417::knobSquare (knob);
        // The strip holds eight frames per row, so frame 13 comes from column 5, row 1. Knobs of
        // the standard size copy their frame directly; others are scaled from the strip's own
        // pixels, so the source is multiplied by the strip's density.
        if (knob.size == kr417::knobSize)
            drawImageRegion (g, skin.knobStrip, square.x, square.y, kr417::knobSize * (frame % 8),
                             kr417::knobSize * (frame / 8), kr417::knobSize, kr417::knobSize, 1.0f);
        else if (skin.knobStrip.isValid())
        {
            const int density = kr417::pictureDensity (skin.knobStrip);
            g.drawImage (skin.knobStrip, square.x, square.y, square.width, square.height,
                         density * kr417::knobSize * (frame % 8), density * kr417::knobSize * (frame / 8),
                         density * kr417::knobSize, density * kr417::knobSize);
        }
    }
}

void ViewPainter::paintSwitches (juce::Graphics& g, const SkinSet& skin, const PanelView& view)
{
    for (std::size_t j = 0; j < kr417::switchTable.size(); ++j)
    {
        const int position = view.switchPosition[j];
        if (position == PanelView::hidden)
            continue; // the base image's dimmed slot shows
        const auto& entry = kr417::switchTable[j];
        // The cap's place depends on the position, but its source in the cap picture is the same
        // for every position.
        const auto cap = kr417::switchCapAt (entry, position);
        drawImageRegion (g, skin.switchCapImage, cap.x, cap.y, entry.capSource.x, entry.capSource.y, cap.width,
                         cap.height, 1.0f);
        if (static_cast<int> (j) == view.hoveredSwitch)
        {
            g.setColour (hoverColour);
            g.fillRect (cap.x, cap.y, cap.width, cap.height);
        }
    }
}

void ViewPainter::paintLeds (juce::Graphics& g, const SkinSet& skin, const PanelView& view)
{
    if (view.leds[PanelView::lfoLedOn])
        drawImageRegion (g, skin.litImage, kr417::lfoLed);
    if (view.leds[PanelView::sequencerLedOn])
        drawImageRegion (g, skin.litImage, kr417::sequencerLed);
    if (view.leds[PanelView::effectsLedOn])
        drawImageRegion (g, skin.litImage, kr417::effectsLed);
    if (view.leds[PanelView::syncLedOn])
        drawImageRegion (g, skin.litImage, kr417::syncLed);
}

void ViewPainter::paintPolyBadge (juce::Graphics& g, const PanelView& view, int density)
{
    const int model = view.model;
    // The badge strip has one column per model group (0 for bassboyModel, 1 for tb303Model, 2 for
    // any other) and one row each for poly on (0) and off (1).
    const int column = model == kr417::bassboyModel ? 0 : model == kr417::tb303Model ? 1 : 2;
    const int row = view.polyOn ? 0 : 1;
    const int x = model == kr417::bassboyModel ? kr417::polyBadgeXBassboy : kr417::polyBadgeX;
    drawImageRegion (g, artwork.polyBadgeStrip (density), x, kr417::polyBadgeY, kr417::polyBadgeWidth * column,
                     kr417::polyBadgeHeight * row, kr417::polyBadgeWidth, kr417::polyBadgeHeight, 1.0f);
}

// The held key first, then the typed notes, then the voices' notes in voice order; a key listed
// twice is drawn twice.
void ViewPainter::paintKeys (juce::Graphics& g, const SkinSet& skin, const PanelView& view)
{
    // The keyboard drawn depends on sectionsAvailable, so a key index maps to its rectangles in
    // that layout; LEDs are copied only where the layout has them.
    const auto& layout = kr417::keyboardFor (view.sectionsAvailable);
    for (int i = 0; i < view.litKeyCount; ++i)
    {
        const auto key = view.litKeys[static_cast<std::size_t> (i)];
        drawImageRegion (g, skin.litImage, key.black ? layout.blackKey (key.index) : layout.whiteKey (key.index));
        if (layout.hasLeds)
            drawImageRegion (g, skin.litImage, key.black ? layout.blackLed (key.index) : layout.whiteLed (key.index));
    }
}

// The mode's text face and the seven value cells of the sequencer LCD.
void ViewPainter::paintReadouts (juce::Graphics& g, const PanelView& view, int density)
{
    const auto& face = kr417::modeFace;
    // modeFace counts from 1, so face 1 is row 0 of the strip and face 3 starts at twice
    // faceHeight.
    drawImageRegion (g, artwork.faceStrip (density), face.x, face.y, 0, kr417::faceHeight * (view.modeFace - 1),
                     face.width, face.height, 1.0f);

    for (std::size_t c = 0; c < kr417::readoutCells.size(); ++c)
    {
        const auto box = kr417::readoutBox (kr417::readoutCells[c]);
        // Each cell's font is narrowed to fit that cell's own text before drawing.
        text.cache.draw (g, kr417::fittedReadoutFont (text.readoutFont, view.readouts[c]), float (kr417::readoutFontHeight),
                         view.readouts[c], { box.x, box.y, box.width, box.height }, juce::Justification::centred,
                         juce::Colours::white, PanelText::shadowColour);
    }
}
