/*
 * Exports the processor's current pattern to a MIDI file for each of three sources, every division
 * and every length from 1 to 16 steps. Each file is read back through midicsv and its note events
 * are paired, 3 × 15 × 16 = 720 exports in all. A case fails when fewer notes pair than were
 * exported or any fault is found. Failures are gathered rather than asserted one by one, so a
 * single run lists every bad case.
 */
#include "MidiCsvNotes.h"
#include "support/ProcessorHarness.h"

#include "state/PatternMidiExport.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

namespace
{
// Indexed by the seq_div value, 0 to 14, matching the fifteen divisions the loop below walks
// through.
const char* const divisionNames[] { "1/32t", "1/32", "1/16t", "1/16", "1/8t", "1/8", "1/4t", "3/16",
                                    "1/4",   "5/16", "1/2t", "3/8",  "1/2",  "3/4", "1/1" };

struct Source
{
    const char* what;
    bool everyStepTied; // played steps, all one pitch and each slid into; else the stored pattern
    // The seq_mode value set before that source's divisions are walked.
    float mode;
};
} // namespace

// Ties into the same pitch in triplet divisions used to end a hair after the next note's start,
// so a reader paired the wrong events: zero-length notes and stray note-offs.
TEST (ExportedTies, EveryNoteOnHasALaterNoteOffInEveryDivisionAndLength)
{
    const Source sources[] {
        { "every step tied into one pitch", true, 9.0f },
        { "start-up sound", false, 9.0f },
        { "start-up sound, seq_mode 12", false, 12.0f },
    };

    ProcessorHarness h; // holds the start-up sound "303 Subtle Acc"
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kr417-ties-test", "", false);
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("pattern.mid");

    juce::StringArray badCases;
    for (const auto& source : sources)
    {
        h.set ("seq_mode", source.mode);
        // The tied source puts note 36, slid and gated, on every step; the other sources blank the
        // note, slide and gate of every step.
        for (auto& step : internals (h.processor).stepDisplay)
        {
            step.note = source.everyStepTied ? 36 : -1;
            step.accent = 0;
            step.slide = source.everyStepTied ? 1 : 0;
            step.gate = source.everyStepTied ? 1 : 0;
        }

        for (int division = 0; division < 15; ++division)
        {
            for (int length = 1; length <= 16; ++length)
            {
                h.set ("seq_div", static_cast<float> (division));
                h.set ("seq_length", static_cast<float> (length));
                const auto notes = h.processor.currentPatternNotes();
                ASSERT_TRUE (kr417::exportPatternMidi (notes, file));

                const auto pairing = midicsv::pairNotes (midicsv::csvOf (file));
                // When there are no faults, faults[0] gives an empty string, so the message still
                // builds.
                if (pairing.notes != notes.count || ! pairing.faults.isEmpty())
                    badCases.add (juce::String (source.what) + ", " + divisionNames[division] + ", "
                                  + juce::String (length) + " steps: " + juce::String (pairing.notes) + " of "
                                  + juce::String (notes.count) + " notes paired, " + juce::String (pairing.faults.size())
                                  + " faults, the first: " + pairing.faults[0]);
            }
        }
    }
    // Removed only after all exports are done, since every case reuses the one file.
    folder.deleteRecursively();

    EXPECT_TRUE (badCases.isEmpty()) << badCases.size() << " exports read back wrongly:\n"
                                     << badCases.joinIntoString ("\n");
}
