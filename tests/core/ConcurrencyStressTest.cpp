#include "core/KR417Processor.h"
#include "editor/KR417Editor.h"
#include "state/PatternMidiExport.h"
#include "sequencer/StepEdit.h"
#include "state/FactoryArchive.h"
#include "state/PresetLibrary.h"
#include "state/TemporaryHome.h"
#include "support/AllocationCounter.h"
#include "support/FakePlayHead.h"
#include "support/LockCounter.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// The audio thread plays blocks of varying size with the host transport running, so the
// sequencer steps through the patterns, while the message thread does at random everything a
// user and a host do there: loads states and presets, saves, regenerates patterns, changes
// programs by number and by MIDI, exports the pattern as MIDI, paints and reopens the editor.
// Run under ThreadSanitizer (gtest filter ConcurrencyStress.*) it shows the races; in every
// build it checks that the audio thread only ever plays whole pattern sets, and that, once
// every path has run once, it neither allocates nor takes a lock.
//
// KR417_STRESS_SECONDS and KR417_STRESS_SEED override the run's length and its random seed; the
// seed is printed, so a failing sequence of actions can be replayed (timing still varies).
namespace
{
using Blob = PatternExchange::Blob;

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr double defaultSeconds = 2.0; // everything runs several times slower
#else
constexpr double defaultSeconds = 3.0;
#endif
constexpr std::uint32_t defaultSeed = 417;
constexpr double sampleRate = 48000.0;
constexpr int maxBlockSize = 4096;
constexpr int blocksBeforeCounting = 64; // and one pass over every message-thread action

double stressSeconds()
{
    const char* text = std::getenv ("KR417_STRESS_SECONDS");
    return text != nullptr ? juce::String (text).getDoubleValue() : defaultSeconds;
}

std::uint32_t stressSeed()
{
    const char* text = std::getenv ("KR417_STRESS_SEED");
    return text != nullptr ? static_cast<std::uint32_t> (juce::String (text).getLargeIntValue()) : defaultSeed;
}

std::optional<Blob> banksOf (const juce::XmlElement& state)
{
    juce::MemoryOutputStream decoded;
    if (! juce::Base64::convertFromBase64 (decoded, state.getStringAttribute ("banks"))
        || decoded.getDataSize() != kr417::PatternBanks::blobSize)
        return std::nullopt;
    Blob blob {};
    std::memcpy (blob.data(), decoded.getData(), blob.size());
    return blob;
}

std::optional<Blob> banksOf (const juce::MemoryBlock& hostState)
{
    const auto state = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    return state != nullptr ? banksOf (*state) : std::nullopt;
}

// Every whole set of patterns the run may load, and those the audio thread generated. Filled
// before the threads start, then by the audio thread alone, within the room reserved up front.
class WholePatterns
{
public:
    WholePatterns() { sets.reserve (capacity); }

    bool contains (const Blob& blob) const
    {
        for (const auto& set : sets)
            if (set == blob)
                return true;
        return false;
    }

    // False when the room is used up.
    bool add (const Blob& blob)
    {
        if (contains (blob))
            return true;
        if (sets.size() == capacity)
            return false;
        sets.push_back (blob);
        return true;
    }

private:
    static constexpr size_t capacity = 4096;
    std::vector<Blob> sets;
};

// The sets the message thread's step edits and pastes hand over, announced before the hand-over:
// one writer (the message thread), one reader (the audio thread), room reserved up front.
class AnnouncedPatterns
{
public:
    AnnouncedPatterns() { sets.resize (capacity); }

    // Message thread. False when the room is used up (the edit is then left out).
    bool announce (const Blob& blob)
    {
        const auto n = count.load (std::memory_order_relaxed);
        if (n == capacity)
            return false;
        sets[n] = blob;
        count.store (n + 1, std::memory_order_release);
        return true;
    }

