/*
 * Builds a one-track standard MIDI file from a pattern's note list and turns it into bytes.
 * makePatternMidiFile gives each note a note-on and a note-off at its start and end ticks, and
 * patternMidiFileBytes serialises the finished file.
 */
#include "sequencer/PatternMidiFile.h"

namespace kr417
{

namespace
{
    constexpr int exportChannel = 1;
} // namespace

juce::MidiFile makePatternMidiFile (const PatternNoteList& notes)
{
    juce::MidiMessageSequence track;

    for (int i = 0; i < notes.count; ++i)
    {
        const auto& note = notes.notes[static_cast<size_t> (i)];
        track.addEvent (juce::MidiMessage::noteOn (exportChannel, note.pitch, static_cast<juce::uint8> (note.velocity))
                            .withTimeStamp (note.startTick));
        track.addEvent (juce::MidiMessage::noteOff (exportChannel, note.pitch, static_cast<juce::uint8> (0))
                            .withTimeStamp (note.endTick));
    }
    // Pairs each note-on with its note-off before the sequence is copied in as the file's only
    // track.
    track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (exportTicksPerQuarter);
    file.addTrack (track);
    return file;
}

juce::MemoryBlock patternMidiFileBytes (const juce::MidiFile& file)
{
    juce::MemoryOutputStream bytes;
    file.writeTo (bytes, 1);
    return bytes.getMemoryBlock();
}

} // namespace kr417
