#include "core/KR417Processor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The slowest block, not the average, is what makes an audio driver drop out. This plays 60 s
// of 32-sample blocks at 48 kHz through the processor, with a fixed script of the things that
// land work inside one block happening in between: program changes, state restores,
// regenerations, the sequencer starting and stopping, the poly switch, model changes and a
// six-note chord. Each block is timed; the whole run is repeated and every block keeps its
// fastest time, so the shared machine's interruptions drop out and what is left is the block's
// own work. Prints the median block, the worst block and the event that preceded it.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 32;
constexpr int numBlocks = static_cast<int> (60.0 * sampleRate) / blockSize;
constexpr int blocksBetweenEvents = 700; // about 0.47 s

class ScriptedTransport : public juce::AudioPlayHead
{
public:
    bool playing = false;
    double ppq = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (128.0);
        info.setPpqPosition (ppq);
        return info;
    }

    void advance (int numSamples)
    {
        if (playing)
            ppq += numSamples / sampleRate * 128.0 / 60.0;
    }
};

struct Rig
{
    KR417Processor processor;
    ScriptedTransport transport;
    juce::MemoryBlock savedState;

    Rig()
    {
        processor.seedRandomness (417, 417);
        processor.setPlayHead (&transport);
        processor.prepareToPlay (sampleRate, blockSize);
        set ("seq_on", 1.0f);
        set ("fx_on", 1.0f);
        set ("del_mix", 4.0f);
        set ("rev_mix", 4.0f);
        processor.getStateInformation (savedState);
    }

    void set (const char* id, float plainValue)
    {
        auto* parameter = processor.parameterTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }
};

const std::array<const char*, 14> eventNames { "sequencer start", "program change", "regeneration", "poly on",
                                                "six-note chord", "chord released", "model change", "state restore",
                                                "regeneration by \"generate\"", "poly off", "model change",
                                                "program change", "sequencer stop", "sequencer start" };

// Acts between blocks as a host and the message thread would; fills the next block's MIDI.
void runEvent (Rig& rig, std::size_t event, juce::MidiBuffer& midi)
{
    static constexpr std::array<int, 6> chord { 36, 43, 48, 51, 55, 60 };
    switch (event)
    {
        case 0:
        case 13: rig.transport.playing = true; break;
        case 12: rig.transport.playing = false; break;
        case 1:
        case 11:
            // The preset is read on the message thread; its patterns reach the next block.
            midi.addEvent (juce::MidiMessage::programChange (1, event == 1 ? 3 : 9), 0);
            break;
        case 2: rig.processor.requestGeneration(); break;
        case 3: rig.set ("poly", 1.0f); break;
        case 4:
            for (const int note : chord)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (110)), 5);
            break;
        case 5:
            for (const int note : chord)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 5);
            break;
        case 6: rig.set ("model", 0.0f); break;
        case 10: rig.set ("model", 1.0f); break;
        case 7:
            rig.processor.setStateInformation (rig.savedState.getData(), static_cast<int> (rig.savedState.getSize()));
            break;
        case 8:
            rig.set ("generate", rig.processor.parameterTree().getRawParameterValue ("generate")->load() > 0.5f ? 0.0f : 1.0f);
            break;
        case 9: rig.set ("poly", 0.0f); break;
        default: break;
    }
}

struct Run
{
    std::vector<double> nanoseconds;
    std::vector<int> lastEvent; // -1 before the first
    std::vector<int> blocksSinceEvent;
};

Run playScript()
{
    Rig rig;
    Run run;
    run.nanoseconds.resize (static_cast<std::size_t> (numBlocks));
    run.lastEvent.resize (static_cast<std::size_t> (numBlocks));
    run.blocksSinceEvent.resize (static_cast<std::size_t> (numBlocks));
    juce::AudioBuffer<float> buffer (2, blockSize);
    int lastEvent = -1;
    int lastEventBlock = 0;
    for (int block = 0; block < numBlocks; ++block)
    {
        juce::MidiBuffer midi;
        if (block % blocksBetweenEvents == blocksBetweenEvents / 2)
        {
            lastEvent = (block / blocksBetweenEvents) % static_cast<int> (eventNames.size());
            lastEventBlock = block;
            runEvent (rig, static_cast<std::size_t> (lastEvent), midi);
        }
        const auto start = std::chrono::steady_clock::now();
        rig.processor.processBlock (buffer, midi);
        const auto end = std::chrono::steady_clock::now();
        rig.processor.loadPendingProgram(); // the message thread's part, untimed
        rig.transport.advance (blockSize);
        run.nanoseconds[static_cast<std::size_t> (block)] = std::chrono::duration<double, std::nano> (end - start).count();
        run.lastEvent[static_cast<std::size_t> (block)] = lastEvent;
        run.blocksSinceEvent[static_cast<std::size_t> (block)] = block - lastEventBlock;
    }
    return run;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int repetitions = argc > 1 ? std::max (1, std::atoi (argv[1])) : 7;

    auto fastest = playScript();
    for (int r = 1; r < repetitions; ++r)
    {
        const auto again = playScript();
        for (std::size_t b = 0; b < fastest.nanoseconds.size(); ++b)
            fastest.nanoseconds[b] = std::min (fastest.nanoseconds[b], again.nanoseconds[b]);
    }

    // The first block of a fresh instance touches its memory for the first time: start-up, not
    // an event, and no host plays it in the middle of a song.
    fastest.nanoseconds.front() = 0.0;
    auto sorted = fastest.nanoseconds;
    std::nth_element (sorted.begin(), sorted.begin() + numBlocks / 2, sorted.end());
    const double median = sorted[numBlocks / 2];
    const auto worst = static_cast<std::size_t> (std::max_element (fastest.nanoseconds.begin(), fastest.nanoseconds.end())
                                                 - fastest.nanoseconds.begin());
    const int event = fastest.lastEvent[worst];
    const int blocksAfter = fastest.blocksSinceEvent[worst];
    std::printf ("median %.0f ns\nworst %.0f ns\nratio %.2f\nblock %zu\nevent %s\nblocks_after %d\n", median,
                 fastest.nanoseconds[worst], fastest.nanoseconds[worst] / median, worst,
                 event < 0 ? "none" : eventNames[static_cast<std::size_t> (event)], blocksAfter);
    return 0;
}
