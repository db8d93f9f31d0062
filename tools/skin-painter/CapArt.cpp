/*
 * Paints fader and switch caps for one panel model, either onto a caller's Graphics or into a new
 * transparent layer the size of the editor. paintCapLayer creates that canvas and hands it to
 * paintCaps, which reads the model's palette and walks the fader and switch tables. When the
 * palette asks for coloured caps, each fader takes the colour of the section its x falls in.
 */
#include "CapArt.h"

#include "ControlArt.h"
#include "PictureCanvas.h"
#include "SkinPalette.h"
#include "editor/layout/ControlTables.h"
#include "editor/layout/PanelGeometry.h"

namespace
{
int sectionAround (int x)
{
    for (std::size_t s = 0; s < kr417::sectionTable.size(); ++s)
        if (x >= kr417::sectionTable[s].area.x && x < kr417::sectionTable[s].area.right())
            return static_cast<int> (s);
    return kr417::noSection;
}
} // namespace

void paintCaps (juce::Graphics& g, int model, int faderCapY, bool faders, bool switches)
{
    const auto& palette = paletteFor (model);
    if (faders)
        for (const auto& fader : kr417::faderTable)
        {
            const auto body = palette.colouredCaps ? sectionCapColour (sectionAround (fader.x)) : palette.capBody;
            ControlArt::drawFaderCap (g, fader.x, faderCapY, body, palette.capLine);
        }
    if (switches)
        for (const auto& entry : kr417::switchTable)
            ControlArt::drawSwitchCap (g, entry.capSource, palette.switchCap);
}

juce::Image paintCapLayer (int model, int faderCapY, bool faders, bool switches)
{
    PictureCanvas layer (juce::Image::ARGB, kr417::editorWidth, kr417::editorHeight);
    paintCaps (layer.g, model, faderCapY, faders, switches);
    return layer.image;
}
