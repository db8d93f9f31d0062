/*
 * Finds the live control under a panel point, trying faders before knobs and returning the first
 * hit. Faders whose section is off are skipped, and a fader's id and label come from
 * PanelParameters, so under the Bassboy model a fader with its own parameter reports that
 * parameter.
 */
#include "editor/input/PanelControl.h"

#include "editor/input/PanelParameters.h"
#include "editor/layout/HitAreas.h"

std::optional<PanelControl> panelControlAt (const PanelParameters& faders, juce::Point<int> point)
{
    for (std::size_t i = 0; i < kr417::faderTable.size(); ++i)
    {
        const int fader = static_cast<int> (i);
        if (faders.isFaderActive (fader) && kr417::faderHitArea (kr417::faderTable[i]).contains (point.x, point.y))
            return PanelControl { true, fader, faders.faderParameterId (fader), faders.faderLabel (fader) };
    }
    for (std::size_t i = 0; i < kr417::knobTable.size(); ++i)
    {
        const auto& knob = kr417::knobTable[i];
        if (kr417::knobHitArea (knob).contains (point.x, point.y))
            return PanelControl { false, static_cast<int> (i), knob.parameterId, knob.label };
    }
    return std::nullopt;
}
