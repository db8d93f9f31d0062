#include "FuzzProcessor.h"
#include "FuzzTargets.h"

#include <algorithm>
#include <climits>

namespace kr417fuzz
{
// The bytes as a host hands them to setStateInformation; whatever loads must read back and play.
void stateBlob (const std::uint8_t* data, std::size_t size)
{
    auto& fuzz = restoredSharedProcessor();
    fuzz.processor.setStateInformation (data, static_cast<int> (std::min<std::size_t> (size, INT_MAX)));
    checkStateReadsBack (fuzz.processor);

    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 45, static_cast<juce::uint8> (110)), 0);
    fuzz.playBlock (256, note);
}
} // namespace kr417fuzz
