/*
 * Checks how pattern edits made on the message thread interact with a randomize that waits for the
 * next audio block, and what the edit history then records. played() reads the patterns the engine
 * holds, while currentPatternBlob() is what the processor reports; comparing both after a render
 * shows whether the message thread's change reached the block. Each case renders once first, so a
 * block has run before anything is queued.
 */
#include "support/EngineInternals.h"
#include "support/ProcessorHarness.h"
#include "support/WholePattern.h"

#include "core/TreeParameters.h"
#include "sequencer/StepEdit.h"

#include <gtest/gtest.h>

#include <functional>

// RANDOMIZE only posts a request that the next block carries out. Whatever the message thread
// does to the patterns before that block (an undo, an edit, a load) must decide what plays, and
// the history must give back what played: no block runs between the actions here, as when the
// audio device is gone for a moment.
namespace
{
// Serialises the engine's patterns so that they compare byte for byte with currentPatternBlob().
PatternExchange::Blob played (KR417Processor& processor)
{
    PatternExchange::Blob blob;
    internals (processor).patterns.saveToBlob (blob);
    return blob;
}

// The step edit needs the sequencer settings from the parameter tree to switch a step.
kr417::SequencerSettings sequencerSettings (KR417Processor& processor)
{
    return ParameterHandles (TreeParameters (processor.parameterTree())).sequencer();
}

// Applies the same gate switch on step 0 to a copy of the given patterns, which gives the blob a
// real step edit should produce without touching the processor.
PatternExchange::Blob withFirstStepSwitched (const PatternExchange::Blob& blob, const kr417::SequencerSettings& settings)
{
    kr417::PatternBanks banks;
    banks.loadFromBlob (blob.data(), blob.size());
    kr417::editStep (banks, 0, kr417::StepChange::gate, settings);
    PatternExchange::Blob edited;
    banks.saveToBlob (edited);
    return edited;
}
} // namespace

TEST (PatternEdits, AnUndoBeforeTheNextBlockCallsOffTheRandomize)
{
    ProcessorHarness h;
    h.render (8);
    const auto before = h.processor.currentPatternBlob();

    h.processor.patternEdits().randomize();
    // The undo comes before any block has run the randomize, so it must undo a generation that
    // never played.
    EXPECT_EQ (h.processor.editHistory().undo(), "RANDOMIZE");
    h.render (8);
    EXPECT_EQ (played (h.processor), before) << "the undo's patterns play, not a generation asked for before it";

    EXPECT_EQ (h.processor.editHistory().redo(), "RANDOMIZE");
    h.render (8);
    EXPECT_EQ (played (h.processor), before) << "the redo gives back what played when the undo came";

    // A randomize that a block carried out is undone and redone as always.
    h.processor.patternEdits().randomize();
    h.render (8);
    const auto generated = played (h.processor);
    // The generation must have changed something, or the undo and redo checks below would prove
    // nothing.
    ASSERT_NE (generated, before);
    h.processor.editHistory().undo();
    h.render (8);
    EXPECT_EQ (played (h.processor), before);
    h.processor.editHistory().redo();
    h.render (8);
    EXPECT_EQ (played (h.processor), generated);
}

TEST (PatternEdits, AChangeBeforeTheNextBlockDecidesWhatPlays)
{
    struct Case
    {
        const char* action;
        // Does the action on a processor with a randomize pending; returns the patterns it made.
        std::function<PatternExchange::Blob (KR417Processor&, const PatternExchange::Blob&)> act;
        // Whether the action adds a history entry; a load through applyState adds none.
        bool recordsEntry;
    };
    const Case cases[] = {
        { "step edit",
          [] (KR417Processor& processor, const PatternExchange::Blob& before)
          {
              const auto settings = sequencerSettings (processor);
              EXPECT_TRUE (processor.patternEdits().edit ("STEP 1", [&settings] (kr417::PatternBanks& banks)
                                                          { return kr417::editStep (banks, 0, kr417::StepChange::gate, settings); }));
              return withFirstStepSwitched (before, settings);
          },
          true },
        { "paste",
          [] (KR417Processor& processor, const PatternExchange::Blob&)
          {
              const auto pasted = wholePatternAtOctave (1);
              processor.patternEdits().edit ("PASTE", [&pasted] (kr417::PatternBanks& banks)
                                             { return banks.loadFromBlob (pasted.data(), pasted.size()); });
              return pasted;
          },
          true },
        { "load",
          [] (KR417Processor& processor, const PatternExchange::Blob&)
          {
              // A second processor builds a state holding the octave -1 pattern, so applying its
              // XML is a full load.
              KR417Processor other;
              other.replacePatterns (wholePatternAtOctave (-1));
              processor.applyState (*other.createStateXml());
              return wholePatternAtOctave (-1);
          },
          false },
    };

    for (const auto& c : cases)
    {
        ProcessorHarness h;
        h.render (8);
        const auto before = h.processor.currentPatternBlob();

        h.processor.patternEdits().randomize();
        // The action runs while the randomize is still pending; the render after it must play the
        // action's patterns, not a generated set.
        const auto made = c.act (h.processor, before);
        h.render (8);
        EXPECT_EQ (played (h.processor), made) << c.action;
        EXPECT_EQ (h.processor.currentPatternBlob(), made) << c.action;

        if (c.recordsEntry)
        {
            // The undo names the entry just made, and since no generation ever ran, undoing it
            // must bring back the patterns from before the randomize.
            EXPECT_EQ (h.processor.editHistory().undo(), c.action == std::string ("paste") ? "PASTE" : "STEP 1");
            h.render (8);
            EXPECT_EQ (played (h.processor), before) << c.action << ": the entry holds what played before it";
        }
    }
}

TEST (PatternEdits, AnEditThatChangesNothingRecordsAndHandsOverNothing)
{
    ProcessorHarness h;
    h.render (8);
    const auto entries = h.processor.editHistory().entryCount();
    // A callback that returns false has changed nothing, so edit() returns false and the history
    // keeps its entry count.
    EXPECT_FALSE (h.processor.patternEdits().edit ("STEP 1", [] (kr417::PatternBanks&) { return false; }));
    EXPECT_EQ (h.processor.editHistory().entryCount(), entries);
}