    // Audio thread.
    bool contains (const Blob& blob) const
    {
        const auto n = count.load (std::memory_order_acquire);
        for (size_t i = 0; i < n; ++i)
            if (sets[i] == blob)
                return true;
        return false;
    }

private:
    static constexpr size_t capacity = 4096;
    std::vector<Blob> sets;
    std::atomic<size_t> count { 0 };
};

enum class Action
{
    loadState,
    loadSavedState,
    saveState,
    stepPreset,
    loadPresetFile,
    savePreset,
    regenerate,
    regenerateByParameter,
    programByNumber,
    programByMidi,
    loadPendingProgram,
    runMessageLoop,
    exportMidi,
    paintEditor,
    reopenEditor,
    playKeyboard,
    editStep,
    pastePattern,
    undoEdit,
    redoEdit,
    count
};

constexpr int actionCount = static_cast<int> (Action::count);

const char* nameOf (Action action)
{
    static constexpr std::array<const char*, actionCount> names {
        "load state",       "load saved state",    "save state",      "step preset",     "load preset file",
        "save preset",      "regenerate",          "regenerate by parameter", "program by number",
        "program by MIDI",  "load pending program", "run message loop", "export MIDI",    "paint editor",
        "reopen editor",    "play keyboard",       "edit step",       "paste pattern",   "undo",
        "redo"
    };
    return names[static_cast<size_t> (action)];
}

// How often each action is picked: the cheap ones that touch shared state most.
constexpr std::array<int, actionCount> actionWeights { 3, 2, 3, 2, 2, 1, 2, 1, 2, 2, 1, 2, 2, 3, 1, 2, 3, 1, 2, 1 };

struct Report
{
    std::uint32_t seed = 0;
    double seconds = 0;
    std::array<int, actionCount> actions {};
    int programChanges = 0; // programs loaded by number or MIDI

    long blocks = 0, countedBlocks = 0, stepsPlayed = 0;
    long allocations = 0, locks = 0;
    const char* firstLock = nullptr;
    long nonFiniteSamples = 0;

    int newPatternSets = 0, unknownPatternSets = 0;
    bool patternRoomRanOut = false;
    int savedSets = 0, tornSavedSets = 0;
};

// Counts the message thread's generation requests, so that the audio thread can tell a set it
// generated from a half-loaded one. A request made while one is pending merges with it.
class GenerationRequests
{
public:
    explicit GenerationRequests (KR417Processor& p) : processor (p) {}

    // Message thread.
    void pressRandomize()
    {
        if (! internals (processor).generateRequested.load())
        {
            ++flagRaises;
            internals (processor).generateRequested.exchange (true);
        }
    }

    // Message thread: "generate" rises, a block sees it, and it falls.
    void countRisingParameter() { ++parameterRises; }

    // Audio thread, after a block: how many generations the requests so far can have caused
    // at most. The flag is read first, so a raise counted in flagRaises but still pending is
    // subtracted; one raised after that read can only make the bound larger.
    long generationsAtMost() const
    {
        const bool pending = internals (processor).generateRequested.load();
        return flagRaises.load() - (pending ? 1 : 0) + parameterRises.load();
    }

private:
    KR417Processor& processor;
    std::atomic<long> flagRaises { 0 }, parameterRises { 0 };
};

class AudioThread
{
public:
    AudioThread (KR417Processor& p, FakePlayHead& t, WholePatterns& w, const AnnouncedPatterns& e, GenerationRequests& g,
                 std::uint32_t seed)
        : processor (p), transport (t), wholePatterns (w), edits (e), generations (g),
          random (static_cast<juce::int64> (seed) + 1)
    {
        midi.ensureSize (8192); // as a host's buffer: room for the keyboard's injected notes
        internals (processor).patterns.saveToBlob (playing);
        lastStep = internals (processor).currentStep;
    }

    void start() { thread = std::thread ([this] { run(); }); }

    void stop()
    {
        stopping = true;
        thread.join();
    }

