#include "sequencer/PatternMidiExport.h"

#include "sequencer/PatternMidiFile.h"

namespace kr417
{

juce::File patternMidiDragFile()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kr417_pattern.mid");
}

bool exportPatternMidi (const PatternNoteList& notes, const juce::File& destination)
{
    return writePatternMidiFile (makePatternMidiFile (notes), destination);
}

} // namespace kr417
