#pragma once

#include "engine/TripleBuffer.h"
#include "sequencer/PatternBanks.h"

#include <cstdint>
#include <mutex>

// Hands stored patterns between the audio thread, which plays and regenerates them, and the
// threads that load or save them. The audio thread never waits and never sees a half-loaded
// pattern: a load is posted whole and swapped in at the start of the next block. Savers read
// the last whole set the audio thread published, or the last load when that is newer.
class PatternExchange
{
public:
    using Blob = kr417::PatternBanks::Blob;

    explicit PatternExchange (const kr417::PatternBanks& initial);

    // Any thread but the audio thread.
    void replace (const Blob& blob);
    Blob current();

    // Audio thread, at the start of a block: swaps in the newest posted load. Returns true if
    // it did.
    bool applyReplacement (kr417::PatternBanks& live) noexcept;
    // Audio thread, after the patterns changed.
    void publish (const kr417::PatternBanks& live) noexcept;

private:
    struct Stamped
    {
        Blob blob {};
        uint64_t loadNumber = 0; // the last load this set contains
    };

    TripleBuffer<Stamped> toAudio, fromAudio;

    // audio thread only
    uint64_t appliedLoadNumber = 0;
    Stamped outgoing;

    // the other threads, under the lock
    std::mutex lock;
    uint64_t lastLoadNumber = 0;
    Blob latest {};
    Stamped incoming;
};