    std::atomic<long> blocksPlayed { 0 };
    std::atomic<bool> counting { false };
    std::atomic<int> midiProgram { -1 }; // a program change for the next block's MIDI
    Report report;                       // read after stop()

private:
    int nextBlockSize()
    {
        const long block = blocksPlayed.load();
        if (block < 4)
            return std::array<int, 4> { 0, 1, maxBlockSize, 7 }[static_cast<size_t> (block)];
        switch (random.nextInt (4))
        {
            case 0: return random.nextInt (65);
            case 1: return 64 + random.nextInt (449);
            case 2: return 512 * (1 + random.nextInt (4));
            default: return random.nextInt (maxBlockSize + 1);
        }
    }

    void fillMidi (int numSamples)
    {
        midi.clear();
        if (const int program = midiProgram.exchange (-1); program >= 0)
            midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
        if (numSamples > 0 && random.nextInt (6) == 0)
        {
            const int note = 36 + random.nextInt (36);
            const int offset = random.nextInt (numSamples);
            if (random.nextBool())
                midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (1 + random.nextInt (127))), offset);
            else
                midi.addEvent (juce::MidiMessage::noteOff (1, note), offset);
        }
    }

    void run()
    {
        while (! stopping.load())
        {
            const int numSamples = nextBlockSize();
            fillMidi (numSamples);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
            const bool counted = counting.load();
            {
                ThreadAllocationCounter allocations;
                ThreadLockCounter locks;
                processor.processBlock (block, midi);
                if (counted)
                {
                    report.allocations += allocations.count();
                    report.locks += locks.count();
                    if (report.firstLock == nullptr)
                        report.firstLock = locks.firstCall();
                }
            }
            transport.advance (numSamples);
            check (block);
            report.countedBlocks += counted ? 1 : 0;
            ++report.blocks;
            blocksPlayed.fetch_add (1);
        }
    }

    void check (const juce::AudioBuffer<float>& block)
    {
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (! std::isfinite (block.getSample (channel, i)))
                    ++report.nonFiniteSamples;

        if (internals (processor).currentStep != lastStep)
        {
            lastStep = internals (processor).currentStep;
            ++report.stepsPlayed;
        }

        // The steps of this block read the live patterns, which change only at the start of a
        // block: a whole set loaded, or one generated here.
        Blob now;
        internals (processor).patterns.saveToBlob (now);
        if (now == playing)
            return;
        playing = now;
        ++report.newPatternSets;
        if (wholePatterns.contains (now) || edits.contains (now))
            return;
        if (generations.generationsAtMost() > acceptedGenerations)
        {
            ++acceptedGenerations;
            report.patternRoomRanOut |= ! wholePatterns.add (now);
            return;
        }
        ++report.unknownPatternSets;
    }

    KR417Processor& processor;
    FakePlayHead& transport;
    WholePatterns& wholePatterns;
    const AnnouncedPatterns& edits;
    GenerationRequests& generations;
    juce::Random random;
    juce::AudioBuffer<float> buffer { 2, maxBlockSize };
    juce::MidiBuffer midi;
    Blob playing {};
    long acceptedGenerations = 0;
    int lastStep = -1;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

// The message thread's side: the user, the host and the editor.
class MessageThread
{
public:
    MessageThread (KR417Processor& p, AudioThread& a, WholePatterns& w, AnnouncedPatterns& e, GenerationRequests& g,
                   std::uint32_t seed)
        : processor (p), audio (a), wholePatterns (w), edits (e), generations (g), random (static_cast<juce::int64> (seed))
    {
        editor = std::make_unique<KR417Editor> (processor);
        makeLoadableStates();
        savedStates.reserve (16);
    }

    // Every action once, in order, so that each path has run before the audio thread counts.
    void runEachOnce()
    {
        for (int a = 0; a < actionCount; ++a)
            perform (static_cast<Action> (a));
        perform (Action::runMessageLoop); // the program changes asked for above
    }

