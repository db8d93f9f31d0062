/*
 * Produces LCD read-outs from the parameter tree: the control under a resting pointer after a
 * wait, and the model's name whenever its value differs from the last one seen.
 */
#include "editor/input/ControlReadout.h"

namespace
{
float modelValue (juce::AudioProcessorValueTreeState& tree)
{
    const auto* value = tree.getRawParameterValue ("model");
    // Truncated to a whole value; a tree without a model parameter reads as 0.
    return value != nullptr ? std::trunc (value->load()) : 0.0f;
}
} // namespace

ControlReadout::ControlReadout (juce::AudioProcessorValueTreeState& tree)
    : parameters (tree), shownModel (modelValue (tree))
{
}

juce::String ControlReadout::textFor (const PanelControl& control) const
{
    const auto* parameter = parameters.getParameter (control.parameterId);
    return control.label + "  " + (parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String());
}

void ControlReadout::pointerAt (std::optional<PanelControl> control)
{
    // The same control again keeps the count running.
    if (control == rested)
        return;
    rested = std::move (control);
    restedTicks = 0;
}

// Counts ticks while the pointer rests. Ticks 1 to 14 return nothing; the 15th returns the text
// once and leaves restedTicks at 16, which blocks every later tick until pointerAt gets a
// different control.
std::optional<juce::String> ControlReadout::restedReadout()
{
    if (! rested || restedTicks > restTicks)
        return std::nullopt;
    if (++restedTicks < restTicks)
        return std::nullopt;
    ++restedTicks; // shown once per rest
    return textFor (*rested);
}

std::optional<juce::String> ControlReadout::modelChange()
{
    const float model = modelValue (parameters);
    if (model == shownModel)
        return std::nullopt;
    shownModel = model;
    const auto* parameter = parameters.getParameter ("model");
    return "MODEL  " + (parameter != nullptr ? parameter->getCurrentValueAsText().toUpperCase() : juce::String());
}
