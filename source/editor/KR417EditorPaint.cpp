/*
 * Draws the whole editor panel from pre-rendered skin pictures plus cached text, driven by one
 * PanelView snapshot that describePanel builds once per paint. paint chooses the skin for the
 * current model and the screen's pixel density, lays down the base picture, then calls the paint
 * helpers in a fixed order, so each later layer covers the earlier ones. Every helper finds its
 * pictures through drawImageRegion, which turns panel coordinates into source pixels at the
 * picture's density. Opacity and resampling quality are changed on the shared Graphics object and
 * put back to 1.0 and low quality after each draw.
 */
#include "editor/KR417Editor.h"

#include "core/KR417Processor.h"
#include "editor/layout/ControlTables.h"
#include "editor/skin/EmbeddedAssets.h"
#include "editor/layout/PanelGeometry.h"
#include "editor/layout/PanelModels.h"

namespace
{
// Sections straddle this row, so each section is copied in two slices: the rows from its top down
// to here, then the rows from here to its bottom.
constexpr int sectionLayerSplitY = 158; // rows above come from the upper layer, the rest from the lower

} // namespace

// Source coordinates are in panel pixels and are multiplied by the picture's density. For example,
// at density 2, a 20-pixel-wide region from sourceX 10 reads source pixels 20..59 and draws them
// into 20 panel pixels.
void KR417Editor::drawImageRegion (juce::Graphics& g, const juce::Image& image, int destX, int destY, int sourceX,
                                   int sourceY, int width, int height, float opacity)
{
    g.setOpacity (opacity);
    // An invalid picture or an area fully outside the clip draws nothing, but opacity is still
    // reset below.
    if (image.isValid() && g.clipRegionIntersects ({ destX, destY, width, height }))
    {
        // A sharp picture's rectangle has its density's pixels per panel pixel: copied 1:1 when
        // the panel shows at that density, resampled with high quality between.
        const int density = kr417::pictureDensity (image);
        const bool exact = juce::approximatelyEqual (g.getInternalContext().getPhysicalPixelScaleFactor(), float (density));
        // Density 1 never switches to high quality. Density 2 on a 2.0 display copies exactly,
        // while on a 1.5 display it is resampled smoothly.
        if (density > 1 && ! exact)
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (image, destX, destY, width, height, sourceX * density, sourceY * density, width * density,
                     height * density);
        // Back to the low quality paint starts with, so later draws are not slowed by the smoother
        // filter.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    }
    g.setOpacity (1.0f);
}

void KR417Editor::drawImageRegion (juce::Graphics& g, const juce::Image& image, const PixelRect& area)
{
    // Same rectangle as source and destination: used for overlay pictures that line up pixel for
    // pixel with the base.
    drawImageRegion (g, image, area.x, area.y, area.x, area.y, area.width, area.height, 1.0f);
}

void KR417Editor::drawPixelText (juce::Graphics& g, const juce::Font& font, float fontHeight, const juce::String& text,
                                 juce::Rectangle<int> box, juce::Justification justification, juce::Colour textColour,
                                 juce::Colour shadowColour)
{
    textImageCache.draw (g, font, fontHeight, text, box, justification, textColour, shadowColour);
}

void KR417Editor::paint (juce::Graphics& g)
{
    // Low quality is the default for every region. drawImageRegion raises it only for a resampled
    // high-density picture.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    const int density = kr417::pictureDensityForScale (g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto& skin = artwork.skinFor (currentModel(), density);
    const auto view = describePanel();
    // Only the fixed editorWidth × editorHeight area comes from the picture. Anything beyond it is
    // painted black just below.
    drawImageRegion (g, skin.baseImage, 0, 0, 0, 0, kr417::editorWidth, kr417::editorHeight, 1.0f);
    if (getWidth() > kr417::editorWidth || getHeight() > kr417::editorHeight) // a window forced larger
    {
        juce::RectangleList<int> surround (getLocalBounds());
        surround.subtract ({ 0, 0, kr417::editorWidth, kr417::editorHeight });
        g.setColour (juce::Colours::black);
        g.fillRectList (surround);
    }

    // The order sets the layering. Sections cover the base, controls cover sections, and the lit
    // pressed button and the keys come after LEDs, so each appears above whatever was drawn before
    // it.
    paintSections (g, skin, view);
    paintFaders (g, skin, view);
    paintKnobs (g, skin, view);
    paintSwitches (g, skin, view);
    paintLeds (g, skin, view);
    // A negative index means no button is held.
    if (view.pressedButton >= 0)
        drawImageRegion (g, skin.litImage, kr417::buttonTable[static_cast<std::size_t> (view.pressedButton)].area);
    paintKeys (g, skin, view);
    paintPolyBadge (g, view, density);

    const auto& box = kr417::mainLcdTextBox;
    // The main LCD line uses the pixel-font grid of the text cache and is drawn centred in its
    // box.
    textImageCache.draw (g, lcdFont, float (kr417::mainLcdFontHeight), view.lcdLine, { box.x, box.y, box.width, box.height },
                         juce::Justification::centred, juce::Colours::white, lcdShadowColour,
                         PixelTextCache::Grid::pixelFont);
    paintReadouts (g, view, density);
}

void KR417Editor::paintSections (juce::Graphics& g, const SkinSet& skin, const PanelView& view)
{
    for (std::size_t s = 0; s < kr417::sectionTable.size(); ++s)
    {
        if (! view.sectionDrawnOn[s])
            continue;
        const auto& area = kr417::sectionTable[s].area;
        // For example, an area at y 120 that is 60 rows tall gives 38 upper rows (120..157) and 22
        // lower rows (158..179).
        const int upperRows = sectionLayerSplitY - area.y;
        drawImageRegion (g, skin.sectionUpperImage, area.x, area.y, area.x, area.y, area.width, upperRows, 1.0f);
        drawImageRegion (g, skin.sectionLowerImage, area.x, sectionLayerSplitY, area.x, sectionLayerSplitY, area.width,
                         area.bottom() - sectionLayerSplitY, 1.0f);
        // The base picture's unlit LED is copied back over the section picture, so only paintLeds,
        // which runs later, can light it.
        if (s == kr417::lfoSection)
            drawImageRegion (g, skin.baseImage, kr417::lfoLed); // the blink step decides the LED
    }
}

void KR417Editor::paintFaders (juce::Graphics& g, const SkinSet& skin, const PanelView& view)
{
    for (std::size_t i = 0; i < kr417::faderTable.size(); ++i)
    {
        // The cap's y is already computed from the fader value in describePanel.
        const int y = view.faderCapY[i];
        if (y == PanelView::hidden)
            continue; // inactive faders show only the (dimmed) slot of the base image
        const int x = kr417::faderTable[i].x;
        // Every cap is copied from the same source row, faderCapSourceY, at the fader's own x, so
        // all caps look alike.
        drawImageRegion (g, skin.faderCapImage, x, y, x, skin.faderCapSourceY, kr417::faderCapWidth,
                         kr417::faderCapHeight, 1.0f);
        // The hover tint is filled over the cap, so hoverColour needs transparency for the cap to
        // show through it.
        if (static_cast<int> (i) == view.hoveredFader)
        {
            g.setColour (hoverColour);
            g.fillRect (x, y, kr417::faderCapWidth, kr417::faderCapHeight);
        }
    }
}

void KR417Editor::paintKnobs (juce::Graphics& g, const SkinSet& skin, const PanelView& view)
{
    for (std::size_t i = 0; i < kr417::knobTable.size(); ++i)
    {
        const auto& knob = kr417::knobTable[i];
        // Frames 0..15 sit in a grid 8 wide. For example, frame 11 is column 3, row 1, so it reads
        // from (3 × knobSize, knobSize).
        const int frame = view.knobFrame[i];
        const auto square = kr417::knobSquare (knob);
        // Standard-size knobs copy the frame 1:1 through drawImageRegion. Other sizes scale the
        // same frame into their square below.
        if (knob.size == kr417::knobSize)
            drawImageRegion (g, skin.knobStrip, square.x, square.y, kr417::knobSize * (frame % 8),
                             kr417::knobSize * (frame / 8), kr417::knobSize, kr417::knobSize, 1.0f);
        else if (skin.knobStrip.isValid())
        {
            // drawImageRegion would copy at the destination size, so here the source rectangle is
            // scaled by density directly and left to drawImage to stretch.
            const int density = kr417::pictureDensity (skin.knobStrip);
            g.drawImage (skin.knobStrip, square.x, square.y, square.width, square.height,
                         density * kr417::knobSize * (frame % 8), density * kr417::knobSize * (frame / 8),
                         density * kr417::knobSize, density * kr417::knobSize);
        }
    }
}

void KR417Editor::paintSwitches (juce::Graphics& g, const SkinSet& skin, const PanelView& view)
{
    for (std::size_t j = 0; j < kr417::switchTable.size(); ++j)
    {
        const int position = view.switchPosition[j];
        if (position == PanelView::hidden)
            continue; // the base image's dimmed slot shows
        const auto& entry = kr417::switchTable[j];
        // Position picks where the cap is drawn. Its picture always comes from the fixed capSource
        // corner.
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

void KR417Editor::paintLeds (juce::Graphics& g, const SkinSet& skin, const PanelView& view)
{
    // The four LEDs are independent. Each flag overlays its lit picture on the unlit one already
    // in the base.
    if (view.leds[PanelView::lfoLedOn])
        drawImageRegion (g, skin.litImage, kr417::lfoLed);
    if (view.leds[PanelView::sequencerLedOn])
        drawImageRegion (g, skin.litImage, kr417::sequencerLed);
    if (view.leds[PanelView::effectsLedOn])
        drawImageRegion (g, skin.litImage, kr417::effectsLed);
    if (view.leds[PanelView::syncLedOn])
        drawImageRegion (g, skin.litImage, kr417::syncLed);
}

void KR417Editor::paintPolyBadge (juce::Graphics& g, const PanelView& view, int density)
{
    const int model = view.model;
    // Badge strip columns: bassboyModel 0, tb303Model 1, any other model 2. Rows: 0 for poly on, 1
    // for off. For example, tb303Model with poly off reads from (polyBadgeWidth, polyBadgeHeight).
    const int column = model == kr417::bassboyModel ? 0 : model == kr417::tb303Model ? 1 : 2;
    const int row = view.polyOn ? 0 : 1;
    // The bassboyModel panel places the badge at its own x. Every model shares polyBadgeY.
    const int x = model == kr417::bassboyModel ? kr417::polyBadgeXBassboy : kr417::polyBadgeX;
    drawImageRegion (g, artwork.polyBadgeStrip (density), x, kr417::polyBadgeY, kr417::polyBadgeWidth * column,
                     kr417::polyBadgeHeight * row, kr417::polyBadgeWidth, kr417::polyBadgeHeight, 1.0f);
}
