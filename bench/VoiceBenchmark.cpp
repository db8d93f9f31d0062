// Cost of one voice relative to a bare reference voice (a polyBLEP saw into a linear four-pole
// ladder with one tan per sample), both measured in the same run so machine noise cancels.

#include "dsp/BlockControls.h"
#include "dsp/GlobalModulation.h"
#include "dsp/OnePoleStage.h"
#include "dsp/Oscillators.h"
#include "dsp/SynthVoice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int samplesPerIteration = 4096;
constexpr int blockSize = 256;

void referenceVoice (benchmark::State& state)
{
    double phase = 0.0;
    const double dt = 110.0 / sampleRate;
    std::array<double, 4> stages {};
    const double k = 1.0;
    double lfo = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < samplesPerIteration; ++i)
        {
            const double saw = static_cast<double> (polyBlepSaw (phase, dt));
            phase += dt;
            if (phase >= 1.0)
                phase -= 1.0;

            // A slowly moving cutoff, so the tan cannot be hoisted out of the loop.
            lfo += 1.0e-5;
            if (lfo >= 1.0)
                lfo -= 1.0;
            const double g = prewarpedGain (800.0 + 400.0 * lfo, sampleRate);
            const double G = g / (1.0 + g);
            const double feedbackPart = (((stages[0] * G + stages[1]) * G + stages[2]) * G + stages[3]) / (1.0 + g);
            double y = (saw - k * feedbackPart) / (1.0 + k * G * G * G * G);
            for (auto& s : stages)
                y = onePoleLowpass (y, s, G);
            benchmark::DoNotOptimize (y);
        }
    }
    state.SetItemsProcessed (state.iterations() * samplesPerIteration);
}

struct AcidStep
{
    int note;
    bool accent;
    bool slide; // held into the next step, which slides
};

// A sixteenth-note line at 130 bpm with octave jumps, accents and slides.
constexpr std::array<AcidStep, 8> acidLine { {
    { 36, true, false }, { 48, false, true }, { 39, true, true }, { 41, false, false },
    { 60, true, false }, { 43, false, true }, { 31, true, false }, { 36, false, false },
} };

// One voice playing a typical acid line: accents, slides, high resonance, a filter envelope
// that moves all the time, the LFO on pitch and cutoff, run the way the processor runs it.
void synthVoice (benchmark::State& state)
{
    const auto model = static_cast<int> (state.range (0));
    VoiceParameters p;
    p.model = static_cast<float> (model);
    p.secLfo = p.secVco = p.secMixer = p.secVcf = p.secVca = p.secEnv = 1.0f;
    p.mixSaw = 10.0f;
    p.mixSub = 5.0f;
    p.vcoMod = 3.0f;
    p.vcfMod = 3.0f;
    p.vcfRes = 8.0f;
    p.vcfEnv = 7.0f;
    p.vcfFreq = 3.0f;
    p.envDecay = 4.0f;
    p.bbTriangle = 5.0f;
    p.bbDrive = 3.0f;
    p.bbDistortion = 3.0f;
    auto controls = prepareBlockControls (p, sampleRate);
    GlobalModulation modulation;
    SynthVoice voice;
    int64_t triggers = 0;
    const TriggerSettings settings { sampleRate, 0.0f, model, 8.0f };
    const auto stepSamples = static_cast<int> (sampleRate * 60.0 / 130.0 / 4.0);
    const int gateSamples = stepSamples / 2;
    std::size_t stepIndex = 0;
    int inStep = 0;

    ModulationBlock run;
    VoiceMix mix;

    for (auto _ : state)
    {
        for (int block = 0; block < samplesPerIteration; block += blockSize)
        {
            voice.updateForBlock (controls);
            modulation.beginBlock (controls);
            for (int i = 0; i < blockSize;)
            {
                const auto& step = acidLine[stepIndex];
                if (inStep == 0)
                    voice.trigger (step.note, acidLine[(stepIndex + acidLine.size() - 1) % acidLine.size()].slide,
                                   step.accent, triggers, settings);
                else if (inStep == gateSamples && ! step.slide)
                    voice.release();

                // Runs between the notes' starts and ends, as the processor renders them.
                const int untilEvent = (inStep < gateSamples ? gateSamples : stepSamples) - inStep;
                const int size = std::min ({ untilEvent, blockSize - i, ModulationBlock::capacity });
                modulation.advance (controls, run, size);
                mix.clear (size);
                voice.renderBlock (controls.voice, run, mix);
                benchmark::DoNotOptimize (mix);

                i += size;
                inStep += size;
                if (inStep == stepSamples)
                {
                    inStep = 0;
                    stepIndex = (stepIndex + 1) % acidLine.size();
                }
            }
        }
    }
    state.SetItemsProcessed (state.iterations() * samplesPerIteration);
}

BENCHMARK (referenceVoice);
BENCHMARK (synthVoice)->ArgName ("model")->DenseRange (0, 2);

// Prints the usual table, then each benchmark's CPU time over the reference's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                cpuTimePerIteration[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns (runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto reference = cpuTimePerIteration.find ("referenceVoice");
        if (reference == cpuTimePerIteration.end() || reference->second <= 0.0)
            return;
        std::printf ("\nCPU time relative to the reference voice:\n");
        for (const auto& [name, time] : cpuTimePerIteration)
            std::printf ("  %-28s %6.2f\n", name.c_str(), time / reference->second);
    }

private:
    std::map<std::string, double> cpuTimePerIteration;
};
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
