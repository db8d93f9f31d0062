/*
 * Rebuilds the current pattern's note list from its blob, the engine's played steps and its
 * sequencer settings.
 */
#include "core/KR417Processor.h"

kr417::PatternNoteList KR417Processor::currentPatternNotes()
{
    const auto blob = currentPatternBlob();
    kr417::PatternBanks banks;
    banks.loadFromBlob (blob.data(), blob.size());
    return kr417::buildPatternNoteList (banks, engine.feed().playedSteps(), engine.sequencerSettings());
}
