#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <map>
#include <utility>

// Reads a MIDI file back through midicsv, an independent reader, and pairs its note events the
// way a receiving application does: by channel and pitch, in file order.
namespace midicsv
{

struct Pairing
{
    int notes = 0;        // note-ons that found their note-off
    juce::StringArray faults;
};

inline juce::String csvOf (const juce::File& file)
{
    juce::ChildProcess process;
    if (! process.start (juce::StringArray { "midicsv", file.getFullPathName() }, juce::ChildProcess::wantStdOut))
    {
        ADD_FAILURE() << "could not run midicsv (the Debian package midicsv; ./kr417 test installs it)";
        return {};
    }
    const auto csv = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    EXPECT_EQ (process.getExitCode(), 0u) << csv;
    return csv;
}

// Every note-on must be followed by a later note-off of its pitch before the pitch starts
// again, and every note-off must end a sounding note.
inline Pairing pairNotes (const juce::String& csv)
{
    Pairing result;
    std::map<std::pair<int, int>, long> sounding; // (channel, pitch) -> start tick

    for (const auto& line : juce::StringArray::fromLines (csv))
    {
        juce::StringArray fields;
        fields.addTokens (line, ",", "\"");
        fields.trim();
        if (fields.size() < 6 || (fields[2] != "Note_on_c" && fields[2] != "Note_off_c"))
            continue;

        const long tick = fields[1].getLargeIntValue();
        const std::pair<int, int> key { fields[3].getIntValue(), fields[4].getIntValue() };
        const bool on = fields[2] == "Note_on_c" && fields[5].getIntValue() > 0;
        const auto open = sounding.find (key);

        if (on)
        {
            if (open != sounding.end())
                result.faults.add ("note-on of " + juce::String (key.second) + " at " + juce::String (tick)
                                   + " while the note from " + juce::String (open->second) + " still sounds");
            sounding[key] = tick;
        }
        else if (open == sounding.end())
            result.faults.add ("stray note-off of " + juce::String (key.second) + " at " + juce::String (tick));
        else
        {
            if (tick <= open->second)
                result.faults.add ("zero-length note " + juce::String (key.second) + " at " + juce::String (tick));
            ++result.notes;
            sounding.erase (open);
        }
    }

    for (const auto& [key, start] : sounding)
        result.faults.add ("note-on of " + juce::String (key.second) + " at " + juce::String (start) + " never ends");
    return result;
}

} // namespace midicsv
