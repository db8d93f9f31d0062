#pragma once

#include "sequencer/PatternBanks.h"

// The next pattern regeneration, worked out ahead on a copy, one part per block, so that a
// request costs a copy instead of all of the generator's draws inside one block. It hands over
// exactly what generatePatterns would make of the live patterns at the request, in the block of
// the request: it is used only while the live patterns, engine included, are still the ones it
// started from, and otherwise the work is done whole, as it always was.
class PreparedRegeneration
{
public:
    static constexpr float probability = 0.25f;

    // The live patterns were replaced: what is prepared is stale.
    void restart() noexcept { nextPart = notStarted; }

    // Audio thread, once per block: the next piece of the work, if any is left.
    void advance (const kr417::PatternBanks& live) noexcept
    {
        if (nextPart == notStarted)
            startFrom (live);
        else if (nextPart < kr417::PatternBanks::generationParts)
            prepared.generatePart (nextPart++, probability);
    }

    // Audio thread: regenerates the live patterns, finishing what is prepared if need be.
    void regenerate (kr417::PatternBanks& live) noexcept
    {
        if (nextPart == notStarted || ! sameContent (origin, live))
            startFrom (live);
        while (nextPart < kr417::PatternBanks::generationParts)
            prepared.generatePart (nextPart++, probability);
        live = prepared;
        restart();
    }

private:
    static constexpr int notStarted = -1;

    void startFrom (const kr417::PatternBanks& live) noexcept
    {
        origin = live;
        prepared = live;
        nextPart = 0;
    }

    static bool sameContent (const kr417::PatternBanks& a, const kr417::PatternBanks& b) noexcept
    {
        return a.notes == b.notes && a.octaves == b.octaves && a.gates == b.gates && a.accents == b.accents
            && a.slides == b.slides && a.densityGates == b.densityGates && a.densityAccents == b.densityAccents
            && a.densitySlides == b.densitySlides && a.ownRhythm == b.ownRhythm && a.rng == b.rng;
    }

    kr417::PatternBanks origin, prepared;
    int nextPart = notStarted;
};
