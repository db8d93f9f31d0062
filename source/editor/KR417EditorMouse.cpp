/*
 * Turns mouse events into parameter changes and panel state kept in pointer. A press is offered to
 * sections, the poly badge, faders, knobs, switches, the model legend and the buttons in that
 * order; the first that takes it wins, and a press none takes goes to the on-screen keyboard. A
 * fader, knob or switch press begins a change gesture and records its index, later drags go to
 * that one control, and mouseUp ends the gesture and clears every index. With Shift or Ctrl held,
 * drags go through fineControl; otherwise a drag maps the pointer straight onto the value.
 */
#include "editor/KR417Editor.h"

#include "core/KR417Processor.h"
#include "editor/input/PanelControl.h"
#include "editor/layout/ControlTables.h"
#include "editor/layout/HitAreas.h"
#include "editor/layout/PanelModels.h"

#include <cmath>

namespace
{
// A fader's pointer holds the cap's middle: this row is the maximum, 80 rows further the minimum.
constexpr int faderGripTopY = kr417::faderTopY + kr417::faderCapHeight / 2;
// Seven rows of vertical travel per knob frame; frames run 0 to 15, so a full turn is 105 rows.
constexpr int knobPixelsPerFrame = 7;
constexpr int knobLastFrame = 15;

// std::lround rounds halves away from zero, so 7.5 becomes 8.
int nearest (double value) { return static_cast<int> (std::lround (value)); }

bool hits (const PixelRect& area, juce::Point<int> point) { return area.contains (point.x, point.y); }

// A click's change as a gesture of its own: a host records it as one change, and it is one undo step.
void setInOneGesture (juce::RangedAudioParameter* target, float value)
{
    // A missing parameter makes the click do nothing, with no gesture opened for the host.
    if (target == nullptr)
        return;
    target->beginChangeGesture();
    target->setValueNotifyingHost (target->convertTo0to1 (value));
    target->endChangeGesture();
}

// The id's text after "sec_", in capitals: "sec_lfo" gives "LFO".
juce::String sectionName (const char* parameterId)
{
    return juce::String (parameterId).fromFirstOccurrenceOf ("sec_", false, false).toUpperCase();
}

bool isFine (const juce::ModifierKeys& mods) { return mods.isShiftDown() || mods.isCtrlDown(); }

// The model switch's index, so the legend press can address it; the static_assert stops the build
// if the table's last entry is not named with an 'm'.
constexpr std::size_t modelSwitch = kr417::switchTable.size() - 1;
static_assert (kr417::switchTable[modelSwitch].name[0] == 'm', "the model switch is the last one");
} // namespace

void KR417Editor::mouseMove (const juce::MouseEvent& e)
{
    const auto point = e.getPosition();
    // Cleared on every move, then set by the loops. Where hit areas overlap, the later table entry
    // wins, because the loops keep the last hit.
    pointer.hoveredFader = -1;
    pointer.hoveredSwitch = -1;
    for (std::size_t i = 0; i < kr417::faderTable.size(); ++i)
        if (controls.isFaderActive (static_cast<int> (i)) && hits (kr417::faderHitArea (kr417::faderTable[i]), point))
            pointer.hoveredFader = static_cast<int> (i);
    for (std::size_t j = 0; j < kr417::switchTable.size(); ++j)
    {
        const auto& entry = kr417::switchTable[j];
        // A switch whose gating section is off cannot be hovered, matching pressSwitch, which
        // skips it too.
        if (! controls.isSectionOff (entry.gate) && hits (kr417::switchHitArea (entry), point))
            pointer.hoveredSwitch = static_cast<int> (j);
    }
    // The readout follows the control under the pointer, or nothing when the pointer is over none.
    readout.pointerAt (panelControlAt (controls, point));
}

void KR417Editor::mouseExit (const juce::MouseEvent&) { readout.pointerAt (std::nullopt); }