    // Random actions for the given time, and on until each has run at least once, but never
    // longer than ten times the given time (a loaded machine under a sanitizer is slow). Every
    // other action is the next in turn, so that the rare ones run even in a short run.
    void runFor (double seconds)
    {
        int totalWeight = 0;
        for (const int weight : actionWeights)
            totalWeight += weight;

        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::duration<double> (seconds);
        const auto limit = start + std::chrono::duration<double> (10 * seconds);
        for (int turn = 0;; ++turn)
        {
            const auto now = std::chrono::steady_clock::now();
            if (now >= limit || (now >= end && everyActionRan()))
                break;
            int a = turn % 2 == 1 ? (turn / 2) % actionCount : 0;
            if (turn % 2 == 0)
                for (int pick = random.nextInt (totalWeight); pick >= actionWeights[static_cast<size_t> (a)]; ++a)
                    pick -= actionWeights[static_cast<size_t> (a)];
            perform (static_cast<Action> (a));
            ++counted[static_cast<size_t> (a)];
        }
    }
    // After the audio thread stopped: each saved set must be one of the whole ones.
    void checkSavedSets (Report& report) const
    {
        report.savedSets = static_cast<int> (savedSets.size());
        for (const auto& blob : savedSets)
            report.tornSavedSets += wholePatterns.contains (blob) || edits.contains (blob) ? 0 : 1;
    }

    std::array<int, actionCount> counted {}; // by runFor

    void closeEditor() { editor.reset(); }

private:
    bool everyActionRan() const
    {
        for (const int n : counted)
            if (n == 0)
                return false;
        return true;
    }

    // The default sound with a few different whole pattern sets of its own.
    void makeLoadableStates()
    {
        const auto state = processor.createStateXml();
        for (std::uint32_t k = 0; k < 6; ++k)
        {
            kr417::PatternBanks banks;
            banks.seed (1000 + k);
            banks.generatePatterns (0.25f);
            Blob blob;
            banks.saveToBlob (blob);
            wholePatterns.add (blob);
            state->setAttribute ("banks", juce::Base64::toBase64 (blob.data(), blob.size()));
            juce::MemoryBlock hostState;
            juce::AudioProcessor::copyXmlToBinary (*state, hostState);
            loadableStates.push_back (hostState);
        }
    }

    juce::File randomPresetFile()
    {
        const auto files = PresetLibrary::listPresetFiles (PresetLibrary::presetFolder());
        return files.isEmpty() ? juce::File() : files[random.nextInt (files.size())];
    }

