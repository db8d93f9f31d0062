#include "sequencer/PatternMidiExport.h"

#include "core/KR417Processor.h"
#include "sequencer/PatternMidiFile.h"

namespace kr417
{

PatternNoteList currentPatternNotes (KR417Processor& processor)
{
    const auto blob = processor.currentPatternBlob();
    PatternBanks banks;
    banks.loadFromBlob (blob.data(), blob.size());

    std::array<PlayedStep, PatternBanks::numSteps> played {};
    for (size_t step = 0; step < played.size(); ++step)
    {
        const auto& display = processor.stepDisplay[step];
        played[step] = { display.note.load(), display.accent.load(), display.slide.load(), display.gate.load() };
    }

    const auto settings = ParameterHandles (processor.parameters).sequencer();
    return buildPatternNoteList (banks, played, settings);
}

juce::File patternMidiDragFile()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kr417_pattern.mid");
}

bool exportPatternMidi (KR417Processor& processor, const juce::File& destination)
{
    return writePatternMidiFile (makePatternMidiFile (currentPatternNotes (processor)), destination);
}

} // namespace kr417
