#include "sequencer/PatternMidiExport.h"

#include "core/KR417Processor.h"
#include "sequencer/PatternMidiFile.h"
#include "state/CheckedFileWriter.h"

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

juce::MemoryBlock currentPatternMidiBytes (KR417Processor& processor)
{
    return patternMidiFileBytes (makePatternMidiFile (currentPatternNotes (processor)));
}

juce::Result exportPatternMidi (KR417Processor& processor, const juce::File& destination)
{
    // An empty folder in the way holds nothing to lose; a file there stays whole until the new
    // one is complete.
    if (destination.isDirectory())
        destination.deleteFile();
    const auto bytes = currentPatternMidiBytes (processor);
    return CheckedFileWriter::writeFile (destination, bytes.getData(), bytes.getSize());
}

} // namespace kr417
