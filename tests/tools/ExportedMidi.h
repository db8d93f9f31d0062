#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// A note of an exported pattern file, as a receiving application pairs note-on and note-off.
struct FileNote
{
    int pitch;
    int velocity;
    int startTick;
    int endTick;

    bool operator== (const FileNote& other) const
    {
        return pitch == other.pitch && velocity == other.velocity && startTick == other.startTick
            && endTick == other.endTick;
    }
};

inline std::ostream& operator<< (std::ostream& out, const FileNote& n)
{
    return out << "{" << n.pitch << ", " << n.velocity << ", " << n.startTick << ", " << n.endTick << "}";
}

// The notes of a pattern file, after checking that it is the plain kind the export promises:
// format 1, one track, 960 ticks per quarter, nothing but notes on channel 1 (note-offs with
// velocity 0) and the end of the track.
inline std::vector<FileNote> readExportedNotes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    const std::vector<juce::uint8> header (b, b + std::min<size_t> (14, bytes.getSize()));
    EXPECT_EQ (header, (std::vector<juce::uint8> { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x03, 0xC0 }));

    juce::MemoryInputStream stream (bytes, false);
    juce::MidiFile midi;
    EXPECT_TRUE (midi.readFrom (stream));
    EXPECT_EQ (midi.getTimeFormat(), 960);

    std::vector<FileNote> notes;
    if (midi.getNumTracks() != 1)
    {
        ADD_FAILURE() << "expected one track, found " << midi.getNumTracks();
        return notes;
    }

    juce::MidiMessageSequence track (*midi.getTrack (0));
    track.updateMatchedPairs();
    for (int i = 0; i < track.getNumEvents(); ++i)
    {
        const auto& message = track.getEventPointer (i)->message;
        if (message.isEndOfTrackMetaEvent())
            continue;
        EXPECT_TRUE (message.isNoteOnOrOff()) << "unexpected event " << message.getDescription();
        EXPECT_EQ (message.getChannel(), 1);
        if (message.isNoteOff())
        {
            EXPECT_EQ (message.getVelocity(), 0);
        }
        else if (message.isNoteOn())
            notes.push_back ({ message.getNoteNumber(), message.getVelocity(), juce::roundToInt (message.getTimeStamp()),
                               juce::roundToInt (track.getTimeOfMatchingKeyUp (i)) });
    }
    return notes;
}
