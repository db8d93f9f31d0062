/*
 * Turns each skin asset id into its picture. Panel pictures are built from a PanelLook and passed
 * to paintPanel. Cap layers, knob strips, small strips and step sheets go to their own painters.
 * Some assets share a picture, and the TB-303 has no separate cap layer because its lit panel has
 * caps painted in.
 */
#include "SkinPictures.h"

#include "CapArt.h"
#include "KnobArt.h"
#include "PanelPainter.h"
#include "SmallStrips.h"
#include "StepViewArt.h"
#include "editor/layout/PanelModels.h"

namespace
{
using namespace kr417;

// The resting picture: every model except the MC-202 shows section buttons, unpressed, with gated
// controls dimmed as if their sections were off.
PanelLook restingLook (int model)
{
    PanelLook look;
    look.model = model;
    look.sectionButtons = model != mc202Model;
    look.dimGatedControls = model != mc202Model;
    return look;
}

// Everything is pressed and lit. dimGatedControls stays false, so no control is dimmed here.
PanelLook litLook (int model)
{
    PanelLook look;
    look.model = model;
    look.sectionButtons = model != mc202Model;
    look.sectionsOn = true;
    look.lit = true;
    return look;
}
} // namespace

juce::Image paintSkinPicture (SkinAsset asset, juce::Typeface::Ptr face)
{
    switch (asset)
    {
        case mc202Base: return paintPanel (restingLook (mc202Model), face);
        case mc202Lit: return paintPanel (litLook (mc202Model), face);
        // The MC-202 keeps fader caps and switch caps in separate layers; the Bassboy below has
        // both in one.
        case mc202FaderCaps: return paintCapLayer (mc202Model, mc202FaderCapSourceY, true, false);
        case mc202SwitchCaps: return paintCapLayer (mc202Model, mc202FaderCapSourceY, false, true);
        case mc202KnobStrip: return paintKnobStrip (paletteFor (mc202Model));

        case bassboyBase: return paintPanel (restingLook (bassboyModel), face);
        // These two assets share one picture: the lit Bassboy panel.
        case bassboyLit:
        case bassboySectionLayer: return paintPanel (litLook (bassboyModel), face);
        case bassboyCaps: return paintCapLayer (bassboyModel, otherFaderCapSourceY, true, true);
        case bassboyKnobStrip: return paintKnobStrip (paletteFor (bassboyModel));

        case tb303Base: return paintPanel (restingLook (tb303Model), face);
        case tb303Lit:
        {
            auto look = litLook (tb303Model);
            // The TB-303's lit picture carries its caps, fader caps at the shared source row.
            look.capsAtY = otherFaderCapSourceY;
            return paintPanel (look, face);
        }
        case tb303Plain:
        {
            // A default look has no section buttons, no dimming and nothing lit.
            PanelLook look;
            look.model = tb303Model;
            return paintPanel (look, face);
        }
        case tb303KnobStrip: return paintKnobStrip (paletteFor (tb303Model));

        case polyBadgeStrip: return paintPolyBadgeStrip (face);
        case faceStrip: return paintFaceStrip (face);
        case mc202Steps: return paintStepSheet (mc202Model, face);
        case bassboySteps: return paintStepSheet (bassboyModel, face);
        case tb303Steps: return paintStepSheet (tb303Model, face);
        // skinAssetCount only counts the assets. It, and any value outside the enum, gives an
        // empty image.
        case skinAssetCount: break;
    }
    return {};
}
