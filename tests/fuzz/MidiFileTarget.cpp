#include "FuzzCheck.h"
#include "FuzzProcessor.h"
#include "FuzzTargets.h"

#include "MidiInput.h"
#include "RenderLength.h"
#include "RenderLoop.h"

#include <algorithm>

namespace kr417fuzz
{
namespace
{
constexpr double renderRate = 48000.0;
constexpr double renderBpm = 120.0;
// The first half second is played; later times are only placed.
constexpr std::int64_t playedSamples = 24000;
} // namespace

// The bytes as kr417-render --midi reads them, then played as it plays them: blocks of 512
// with a playing transport, a program change loaded between blocks.
void midiFile (const std::uint8_t* data, std::size_t size)
{
    MidiInput midi;
    if (midi.read (data, size, renderBpm, renderRate).failed())
        return;
    check (midi.lengthInSamples() >= 0, "a MIDI file's length is never negative");

    RenderOptions options;
    options.midiFile = juce::File ("/fuzz/input.mid");
    std::int64_t totalSamples = 0;
    FuzzProcessor fuzz (renderRate, 2, 512);
    if (renderLength (options, midi, fuzz.processor.getTailLengthSeconds(), totalSamples).failed())
        return;

    RenderPlan plan;
    plan.sampleRate = renderRate;
    plan.bpm = renderBpm;
    plan.totalSamples = std::min (totalSamples, playedSamples);
    check (prepareProcessor (fuzz.processor, plan).wasOk(), "the render's processor prepares");

    SignalStats stats;
    const auto rendered = renderAudio (
        fuzz.processor, plan, &midi,
        [] (const juce::AudioBuffer<float>& block, int numSamples)
        {
            checkFiniteOutput (block, numSamples);
            return juce::Result::ok();
        },
        stats, [&fuzz] { fuzz.processor.loadPendingProgram(); });
    check (rendered.wasOk(), "the render runs to its end");
}
} // namespace kr417fuzz
