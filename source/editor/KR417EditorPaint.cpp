#include "editor/KR417Editor.h"

#include "core/KR417Processor.h"
#include "editor/ControlTables.h"
#include "editor/PanelGeometry.h"
#include "editor/PanelModels.h"

#include <cmath>

namespace
{
constexpr int sectionLayerSplitY = 158; // rows above come from the upper layer, the rest from the lower

int nearest (double value) { return static_cast<int> (std::lround (value)); }
} // namespace

void KR417Editor::drawImageRegion (juce::Graphics& g, const juce::Image& image, int destX, int destY, int sourceX,
                                   int sourceY, int width, int height, float opacity)
{
    g.setOpacity (opacity);
    if (image.isValid() && g.clipRegionIntersects ({ destX, destY, width, height }))
        g.drawImage (image, destX, destY, width, height, sourceX, sourceY, width, height);
    g.setOpacity (1.0f);
}

void KR417Editor::drawImageRegion (juce::Graphics& g, const juce::Image& image, const PixelRect& area)
{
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
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    const auto& skin = currentSkin();
    drawImageRegion (g, skin.baseImage, 0, 0, 0, 0, kr417::editorWidth, kr417::editorHeight, 1.0f);

    if (sectionsAvailable())
        paintSections (g, skin);
    paintFaders (g, skin);
    paintKnobs (g, skin);
    paintSwitches (g, skin);
    paintLeds (g, skin);
    if (pressedButton >= 0)
        drawImageRegion (g, skin.litImage, kr417::buttonTable[static_cast<std::size_t> (pressedButton)].area);
    paintKeys (g, skin);
    paintPolyBadge (g);

    const auto& line = lcdMessageTicks > 0 ? lcdMessage : presetName;
    const auto& box = kr417::mainLcdTextBox;
    drawPixelText (g, lcdFont, float (kr417::mainLcdFontHeight), line, { box.x, box.y, box.width, box.height },
                   juce::Justification::centred, juce::Colours::white, lcdShadowColour);
    paintReadouts (g);
}

void KR417Editor::paintSections (juce::Graphics& g, const SkinSet& skin)
{
    const int model = currentModel();
    for (std::size_t s = 0; s < kr417::sectionTable.size(); ++s)
    {
        const auto& section = kr417::sectionTable[s];
        if (! kr417::sectionHasButton (model, static_cast<int> (s)) || ! isOn (section.parameterId))
            continue;
        const auto& area = section.area;
        const int upperRows = sectionLayerSplitY - area.y;
        drawImageRegion (g, skin.sectionUpperImage, area.x, area.y, area.x, area.y, area.width, upperRows, 1.0f);
        drawImageRegion (g, skin.sectionLowerImage, area.x, sectionLayerSplitY, area.x, sectionLayerSplitY, area.width,
                         area.bottom() - sectionLayerSplitY, 1.0f);
        if (s == kr417::lfoSection)
            drawImageRegion (g, skin.baseImage, kr417::lfoLed); // the blink step decides the LED
    }
}

void KR417Editor::paintFaders (juce::Graphics& g, const SkinSet& skin)
{
    for (std::size_t i = 0; i < kr417::faderTable.size(); ++i)
    {
        const int fader = static_cast<int> (i);
        if (! isFaderActive (fader))
            continue;
        const double value = getParameterValue (faderParameterId (fader));
        const int x = kr417::faderTable[i].x;
        const int y = kr417::faderTopY + nearest ((1.0 - value / 10.0) * kr417::faderTravel);
        drawImageRegion (g, skin.faderCapImage, x, y, x, skin.faderCapSourceY, kr417::faderCapWidth,
                         kr417::faderCapHeight, 1.0f);
        if (fader == hoveredFader)
        {
            g.setColour (hoverColour);
            g.fillRect (x, y, kr417::faderCapWidth, kr417::faderCapHeight);
        }
    }
}

void KR417Editor::paintKnobs (juce::Graphics& g, const SkinSet& skin)
{
    for (const auto& knob : kr417::knobTable)
    {
        const auto* parameter = processor.parameters.getParameter (knob.parameterId);
        const double normalised = parameter != nullptr ? parameter->getValue() : 0.0;
        const int frame = juce::jlimit (0, 15, nearest (15.0 * normalised));
        const auto square = kr417::knobSquare (knob);
        if (knob.size == kr417::knobSize)
            drawImageRegion (g, skin.knobStrip, square.x, square.y, kr417::knobSize * (frame % 8),
                             kr417::knobSize * (frame / 8), kr417::knobSize, kr417::knobSize, 1.0f);
        else if (skin.knobStrip.isValid())
            g.drawImage (skin.knobStrip, square.x, square.y, square.width, square.height, kr417::knobSize * (frame % 8),
                         kr417::knobSize * (frame / 8), kr417::knobSize, kr417::knobSize);
    }
}

void KR417Editor::paintSwitches (juce::Graphics& g, const SkinSet& skin)
{
    for (std::size_t j = 0; j < kr417::switchTable.size(); ++j)
    {
        const auto& entry = kr417::switchTable[j];
        if (isSectionOff (entry.gate))
            continue;
        const int position = kr417::switchPositionFor (entry, getParameterValue (entry.parameterId));
        const auto cap = kr417::switchCapAt (entry, position);
        drawImageRegion (g, skin.switchCapImage, cap.x, cap.y, entry.capSource.x, entry.capSource.y, cap.width,
                         cap.height, 1.0f);
        if (static_cast<int> (j) == hoveredSwitch)
        {
            g.setColour (hoverColour);
            g.fillRect (cap.x, cap.y, cap.width, cap.height);
        }
    }
}

void KR417Editor::paintLeds (juce::Graphics& g, const SkinSet& skin)
{
    if ((! sectionsAvailable() || isOn ("sec_lfo")) && lfoLedPhase < 0.5f)
        drawImageRegion (g, skin.litImage, kr417::lfoLed);
    if (isOn ("seq_on"))
        drawImageRegion (g, skin.litImage, kr417::sequencerLed);
    if (isOn ("fx_on"))
        drawImageRegion (g, skin.litImage, kr417::effectsLed);
    if (isOn ("fx_sync"))
        drawImageRegion (g, skin.litImage, kr417::syncLed);
}

void KR417Editor::paintPolyBadge (juce::Graphics& g)
{
    const int model = currentModel();
    const int column = model == kr417::bassboyModel ? 0 : model == kr417::tb303Model ? 1 : 2;
    const int row = isOn ("poly") ? 0 : 1;
    const int x = model == kr417::bassboyModel ? kr417::polyBadgeXBassboy : kr417::polyBadgeX;
    drawImageRegion (g, artwork.polyBadgeStrip, x, kr417::polyBadgeY, kr417::polyBadgeWidth * column,
                     kr417::polyBadgeHeight * row, kr417::polyBadgeWidth, kr417::polyBadgeHeight, 1.0f);
}