void KR417Editor::mouseDown (const juce::MouseEvent& e)
{
    fineControl.endWheelGesture(); // touching any control ends a wheel's gesture
    readout.pointerAt (std::nullopt);
    const auto point = e.getPosition();
    const bool fine = isFine (e.mods);
    // Two or more clicks reset the control under the pointer; over no control, the press goes on
    // as a single press would.
    if (e.getNumberOfClicks() >= 2 && resetControl (point))
        return;
    // The || chain stops at the first handler that takes the press, so this order settles which
    // one wins where areas overlap.
    if (pressSection (point) || pressPolyBadge (point) || pressFader (point, fine) || pressKnob (point, fine)
        || pressSwitch (point) || pressModelLegend (point) || pressButton (point))
        return;
    keys.press (point, controls.sectionsAvailable());
}

void KR417Editor::mouseDrag (const juce::MouseEvent& e)
{
    const bool fine = isFine (e.mods);
    // Only the control the press grabbed is dragged. With none grabbed and no key held, the drag
    // can only start a MIDI export.
    if (pointer.draggedFader >= 0)
        dragFader (e.y, fine);
    else if (pointer.draggedKnob >= 0)
        dragKnob (e.y, fine);
    else if (pointer.draggedSwitch >= 0)
        dragSwitch (e.y);
    else if (keys.pressedKey())
        keys.slide (e.getPosition(), controls.sectionsAvailable());
    else
        dragGrabMidi (e);
}

void KR417Editor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel moves only a control under the pointer, then the LCD shows the control's new
    // value.
    if (const auto control = panelControlAt (controls, e.getPosition()))
    {
        fineControl.wheel (control->parameterId, wheel, isFine (e.mods));
        lcdMessage.show (readout.textFor (*control));
    }
}

bool KR417Editor::resetControl (juce::Point<int> point)
{
    const auto control = panelControlAt (controls, point);
    if (! control)
        return false;
    fineControl.resetToDefault (control->parameterId);
    lcdMessage.show (readout.textFor (*control));
    return true;
}

void KR417Editor::mouseUp (const juce::MouseEvent&)
{
    // Ends the fader gesture only when pressFader found a parameter and began one; knobs and
    // switches look theirs up again by id.
    if (pointer.draggedFader >= 0 && pointer.faderParameter != nullptr)
        pointer.faderParameter->endChangeGesture();
    if (pointer.draggedKnob >= 0)
        if (auto* knob = controls.parameter (kr417::knobTable[static_cast<std::size_t> (pointer.draggedKnob)].parameterId))
            knob->endChangeGesture();
    if (pointer.draggedSwitch >= 0)
        if (auto* flicked = controls.parameter (kr417::switchTable[static_cast<std::size_t> (pointer.draggedSwitch)].parameterId))
            flicked->endChangeGesture();

    pointer.faderParameter = nullptr;
    // Every index goes back to -1, so the next mouseDrag finds nothing grabbed until another
    // press.
    pointer.draggedFader = pointer.draggedKnob = pointer.draggedSwitch = pointer.pressedButton = -1;
    pointer.midiDragArmed = false;
    keys.release();
}

bool KR417Editor::pressSection (juce::Point<int> point)
{
    if (! controls.sectionsAvailable())
        return false;
    for (std::size_t s = 0; s < kr417::sectionTable.size(); ++s)
    {
        const auto& section = kr417::sectionTable[s];
        if (! kr417::sectionHasButton (controls.currentModel(), static_cast<int> (s)) || ! hits (section.button, point))
            continue;
        // A value under 0.5 reads as off, so this press switches the section on (1, "EXPANDED"); a
        // value of 0.5 or more switches it off (0, "303").
        const bool switchOn = controls.getParameterValue (section.parameterId) < 0.5f;
        setInOneGesture (controls.parameter (section.parameterId), switchOn ? 1.0f : 0.0f);
        lcdMessage.show (sectionName (section.parameterId) + (switchOn ? "  EXPANDED" : "  303"));
        return true;
    }
    return false;
}

bool KR417Editor::pressPolyBadge (juce::Point<int> point)
{
    if (! hits (kr417::polyHitArea, point))
        return false;
    // The same toggle for the poly switch: under 0.5 is off, so the press sets it to 1.
    const bool switchOn = controls.getParameterValue ("poly") < 0.5f;
    setInOneGesture (controls.parameter ("poly"), switchOn ? 1.0f : 0.0f);
    lcdMessage.show (switchOn ? "POLY  ON  -  6 VOICES" : "POLY  OFF  -  MONO");
    return true;
}

