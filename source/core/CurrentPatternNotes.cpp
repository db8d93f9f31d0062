#include "core/KR417Processor.h"

kr417::PatternNoteList KR417Processor::currentPatternNotes()
{
    const auto blob = currentPatternBlob();
    kr417::PatternBanks banks;
    banks.loadFromBlob (blob.data(), blob.size());

    std::array<kr417::PlayedStep, kr417::PatternBanks::numSteps> played {};
    for (size_t step = 0; step < played.size(); ++step)
    {
        const auto& display = stepDisplay[step];
        played[step] = { display.note.load(), display.accent.load(), display.slide.load(), display.gate.load() };
    }

    return kr417::buildPatternNoteList (banks, played, params.sequencer());
}
