/*
 * Paints the top of the panel and the panel ground under everything else. paintHeader first fills
 * the whole picture with the panel colour, so anything painted on the same picture before it is
 * lost. It then lays the header band with its stripe and edge lines, the slanted brand with the
 * model badge, the LCD bezel and glass, the PRESETS and arrow buttons, and the last switch table
 * entry, unpressed.
 */
#include "PanelHeader.h"

#include "ControlArt.h"
#include "SwitchSlot.h"
#include "editor/layout/ControlTables.h"
#include "editor/layout/PanelGeometry.h"
#include "editor/layout/PanelModels.h"

namespace
{
// The header covers rows 0 to 95, and row 96 just below it gets a light edge line.
constexpr int headerBottom = 96;

// Any model that is neither BASSBOY nor TB-303 is labelled MC-202.
const char* modelName (int model)
{
    switch (model)
    {
        case kr417::bassboyModel: return "BASSBOY";
        case kr417::tb303Model: return "TB-303";
        default: return "MC-202";
    }
}

void paintBrand (const PanelPrint& print, int model)
{
    auto& g = print.g;
    {
        juce::Graphics::ScopedSaveState saved (g);
        // The shear moves x by -0.18 times y, so at y 50 the text would shift 9 pixels left; the
        // 9-pixel translation cancels that at y 50, near the bottom of the brand's box.
        g.addTransform (juce::AffineTransform::shear (-0.18f, 0.0f).translated (9.0f, 0.0f));
        print.text ("KR-417", { 16, 14, 176, 40 }, 40.0f, print.palette.print, juce::Justification::centredLeft, 0.02f);
    }
    print.text ("SQUELCHFORGE", { 17, 55, 176, 12 }, 11.5f, print.palette.print, juce::Justification::centredLeft, 0.32f);
    g.setColour (print.palette.titleBand);
    // The badge colour and the model name share the same 44 x 11 rectangle.
    g.fillRect (17, 72, 44, 11);
    print.text (modelName (model), { 17, 72, 44, 11 }, 8.5f, print.palette.titleText);
    print.text ("ACID BASS SYNTHESIZER", { 66, 72, 126, 11 }, 8.5f, print.palette.print, juce::Justification::centredLeft,
                0.08f);
}

void paintLcdWindow (const PanelPrint& print)
{
    auto& g = print.g;
    const auto& palette = print.palette;
    const juce::Rectangle<float> bezel (192.0f, 32.0f, 440.0f, 52.0f);
    g.setColour (palette.lcdBezel);
    g.fillRoundedRectangle (bezel, 4.0f);
    // The glass is inset 4 pixels from the bezel on every side.
    const juce::Rectangle<int> glass (196, 36, 432, 44);
    juce::ColourGradient shade (palette.lcdGlass.darker (0.12f), 0.0f, float (glass.getY()),
                                palette.lcdGlass.brighter (0.06f), 0.0f, float (glass.getBottom()), false);
    g.setGradientFill (shade);
    g.fillRect (glass);
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    g.fillRect (glass.withHeight (2));
    g.fillRect (glass.withWidth (1));
}

void paintArrowButton (const PanelPrint& print, const PixelRect& area, bool up, bool pressed)
{
    ControlArt::drawPushButton (print.g, area, print.palette, pressed);
    const float cx = float (area.x) + float (area.width) * 0.5f;
    // The arrow sits half a pixel below centre when pressed and half a pixel above when raised, a
    // one-pixel move that follows the face.
    const float cy = float (area.y) + float (area.height) * 0.5f + (pressed ? 0.5f : -0.5f);
    juce::Path arrow;
    if (up)
        arrow.addTriangle (cx - 4.0f, cy + 2.5f, cx + 4.0f, cy + 2.5f, cx, cy - 2.5f);
    else
        arrow.addTriangle (cx - 4.0f, cy - 2.5f, cx + 4.0f, cy - 2.5f, cx, cy + 2.5f);
    print.g.setColour (print.palette.buttonText);
    print.g.fillPath (arrow);
}

void paintPresetControls (const PanelPrint& print, const PanelLook& look)
{
    const auto& presets = kr417::buttonTable[kr417::presetsButton].area;
    ControlArt::drawPushButton (print.g, presets, print.palette, look.lit);
    // Lit pictures show PRESETS pressed, so its label moves down a pixel with the face.
    print.text ("PRESETS", ControlArt::toRectangle (presets).translated (0, look.lit ? 1 : 0).withTrimmedBottom (1), 11.0f,
                print.palette.buttonText, juce::Justification::centred, 0.08f);
    paintArrowButton (print, kr417::buttonTable[kr417::previousPresetButton].area, true, look.lit);
    paintArrowButton (print, kr417::buttonTable[kr417::nextPresetButton].area, false, look.lit);
}
} // namespace

void paintHeader (const PanelPrint& print, const PanelLook& look)
{
    auto& g = print.g;
    const auto& palette = print.palette;
    g.fillAll (palette.panel);
    g.setColour (palette.header);
    g.fillRect (0, 0, kr417::editorWidth, headerBottom);
    g.setColour (palette.titleBand);
    // The stripe covers rows 90 to 92, and the dark line lies on row 95, the header's last row.
    g.fillRect (0, headerBottom - 6, kr417::editorWidth, 3);
    g.setColour (palette.header.darker (0.4f));
    g.fillRect (0, headerBottom - 1, kr417::editorWidth, 1);
    g.setColour (palette.panel.brighter (0.2f));
    g.fillRect (0, headerBottom, kr417::editorWidth, 1);

    paintBrand (print, look.model);
    paintLcdWindow (print);
    paintPresetControls (print, look);
    // The last entry of the switch table is painted here, unpressed; the lower band paints only
    // switches whose caps lie between rows 276 and 441.
    paintSwitchSlot (print, kr417::switchTable.size() - 1, false);
}
