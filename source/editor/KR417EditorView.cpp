#include "editor/KR417Editor.h"

#include "core/KR417Processor.h"
#include "editor/layout/PanelModels.h"

#include <cmath>

namespace
{
int nearest (double value) { return static_cast<int> (std::lround (value)); }
} // namespace

// Everything paint needs, read once from the parameters, the processor and the mouse state.
PanelView KR417Editor::describePanel() const
{
    PanelView view;
    view.model = currentModel();
    view.sectionsAvailable = sectionsAvailable();

    if (view.sectionsAvailable)
        for (std::size_t s = 0; s < kr417::sectionTable.size(); ++s)
            view.sectionDrawnOn[s] = kr417::sectionHasButton (view.model, static_cast<int> (s))
                                     && isOn (kr417::sectionTable[s].parameterId);

    for (std::size_t i = 0; i < kr417::faderTable.size(); ++i)
    {
        const int fader = static_cast<int> (i);
        const double value = getParameterValue (faderParameterId (fader));
        view.faderCapY[i] = isFaderActive (fader) ? kr417::faderTopY + nearest ((1.0 - value / 10.0) * kr417::faderTravel)
                                                  : PanelView::hidden;
    }
    view.hoveredFader = hoveredFader;

    for (std::size_t i = 0; i < kr417::knobTable.size(); ++i)
    {
        const auto* knob = processor.parameters.getParameter (kr417::knobTable[i].parameterId);
        const double normalised = knob != nullptr ? knob->getValue() : 0.0;
        view.knobFrame[i] = juce::jlimit (0, 15, nearest (15.0 * normalised));
    }

    for (std::size_t j = 0; j < kr417::switchTable.size(); ++j)
    {
        const auto& entry = kr417::switchTable[j];
        view.switchPosition[j] = isSectionOff (entry.gate)
                                     ? PanelView::hidden
                                     : kr417::switchPositionFor (entry, getParameterValue (entry.parameterId));
    }
    view.hoveredSwitch = hoveredSwitch;

    view.leds[PanelView::lfoLedOn] = (! view.sectionsAvailable || isOn ("sec_lfo")) && lfoLed.lit();
    view.leds[PanelView::sequencerLedOn] = isOn ("seq_on");
    view.leds[PanelView::effectsLedOn] = isOn ("fx_on");
    view.leds[PanelView::syncLedOn] = isOn ("fx_sync");
    view.pressedButton = pressedButton;

    if (pressedKey >= 0)
        view.litKeys[static_cast<std::size_t> (view.litKeyCount++)] = { pressedKey, pressedKeyIsBlack };
    for (const auto typed : computerKeyboard.heldNotes())
        if (const auto key = kr417::keyForNote (typed); key && view.litKeyCount < PanelView::maxLitKeys)
            view.litKeys[static_cast<std::size_t> (view.litKeyCount++)] = *key;
    for (const auto& voiceNote : processor.voiceNotes)
        if (const auto key = kr417::keyForNote (voiceNote.load()); key && view.litKeyCount < PanelView::maxLitKeys)
            view.litKeys[static_cast<std::size_t> (view.litKeyCount++)] = *key;

    view.polyOn = isOn ("poly");
    view.lcdLine = lcdMessageTicks > 0 ? lcdMessage : presetName;
    view.modeFace = static_cast<int> (getParameterValue ("seq_mode")); // 1..16
    for (std::size_t c = 0; c < kr417::readoutCells.size(); ++c)
    {
        const auto& cell = kr417::readoutCells[c];
        view.readouts[c] = kr417::readoutText (
            cell.format, getParameterValue (kr417::knobTable[static_cast<std::size_t> (cell.knob)].parameterId));
    }
    return view;
}