    // Waits until the audio thread has played a few more blocks (bounded, in case it stalls).
    void letBlocksPass (long blocks)
    {
        const long target = audio.blocksPlayed.load() + blocks;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (2);
        while (audio.blocksPlayed.load() < target && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    void perform (Action action)
    {
        switch (action)
        {
            case Action::loadState:
            {
                const auto& state = loadableStates[static_cast<size_t> (random.nextInt (static_cast<int> (loadableStates.size())))];
                processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
                break;
            }
            case Action::loadSavedState:
                if (! savedStates.empty())
                {
                    const auto& state = savedStates[static_cast<size_t> (random.nextInt (static_cast<int> (savedStates.size())))];
                    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
                }
                break;
            case Action::saveState:
            {
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                if (const auto blob = banksOf (state))
                    savedSets.push_back (*blob);
                else
                    savedSets.push_back ({}); // a state without whole patterns counts as torn
                savedSets.push_back (processor.currentPatternBlob());
                if (savedStates.size() < 16)
                    savedStates.push_back (state);
                else
                    savedStates[static_cast<size_t> (random.nextInt (16))] = state;
                break;
            }
            case Action::stepPreset:
                editor->presetCommands().stepPreset (random.nextBool() ? 1 : -1);
                break;
            case Action::loadPresetFile:
                if (const auto file = randomPresetFile(); file != juce::File())
                    editor->presetCommands().loadPresetFile (file);
                break;
            case Action::savePreset:
                editor->presetCommands().browser().saveCurrentStateAs (PresetLibrary::presetFolder().getChildFile ("Stress Save"));
                break;
            case Action::regenerate:
                generations.pressRandomize();
                break;
            case Action::regenerateByParameter:
            {
                auto* generate = processor.parameterTree().getParameter ("generate");
                generations.countRisingParameter();
                generate->setValueNotifyingHost (1.0f);
                letBlocksPass (2);
                generate->setValueNotifyingHost (0.0f);
                break;
            }
            case Action::programByNumber:
                processor.setCurrentProgram (random.nextInt (20)); // some past the last preset
                break;
            case Action::programByMidi:
                audio.midiProgram.exchange (random.nextInt (20));
                break;
            case Action::loadPendingProgram:
                processor.loadPendingProgram();
                break;
            case Action::runMessageLoop: // the processor's and the editor's timers, async updates
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1 + random.nextInt (50));
                break;
            case Action::exportMidi:
            {
                const auto notes = processor.currentPatternNotes();
                if (random.nextInt (4) == 0)
                    kr417::exportPatternMidi (notes, juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                         .getChildFile ("stress_pattern.mid"));
                else
                    kr417::patternMidiBytes (notes);
                break;
            }
            case Action::paintEditor:
            {
                editor->lookForChanges();
                juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
                juce::Graphics g (image);
                editor->paint (g);
                break;
            }
            case Action::reopenEditor:
                editor.reset();
                editor = std::make_unique<KR417Editor> (processor);
                break;
            case Action::playKeyboard: // as the editor's on-screen keys do
                if (random.nextBool())
                    processor.onScreenKeyboard().noteOn (1, 36 + random.nextInt (36), 0.9f);
                else
                    processor.onScreenKeyboard().allNotesOff (1);
                break;
            case Action::editStep: // as the step view does, through the same pattern hand-over
            case Action::pastePattern:
            {
                auto blob = processor.currentPatternBlob();
                kr417::PatternBanks banks;
                banks.loadFromBlob (blob.data(), blob.size());
                kr417::SequencerSettings settings;
                settings.mode = 1 + random.nextInt (16);
                settings.notes = 1 + random.nextInt (16);
                if (action == Action::pastePattern)
                {
                    if (! copied || random.nextInt (3) == 0)
                        copied = kr417::copyPattern (banks, settings);
                    kr417::pastePattern (banks, random.nextInt (16), *copied);
                }
                else if (! kr417::editStep (banks, random.nextInt (16), static_cast<kr417::StepChange> (random.nextInt (7)),
                                            settings))
                    break;
                banks.saveToBlob (blob);
                if (! edits.announce (blob))
                    break;
                processor.editHistory().recordBeforeAction ("STRESS");
                processor.replacePatterns (blob);
                processor.markProjectChanged();
                break;
            }
            case Action::undoEdit:
                processor.editHistory().undo();
                break;
            case Action::redoEdit:
                processor.editHistory().redo();
                break;
            case Action::count:
                break;
        }
    }

    KR417Processor& processor;
    AudioThread& audio;
    WholePatterns& wholePatterns;
    AnnouncedPatterns& edits;
    GenerationRequests& generations;
    juce::Random random;
    std::unique_ptr<KR417Editor> editor;
    std::optional<kr417::PatternCopy> copied;
    std::vector<juce::MemoryBlock> loadableStates, savedStates;
    std::vector<Blob> savedSets;
};

Report runStressSession()
{
    TemporaryHome home; // the processor installs the factory presets there; saves go there too
    Report report;
    report.seed = stressSeed();
    report.seconds = stressSeconds();

    KR417Processor processor;
    FakePlayHead transport;
    transport.sampleRate = sampleRate;
    transport.playing = true;
    transport.bpm = 140.0;
    transport.ppq = 0.0;
    processor.setPlayHead (&transport);
    processor.prepareToPlay (sampleRate, maxBlockSize);

    WholePatterns wholePatterns;
    Blob initial;
    internals (processor).patterns.saveToBlob (initial);
    wholePatterns.add (initial);
    for (const auto& name : FactoryArchive::presetNames())
        if (const auto preset = FactoryArchive::readPreset (name + PresetLibrary::fileExtension))
            if (const auto blob = banksOf (*preset))
                wholePatterns.add (*blob);

    GenerationRequests generations (processor);
    AnnouncedPatterns edits;
    AudioThread audio (processor, transport, wholePatterns, edits, generations, report.seed);
    MessageThread message (processor, audio, wholePatterns, edits, generations, report.seed);

    audio.start();
    message.runEachOnce();
    const auto warmUpEnd = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    while (audio.blocksPlayed.load() < blocksBeforeCounting && std::chrono::steady_clock::now() < warmUpEnd)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    audio.counting = true;
    message.runFor (report.seconds);
    audio.stop();
    message.closeEditor();

    const auto programChanges = internals (processor).programChangeCount;
    const auto seed = report.seed;
    const auto seconds = report.seconds;
    report = audio.report;
    report.seed = seed;
    report.seconds = seconds;
    report.actions = message.counted;
    report.programChanges = programChanges;
    message.checkSavedSets (report);

    std::cout << "[ stress   ] seed " << report.seed << ", " << report.seconds << " s: " << report.blocks
              << " blocks (" << report.countedBlocks << " counted), " << report.stepsPlayed << " steps, "
              << report.newPatternSets << " pattern changes, " << report.programChanges << " program loads\n"
              << "[ stress   ] actions:";
    for (int a = 0; a < actionCount; ++a)
        std::cout << (a == 0 ? " " : ", ") << nameOf (static_cast<Action> (a)) << " " << report.actions[static_cast<size_t> (a)];
    std::cout << "\n[ stress   ] audio thread: " << report.allocations << " allocations, " << report.locks << " lock calls"
              << (report.firstLock != nullptr ? std::string (" (first: ") + report.firstLock + ")" : std::string())
              << std::endl;
    return report;
}

// One run serves every test of the suite in a process.
const Report& stressReport()
{
    static const Report report = runStressSession();
    return report;
}
} // namespace

