/*
 * Reads and writes the parameter tree by id, and derives from the "model" parameter which section
 * gates and fader parameters apply. Every fader query goes through currentModel, so a model change
 * takes effect on the next call.
 */
#include "editor/input/PanelParameters.h"

#include "editor/layout/ControlTables.h"
#include "editor/layout/PanelModels.h"

float PanelParameters::getParameterValue (const juce::String& parameterId) const
{
    if (const auto* value = parameters.getRawParameterValue (parameterId))
        return value->load();
    return 0.0f;
}

juce::RangedAudioParameter* PanelParameters::parameter (const juce::String& parameterId) const
{
    return parameters.getParameter (parameterId);
}

void PanelParameters::setParameterValue (const juce::String& parameterId, float value) const
{
    auto* target = parameter (parameterId);
    if (target == nullptr)
        return;
    const auto& range = target->getNormalisableRange();
    // The value is snapped to a legal plain value first and then mapped to 0..1, because
    // setValueNotifyingHost takes a normalised value.
    target->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
}

int PanelParameters::currentModel() const
{
    // The cast truncates and the clamp bounds it, so 2.7 reads as 2 and a missing parameter as 0.
    return juce::jlimit (0, kr417::numPanelModels - 1, static_cast<int> (getParameterValue ("model")));
}

bool PanelParameters::sectionsAvailable() const { return getParameterValue ("model") > 0.5f; }

bool PanelParameters::isSectionOff (int section) const
{
    if (section < 0 || ! sectionsAvailable())
        return false;
    const auto& id = kr417::sectionTable[static_cast<std::size_t> (section)].parameterId;
    // A section without a parameter in the tree counts as off.
    return parameters.getRawParameterValue (id) == nullptr || getParameterValue (id) < 0.5f;
}

bool PanelParameters::isFaderActive (int fader) const
{
    const auto index = static_cast<std::size_t> (fader);
    // A fader with a Bassboy parameter of its own skips the section gate.
    if (kr417::faderUsesBassboyParameter (currentModel(), index))
        return true;
    return ! isSectionOff (kr417::faderTable[index].gate);
}

juce::String PanelParameters::faderParameterId (int fader) const
{
    const auto index = static_cast<std::size_t> (fader);
    if (kr417::faderUsesBassboyParameter (currentModel(), index))
        return kr417::faderTable[index].bassboyParameterId;
    return kr417::faderTable[index].parameterId;
}

juce::String PanelParameters::faderLabel (int fader) const
{
    const auto index = static_cast<std::size_t> (fader);
    if (kr417::faderUsesBassboyParameter (currentModel(), index))
        return kr417::faderTable[index].bassboyLabel;
    return kr417::faderTable[index].label;
}
