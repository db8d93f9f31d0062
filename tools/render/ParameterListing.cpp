/*
 * Builds a fixed-width table of a processor's ranged parameters, one row each. The default and
 * current values are shown through valueText, and the accepted values come from
 * describeAcceptedValues. Parameters that are not ranged are skipped.
 */
#include "ParameterListing.h"

#include "ParameterAssignment.h"

namespace
{
juce::String valueText (const juce::RangedAudioParameter& parameter, float normalised)
{
    const float plain = parameter.convertFrom0to1 (normalised);
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return choice->choices[static_cast<int> (plain)];
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return plain > 0.5f ? "on" : "off";
    return parameter.getText (normalised, 0); // the text hosts show
}
} // namespace

juce::String listParameters (const juce::AudioProcessor& processor)
{
    juce::String text;
    // The column widths of 12, 20, 10 and 10 only pad: a longer id or name pushes the rest of its
    // row to the right rather than being cut.
    text << juce::String ("id").paddedRight (' ', 12) << juce::String ("name").paddedRight (' ', 20)
         << juce::String ("default").paddedRight (' ', 10) << juce::String ("start-up").paddedRight (' ', 10)
         << "values\n";

    for (const auto* base : processor.getParameters())
    {
        const auto* parameter = dynamic_cast<const juce::RangedAudioParameter*> (base);
        if (parameter == nullptr)
            continue;
        text << parameter->getParameterID().paddedRight (' ', 12) << parameter->getName (64).paddedRight (' ', 20)
             << valueText (*parameter, parameter->getDefaultValue()).paddedRight (' ', 10)
             << valueText (*parameter, parameter->getValue()).paddedRight (' ', 10)
             << describeAcceptedValues (*parameter) << "\n";
    }
    return text;
}