TEST (ConcurrencyStress, TheAudioThreadPlaysOnlyWholePatternsAndAllocatesNothingWhileTheMessageThreadWorks)
{
    const auto& report = stressReport();

    // The run did what it claims: every action ran while the audio thread was watched, the
    // sequencer stepped, patterns changed under it and programs were loaded.
    for (int a = 0; a < actionCount; ++a)
        EXPECT_GT (report.actions[static_cast<size_t> (a)], 0) << nameOf (static_cast<Action> (a));
    EXPECT_GT (report.countedBlocks, 100);
    EXPECT_GT (report.stepsPlayed, 10);
    EXPECT_GT (report.newPatternSets, 5);
    EXPECT_GT (report.programChanges, 0);

    EXPECT_EQ (report.unknownPatternSets, 0) << "blocks played a pattern set that is neither loaded whole nor generated";
    EXPECT_FALSE (report.patternRoomRanOut);
    EXPECT_GT (report.savedSets, 0);
    EXPECT_EQ (report.tornSavedSets, 0) << "saved states with a pattern set that was never whole";
    EXPECT_EQ (report.nonFiniteSamples, 0);

    EXPECT_EQ (report.allocations, 0) << (AllocationCounter::countsMalloc ? "malloc, calloc, realloc or new"
                                                                          : "operator new (malloc is the sanitizer's)");
}

TEST (ConcurrencyStress, TheAudioThreadTakesNoLockWhileTheMessageThreadWorks)
{
    if (! ThreadLockCounter::available)
        GTEST_SKIP() << "locks are not counted under a sanitizer, which interposes the pthread functions itself";

    const auto& report = stressReport();
    EXPECT_GT (report.countedBlocks, 100);
    EXPECT_EQ (report.locks, 0) << "first: " << (report.firstLock != nullptr ? report.firstLock : "-");
}
