#include "sequencer/PatternMidiExport.h"

#include "sequencer/PatternMidiFile.h"
#include "state/CheckedFileWriter.h"

namespace kr417
{

juce::File patternMidiDragFile()
{
    // The framework takes TMPDIR as it stands: an empty one would put the file in "/", a
    // missing one would fail every drag. Like the C library, fall back to the system's folder.
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    if (! folder.isDirectory())
        folder = juce::File ("/tmp");
    return folder.getChildFile ("kr417_pattern.mid");
}

juce::MemoryBlock patternMidiBytes (const PatternNoteList& notes)
{
    return patternMidiFileBytes (makePatternMidiFile (notes));
}

juce::Result exportPatternMidi (const PatternNoteList& notes, const juce::File& destination)
{
    // An empty folder in the way holds nothing to lose; a file there stays whole until the new
    // one is complete.
    if (destination.isDirectory())
        destination.deleteFile();
    const auto bytes = patternMidiBytes (notes);
    return CheckedFileWriter::writeFile (destination, bytes.getData(), bytes.getSize());
}

juce::Result writePatternMidiDragFile (const PatternNoteList& notes, const juce::File& file)
{
    const auto bytes = patternMidiBytes (notes);
    return CheckedFileWriter::writeFile (file, bytes.getData(), bytes.getSize(), nullptr,
                                         CheckedFileWriter::Existing::replaceEntry);
}

} // namespace kr417
