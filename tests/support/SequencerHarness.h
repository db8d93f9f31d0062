#pragma once

#include "ProcessorHarness.h"
#include "support/EngineInternals.h"

// A processor with the sequencer on over a known pattern: bank 2 ("seq_mode" 1) with its own
// rhythm, sixteenths, gate 80, in C; every step a root note that sounds, unaccented and not slid,
// unless the test changes it.
struct SequencerHarness : ProcessorHarness
{
    static constexpr int playedBank = 2;
    kr417::PatternBanks banks;

    explicit SequencerHarness (double rate = 48000.0, int maxBlock = 512) : ProcessorHarness (rate, maxBlock)
    {
        banks.ownRhythm[playedBank] = true;
        for (int step = 0; step < 16; ++step)
            banks.gates[kr417::PatternBanks::index (playedBank, step)] = 1;
        set ("seq_on", 1.0f);
        set ("seq_mode", 1.0f);
        set ("seq_div", 3.0f); // 1/16
        set ("seq_gate", 80.0f);
        set ("seq_length", 16.0f);
        set ("seq_key", 0.0f);
    }

    void setStep (int step, int gate, bool slide = false)
    {
        banks.gates[kr417::PatternBanks::index (playedBank, step)] = gate;
        banks.slides[kr417::PatternBanks::index (playedBank, step)] = slide ? 1 : 0;
    }

    void installPatterns()
    {
        kr417::PatternBanks::Blob blob;
        banks.saveToBlob (blob);
        processor.replacePatterns (blob);
    }

    // A host that gives the position in quarter notes with every block.
    void play (double bpm = 120.0, double ppq = 0.0)
    {
        installPatterns();
        startTransport (bpm, ppq);
    }

    // A host that reports as JUCE's LV2 wrapper does: only changes, and no quarter notes; with
    // no tempo, as under JACK without a timebase master, not even a bar.
    void playReportingOnlyChanges (std::optional<double> bpm, std::int64_t fromSample = 0)
    {
        installPatterns();
        transport.reportsOnlyChanges = true;
        transport.bpm = bpm;
        transport.change (true, fromSample);
    }

    bool voiceHeld() const { return internals (processor).voices[0].active; }
};
