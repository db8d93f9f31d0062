/*
 * Builds a PanelView, a plain snapshot of everything paint needs: model, section states, fader and
 * knob positions, switch positions, LEDs, lit keys and LCD texts. Values are read from controls,
 * the processor's parameter tree, the pointer and key state, and the preset and message objects.
 * Paint code then works only from this snapshot.
 */
#include "editor/KR417Editor.h"

#include "core/KR417Processor.h"
#include "editor/layout/PanelModels.h"

#include <cmath>

namespace
{
// lround rounds halves away from zero: 7.5 becomes 8.
int nearest (double value) { return static_cast<int> (std::lround (value)); }
} // namespace

PanelView KR417Editor::describePanel() const
{
    PanelView view;
    view.model = controls.currentModel();
    view.sectionsAvailable = controls.sectionsAvailable();

    // Without sections, sectionDrawnOn keeps its default state. With them, a section shows as on
    // only if the model has that section's button and its parameter is on.
    if (view.sectionsAvailable)
        for (std::size_t s = 0; s < kr417::sectionTable.size(); ++s)
            view.sectionDrawnOn[s] = kr417::sectionHasButton (view.model, static_cast<int> (s))
                                     && controls.isOn (kr417::sectionTable[s].parameterId);

    for (std::size_t i = 0; i < kr417::faderTable.size(); ++i)
    {
        const int fader = static_cast<int> (i);
        const double value = controls.getParameterValue (controls.faderParameterId (fader));
        // Values 0..10 map top-down: 10 puts the cap at faderTopY and 0 puts it faderTravel lower.
        // For example, 2.5 with a travel of 100 sits 75 below the top.
        view.faderCapY[i] = controls.isFaderActive (fader) ? kr417::faderTopY + nearest ((1.0 - value / 10.0) * kr417::faderTravel)
                                                  : PanelView::hidden;
    }
    view.hoveredFader = pointer.hoveredFader;

    for (std::size_t i = 0; i < kr417::knobTable.size(); ++i)
    {
        const auto* knob = processor.parameterTree().getParameter (kr417::knobTable[i].parameterId);
        const double normalised = knob != nullptr ? knob->getValue() : 0.0;
        // A normalised 0.5 gives 7.5, which becomes frame 8. A missing parameter gives frame 0.
        // The clamp keeps the result within the strip's 16 frames.
        view.knobFrame[i] = juce::jlimit (0, 15, nearest (15.0 * normalised));
    }

    for (std::size_t j = 0; j < kr417::switchTable.size(); ++j)
    {
        const auto& entry = kr417::switchTable[j];
        // A switch whose gate section is off is hidden, so the base picture's dimmed slot shows.
        view.switchPosition[j] = controls.isSectionOff (entry.gate)
                                     ? PanelView::hidden
                                     : kr417::switchPositionFor (entry, controls.getParameterValue (entry.parameterId));
    }
    view.hoveredSwitch = pointer.hoveredSwitch;

    // Panels without sections treat the LFO as always on, leaving only the blink to decide.
    view.leds[PanelView::lfoLedOn] = (! view.sectionsAvailable || controls.isOn ("sec_lfo")) && lfoBlink.lit();
    view.leds[PanelView::sequencerLedOn] = controls.isOn ("seq_on");
    view.leds[PanelView::effectsLedOn] = controls.isOn ("fx_on");
    view.leds[PanelView::syncLedOn] = controls.isOn ("fx_sync");
    view.pressedButton = pointer.pressedButton;

    // Keys are gathered in order: the mouse-pressed key, then typed notes, then every voice's
    // note. The last two stop at maxLitKeys, and a key may appear more than once.
    if (const auto pressed = keys.pressedKey())
        view.litKeys[static_cast<std::size_t> (view.litKeyCount++)] = *pressed;
    for (const auto typed : keys.typedNotes())
        if (const auto key = kr417::keyForNote (typed); key && view.litKeyCount < PanelView::maxLitKeys)
            view.litKeys[static_cast<std::size_t> (view.litKeyCount++)] = *key;
    for (int v = 0; v < KR417Processor::numVoices; ++v)
        if (const auto key = kr417::keyForNote (processor.feed().voiceNote (v)); key && view.litKeyCount < PanelView::maxLitKeys)
            view.litKeys[static_cast<std::size_t> (view.litKeyCount++)] = *key;

    view.polyOn = controls.isOn ("poly");
    // A showing LCD message takes the line's place. Otherwise it shows the preset name.
    view.lcdLine = lcdMessage.isShown() ? lcdMessage.text() : presets.presetName();
    // The cast truncates, so a value of 3.9 would give face 3.
    view.modeFace = static_cast<int> (controls.getParameterValue ("seq_mode")); // 1..16
    for (std::size_t c = 0; c < kr417::readoutCells.size(); ++c)
    {
        const auto& cell = kr417::readoutCells[c];
        view.readouts[c] = kr417::readoutText (
            cell.format, controls.getParameterValue (kr417::knobTable[static_cast<std::size_t> (cell.knob)].parameterId));
    }
    return view;
}