bool KR417Editor::pressFader (juce::Point<int> point, bool fine)
{
    for (std::size_t i = 0; i < kr417::faderTable.size(); ++i)
    {
        const int fader = static_cast<int> (i);
        // Faders the panel reports as inactive can be neither hovered nor grabbed.
        if (! controls.isFaderActive (fader) || ! hits (kr417::faderHitArea (kr417::faderTable[i]), point))
            continue;
        pointer.draggedFader = fader;
        pointer.faderParameter = controls.parameter (controls.faderParameterId (fader));
        if (pointer.faderParameter != nullptr)
        {
            pointer.faderParameter->beginChangeGesture();
            // fineControl remembers the press row and the normalised value, so a fine drag moves
            // from there rather than from the pointer.
            fineControl.beginDrag (point.y, pointer.faderParameter->getValue(), fine);
        }
        if (fine && pointer.faderParameter != nullptr) // the cap stays put and the LCD says where it is
            lcdMessage.show (readout.textFor ({ true, fader, controls.faderParameterId (fader), controls.faderLabel (fader) }));
        else
            dragFader (point.y, false); // the cap jumps to the pointer at once
        return true;
    }
    return false;
}

bool KR417Editor::pressKnob (juce::Point<int> point, bool fine)
{
    for (std::size_t i = 0; i < kr417::knobTable.size(); ++i)
    {
        const auto& knob = kr417::knobTable[i];
        if (! hits (kr417::knobHitArea (knob), point))
            continue;
        pointer.draggedKnob = static_cast<int> (i);
        pointer.knobDragStartY = point.y;
        if (auto* target = controls.parameter (knob.parameterId))
        {
            target->beginChangeGesture();
            // The frame the knob shows at the press: a value of 0.5 gives 7.5, rounded to frame 8.
            pointer.knobDragStartFrame = nearest (knobLastFrame * double (target->getValue()));
            fineControl.beginDrag (point.y, target->getValue(), fine);
            lcdMessage.show (readout.textFor ({ false, pointer.draggedKnob, knob.parameterId, knob.label }));
        }
        return true; // the knob moves only when dragged
    }
    return false;
}

bool KR417Editor::pressSwitch (juce::Point<int> point)
{
    for (std::size_t j = 0; j < kr417::switchTable.size(); ++j)
    {
        const auto& entry = kr417::switchTable[j];
        if (controls.isSectionOff (entry.gate) || ! hits (kr417::switchHitArea (entry), point))
            continue;
        pointer.draggedSwitch = static_cast<int> (j);
        // Press to release is one gesture, as for faders and knobs.
        if (auto* target = controls.parameter (entry.parameterId))
            target->beginChangeGesture();
        dragSwitch (point.y); // the switch jumps to the position nearest the pointer
        return true;
    }
    return false;
}

bool KR417Editor::pressButton (juce::Point<int> point)
{
    for (std::size_t b = 0; b < kr417::buttonTable.size(); ++b)
    {
        if (! hits (kr417::buttonTable[b].area, point))
            continue;
        pointer.pressedButton = static_cast<int> (b);
        // Every button records pressedButton; only the listed ones act at the press itself.
        switch (pointer.pressedButton)
        {
            case kr417::presetsButton:
                showPresetMenu();
                break;
            case kr417::previousPresetButton:
                presets.stepPreset (-1);
                break;
            case kr417::nextPresetButton:
                presets.stepPreset (+1);
                break;
            case kr417::randomizeButton:
                processor.patternEdits().randomize();
                lcdMessage.show ("(  GENERATED  )");
                break;
            case kr417::grabMidiButton:
                // Arms the export: dragGrabMidi runs it once the pointer has moved far enough from
                // this press.
                pointer.midiDragArmed = true;
                break;
            default:
                break;
        }
        return true;
    }
    return false;
}

