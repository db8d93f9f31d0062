#pragma once

#include "ExportedMidi.h"
#include "sequencer/BankFixtures.h"

#include <utility>
#include <vector>

// A pattern whose export is known by hand: bank 5 (mode 3) plays its own rhythm, with an
// accented root, a note slid into its successor, and a last step tied round into step 0; in D
// major, sixteenths, gate 35 %.
namespace patternfixture
{

inline kr417::PatternBanks::Blob patterns()
{
    kr417::PatternBanks banks;
    kr417::test::setOwnStep (banks, 5, 0, { 0, 0, 1, 1, 1 });
    kr417::test::setOwnStep (banks, 5, 1, { 3, 0, 0, 0, 1 });
    kr417::test::setOwnStep (banks, 5, 4, { 4, 1, 2, 0, 0 });
    kr417::test::setOwnStep (banks, 5, 5, { 7, 0, 1, 0, 1 });
    kr417::test::setOwnStep (banks, 5, 15, { 11, 2, 1, 0, 0 });
    return kr417::test::blobOf (banks);
}

inline const std::vector<std::pair<const char*, float>> settings {
    { "seq_mode", 3.0f }, { "seq_length", 16.0f }, { "seq_div", 3.0f }, // 1/16: 240 ticks a step
    { "seq_gate", 35.0f }, { "seq_key", 2.0f }, { "seq_minor", 0.0f },
};

inline std::vector<FileNote> expectedNotes()
{
    return {
        { 38, 118, 0, 84 },     // D2, accented, 0.35 of a step
        { 54, 92, 960, 1205 },  // slid into the next: 1.02 steps
        { 45, 92, 1200, 1284 },
        { 73, 92, 3600, 3830 }, // tied into step 0, cut 0.01 quarter before the end
    };
}

} // namespace patternfixture
