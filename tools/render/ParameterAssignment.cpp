/*
 * Turns "id=value" text from --set into a parameter change. The assignment is split at its first
 * "=", the parameter is looked up by its id, and plainValue picks a parser by the parameter's
 * dynamic type: choice, bool, int, or any other ranged parameter. Each parser returns nothing for
 * text it cannot accept, and the failure message then quotes describeAcceptedValues, the same
 * wording the parameter listing prints. Only a parsed value reaches the parameter, converted to
 * the 0-to-1 form it stores.
 */
#include "ParameterAssignment.h"

#include "NumberText.h"

namespace
{
// A choice by its name (any letter case, "_" for a space: "1_oct") or by its number as preset
// files store it ("2.0").
std::optional<float> choiceValue (const juce::AudioParameterChoice& choice, const juce::String& text)
{
    // Three tries in turn: the exact name, case-sensitively; then the name with each "_" turned
    // into a space, ignoring case, so "2_oct" finds "2 Oct"; then a whole number used as an index,
    // accepted only from 0 to size - 1.
    const auto name = text.trim();
    if (const int exact = choice.choices.indexOf (name, false); exact >= 0)
        return static_cast<float> (exact);
    if (const int anyCase = choice.choices.indexOf (name.replaceCharacter ('_', ' '), true); anyCase >= 0)
        return static_cast<float> (anyCase);
    if (const auto index = parseWholeNumber (name); index && *index >= 0.0 && *index < choice.choices.size())
        return static_cast<float> (*index);
    return std::nullopt;
}

std::optional<float> switchValue (const juce::String& text)
{
    const auto word = text.trim().toLowerCase();
    if (word == "on" || word == "true")
        return 1.0f;
    if (word == "off" || word == "false")
        return 0.0f;
    // Only 0 and 1 count as switch numbers, so "2" or "0.5" give no value.
    if (const auto number = parseWholeNumber (word); number && (*number == 0.0 || *number == 1.0))
        return static_cast<float> (*number);
    return std::nullopt;
}

std::optional<float> rangedValue (const juce::NormalisableRange<float>& range, const juce::String& text, bool whole)
{
    const auto value = whole ? parseWholeNumber (text) : parseNumber (text);
    // Both ends of the range are accepted: for a range of 0 to 10, "10" is taken and "10.5" is
    // not.
    if (! value || *value < range.start || *value > range.end)
        return std::nullopt;
    return static_cast<float> (*value);
}

std::optional<float> plainValue (const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return choiceValue (*choice, text);
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return switchValue (text);
    // An integer parameter takes only whole numbers; any other parameter that is neither a choice
    // nor a switch takes any number within its range.
    const bool whole = dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr;
    return rangedValue (parameter.getNormalisableRange(), text, whole);
}
} // namespace

juce::String describeAcceptedValues (const juce::RangedAudioParameter& parameter)
{
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return choice->choices.joinIntoString (" | ") + " (or 0 to " + juce::String (choice->choices.size() - 1) + ")";
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return "on | off (or 1 | 0)";
    const auto& range = parameter.getNormalisableRange();
    const bool whole = dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr;
    return juce::String (whole ? "whole number " : "") + numberText (range.start) + " to " + numberText (range.end);
}

juce::Result applyParameterAssignment (juce::AudioProcessorValueTreeState& parameters, const juce::String& assignment)
{
    // For "model=2.0" the id is "model" and the text is "2.0". The text is not trimmed here; the
    // choice and switch parsers trim it themselves.
    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = assignment.fromFirstOccurrenceOf ("=", false, false);

    auto* parameter = parameters.getParameter (id);
    if (parameter == nullptr)
        return juce::Result::fail ("--set: unknown parameter " + id.quoted() + " (see --list-params)");

    const auto value = plainValue (*parameter, text);
    if (! value)
        return juce::Result::fail ("--set " + id + ": " + text.quoted() + " is not a value of " + id + "; it takes "
                                   + describeAcceptedValues (*parameter));

    // The parsed value is in the parameter's plain units, so it is converted to the 0-to-1 form
    // that setValueNotifyingHost takes.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (*value));
    return juce::Result::ok();
}