bool KR417Editor::pressModelLegend (juce::Point<int> point)
{
    // An optional switch position for a click on the model switch's legend; a click off the legend
    // yields none, and the press falls through to the buttons.
    const auto position = kr417::legendPosition (kr417::switchTable[modelSwitch], point.x, point.y);
    auto* model = controls.parameter ("model");
    if (! position || model == nullptr)
        return false;
    // The model is set within a gesture of its own, begun and ended here, as mouseUp ends gestures
    // only for grabbed controls.
    model->beginChangeGesture();
    controls.setParameterValue ("model", kr417::switchValueFor (kr417::switchTable[modelSwitch], *position));
    model->endChangeGesture();
    return true;
}

void KR417Editor::dragFader (int y, bool fine)
{
    // When fineControl.follow gives a value, that normalised value is set and the parameter's own
    // text shown; otherwise the coarse mapping below places the cap under the pointer.
    if (pointer.faderParameter != nullptr)
        if (const auto value = fineControl.follow (y, fine, pointer.faderParameter->getValue(), kr417::faderTravel))
        {
            pointer.faderParameter->setValueNotifyingHost (*value);
            lcdMessage.show (controls.faderLabel (pointer.draggedFader) + "  " + pointer.faderParameter->getCurrentValueAsText());
            return;
        }
    // The grip row maps to 10 and the bottom of the travel to 0, clamped. A pointer half the
    // travel below the grip row gives 1 − 0.5 = 0.5, so a plain value of 5.0.
    const double value = juce::jlimit (0.0, 1.0, 1.0 - double (y - faderGripTopY) / kr417::faderTravel) * 10.0;
    controls.setParameterValue (controls.faderParameterId (pointer.draggedFader), float (value));
    lcdMessage.show (controls.faderLabel (pointer.draggedFader) + "  " + juce::String (value, 1));
}

void KR417Editor::dragKnob (int y, bool fine)
{
    const auto& knob = kr417::knobTable[static_cast<std::size_t> (pointer.draggedKnob)];
    auto* target = controls.parameter (knob.parameterId);
    if (target == nullptr)
        return;

    // A fine drag works over the knob's full coarse travel of 7 × 15 = 105 rows.
    if (const auto value = fineControl.follow (y, fine, target->getValue(), knobPixelsPerFrame * knobLastFrame))
    {
        target->setValueNotifyingHost (*value); // any value; the nearest frame is painted
    }
    else
    {
        // Integer division truncates toward zero. From frame 5, moving up 21 rows gives 5 + 3 =
        // frame 8, so value 8/15; moving down 13 rows gives 5 − 1 = frame 4. The result is clamped
        // to frames 0 to 15.
        const int frame = juce::jlimit (0, knobLastFrame, pointer.knobDragStartFrame + (pointer.knobDragStartY - y) / knobPixelsPerFrame);
        target->setValueNotifyingHost (float (frame) / float (knobLastFrame));
    }
    // The parameter's own text, which names a note length for a synced time.
    lcdMessage.show (readout.textFor ({ false, pointer.draggedKnob, knob.parameterId, knob.label }));
}

void KR417Editor::dragSwitch (int y)
{
    const auto& entry = kr417::switchTable[static_cast<std::size_t> (pointer.draggedSwitch)];
    // The switch snaps to the position nearest the pointer row, never to a value between
    // positions.
    controls.setParameterValue (entry.parameterId, kr417::switchValueFor (entry, kr417::nearestSwitchPosition (entry, y)));
}

void KR417Editor::dragGrabMidi (const juce::MouseEvent& e)
{
    constexpr int dragThreshold = 8; // pixels from the press
    // Only a press that began on the grab-MIDI button and armed the export gets this far.
    if (! pointer.midiDragArmed || pointer.pressedButton != kr417::grabMidiButton)
        return;
    // The pointer must be more than 8 pixels from the press, after rounding, before the export
    // starts; a plain click exports nothing.
    if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) <= dragThreshold)
        return;
    pointer.midiDragArmed = false; // one drag per press
    // Writes the pattern file and starts the system's file drag, or shows an error on the LCD when
    // the write fails.
    exportPatternMidi();
}
