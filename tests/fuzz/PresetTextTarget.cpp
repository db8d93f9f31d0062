#include "FuzzProcessor.h"
#include "FuzzTargets.h"

#include "state/BoundedInput.h"

namespace kr417fuzz
{
// The bytes as a preset file holds them, read as a preset file is read, then applied.
void presetText (const std::uint8_t* data, std::size_t size)
{
    auto& fuzz = restoredSharedProcessor();
    const auto state = BoundedInput::parseXmlBytes (data, size);
    if (state == nullptr)
        return;

    fuzz.processor.applyState (*state);
    checkStateReadsBack (fuzz.processor);

    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 45, static_cast<juce::uint8> (110)), 0);
    fuzz.playBlock (256, note);
}
} // namespace kr417fuzz
