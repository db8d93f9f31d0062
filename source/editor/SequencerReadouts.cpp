/*
 * Turns a raw sequencer value into its LCD text, dropping the fraction first (7.8 reads "7" or
 * "7%").
 */
#include "editor/SequencerReadouts.h"

#include "editor/PanelNames.h"

namespace kr417
{
juce::String readoutText (ReadoutFormat format, float rawValue)
{
    const int truncated = static_cast<int> (rawValue);
    switch (format)
    {
        case ReadoutFormat::number:
            return juce::String (truncated);
        case ReadoutFormat::percent:
            return juce::String (truncated) + "%";
        case ReadoutFormat::division:
            // Out-of-range values read as the nearest end name: 20 shows divisionNames[14], -3
            // shows divisionNames[0].
            return divisionNames[static_cast<std::size_t> (juce::jlimit (0, 14, truncated))];
        case ReadoutFormat::key:
            return keyNames[static_cast<std::size_t> (juce::jlimit (0, 11, truncated))];
    }
    return {};
}
} // namespace kr417
