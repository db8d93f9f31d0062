#include "editor/input/PanelControl.h"

#include "editor/layout/HitAreas.h"
#include "editor/KR417Editor.h"

std::optional<PanelControl> panelControlAt (const KR417Editor& editor, juce::Point<int> point)
{
    for (std::size_t i = 0; i < kr417::faderTable.size(); ++i)
    {
        const int fader = static_cast<int> (i);
        if (editor.isFaderActive (fader) && kr417::faderHitArea (kr417::faderTable[i]).contains (point.x, point.y))
            return PanelControl { true, fader, editor.faderParameterId (fader), editor.faderLabel (fader) };
    }
    for (std::size_t i = 0; i < kr417::knobTable.size(); ++i)
    {
        const auto& knob = kr417::knobTable[i];
        if (kr417::knobHitArea (knob).contains (point.x, point.y))
            return PanelControl { false, static_cast<int> (i), knob.parameterId, knob.label };
    }
    return std::nullopt;
}
