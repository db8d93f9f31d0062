/*
 * Moves parameters by mouse wheel, by reset and by fine drag, wrapping wheel and reset changes in
 * host change gestures. A run of wheel notches on one parameter shares a single gesture, which
 * ends when another parameter is wheeled, on a reset, or in the destructor.
 */
#include "editor/input/FineControl.h"

#include <cmath>

FineControl::FineControl (juce::AudioProcessorValueTreeState& tree) : parameters (tree) {}

FineControl::~FineControl() { endWheelGesture(); }

void FineControl::wheel (const juce::String& parameterId, const juce::MouseWheelDetails& details, bool fine)
{
    auto* parameter = parameters.getParameter (parameterId);
    if (parameter == nullptr || ! std::isfinite (details.deltaY) || details.deltaY == 0.0f)
        return;
    // A new parameter closes the old gesture before opening its own.
    if (parameter != wheelParameter)
    {
        endWheelGesture();
        wheelParameter = parameter;
        wheelSteps = 0.0f;
        parameter->beginChangeGesture();
    }

    const float notches = (details.isReversed ? -details.deltaY : details.deltaY) / wheelNotch;
    float move = notches * (fine ? fineNotchShare : notchShare);
    // Stepped parameters ignore the share and move in whole steps. Fractions of a notch add up in
    // wheelSteps: with 5 steps each whole notch moves 0.25, so 0.6 then 0.6 moves one step and
    // keeps 0.2. trunc rounds toward zero, so turning the wheel down works the same way.
    if (const int steps = parameter->getNumSteps(); parameter->getNormalisableRange().interval > 0.0f && steps > 1)
    {
        wheelSteps += notches;
        const float whole = std::trunc (wheelSteps);
        wheelSteps -= whole;
        move = whole / float (steps - 1);
    }
    parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, parameter->getValue() + move));
    // Restarted on each notch, so it fires only once the wheel pauses.
    startTimer (wheelPauseMs);
}

void FineControl::endWheelGesture()
{
    stopTimer();
    if (wheelParameter != nullptr)
        wheelParameter->endChangeGesture();
    wheelParameter = nullptr;
}

void FineControl::resetToDefault (const juce::String& parameterId)
{
    endWheelGesture();
    auto* parameter = parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getDefaultValue());
    parameter->endChangeGesture();
}

void FineControl::beginDrag (int y, float normalised, bool fine)
{
    // A drag begun with fine on is relative from the start.
    relative = wasFine = fine;
    anchorY = y;
    anchorValue = normalised;
}

std::optional<float> FineControl::follow (int y, bool fine, float normalised, int pixelsPerRange)
{
    // When fine is off and the drag is not yet relative, it returns nothing.
    if (! fine && ! relative)
        return std::nullopt;
    if (! relative || fine != wasFine) // the speed changes where the pointer is now
    {
        relative = true;
        wasFine = fine;
        anchorY = y;
        anchorValue = normalised;
    }
    // Moving up raises the value: with pixelsPerRange 200 and fine off, 50 pixels above the anchor
    // adds 0.25; fine divides that by fineSlowdown.
    const float travel = float (pixelsPerRange * (fine ? fineSlowdown : 1));
    return juce::jlimit (0.0f, 1.0f, anchorValue + float (anchorY - y) / travel);
}
