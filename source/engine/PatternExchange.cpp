/*
 * Passes pattern sets between loading or saving threads and the audio thread through two triple
 * buffers, each set stamped with a load number. replace posts a load and counts it;
 * applyReplacement swaps it in and republishes; current keeps a published set only if it is not
 * older than the newest load.
 */
#include "engine/PatternExchange.h"

PatternExchange::PatternExchange (const kr417::PatternBanks& initial)
{
    initial.saveToBlob (latest);
}

void PatternExchange::replace (const Blob& blob)
{
    std::lock_guard<std::mutex> guard (lock);
    latest = blob;
    incoming.blob = blob;
    // For example, after two loads lastLoadNumber is 2, and a set published after applying load 1
    // carries 1, so current ignores it.
    incoming.loadNumber = ++lastLoadNumber;
    toAudio.write (incoming);
}

PatternExchange::Blob PatternExchange::current()
{
    std::lock_guard<std::mutex> guard (lock);
    // A set published before the last load was swapped in is older than that load.
    if (fromAudio.read (incoming) && incoming.loadNumber >= lastLoadNumber)
        latest = incoming.blob;
    return latest;
}

bool PatternExchange::applyReplacement (kr417::PatternBanks& live) noexcept
{
    if (! toAudio.read (outgoing))
        return false;
    live.loadFromBlob (outgoing.blob.data(), outgoing.blob.size());
    appliedLoadNumber = outgoing.loadNumber;
    publish (live);
    return true;
}

void PatternExchange::publish (const kr417::PatternBanks& live) noexcept
{
    live.saveToBlob (outgoing.blob);
    outgoing.loadNumber = appliedLoadNumber;
    fromAudio.write (outgoing);
}
