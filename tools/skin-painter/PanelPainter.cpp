/*
 * Builds one full panel picture at the editor's size and the current density, with print set in
 * the given face and coloured from the model's palette. The parts paint in a fixed order. Caps
 * come last, only when the look gives a cap row, so they lie over the printed panel.
 */
#include "PanelPainter.h"

#include "CapArt.h"
#include "KeyboardArt.h"
#include "LowerPanel.h"
#include "PanelHeader.h"
#include "PictureCanvas.h"
#include "SynthSections.h"
#include "editor/layout/PanelGeometry.h"

juce::Image paintPanel (const PanelLook& look, juce::Typeface::Ptr labelFace)
{
    PictureCanvas canvas (juce::Image::RGB, kr417::editorWidth, kr417::editorHeight);
    auto& g = canvas.g;
    const PanelPrint print (g, std::move (labelFace), paletteFor (look.model));

    // The parts, each painting its own region of the panel.
    paintHeader (print, look);
    paintSynthSections (print, look);
    paintSequencerAndEffects (print, look);
    paintKeyboard (print, look);
    if (look.capsAtY)
        paintCaps (g, look.model, *look.capsAtY, true, true);
    return canvas.image;
}
