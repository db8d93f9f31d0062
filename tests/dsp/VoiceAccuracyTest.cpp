// The production voice, rendering runs of samples as the processor has it do, against the frozen
// reference voice (reference/ReferenceVoice) rendering sample by sample: the voice may compute
// its coefficients however and whenever it likes, but it must sound the same,
// within 1e-5 (-100 dB) of full scale, over acid lines with accents and slides, resonance and
// cutoff sweeps, the LFO on pitch and cutoff, every pulse-width source, the "Bassboy" extras,
// six overlapping voices, and sample rates from 44.1 to 192 kHz.

#include "reference/ReferenceVoice.h"

#include "dsp/BlockControls.h"
#include "dsp/GlobalModulation.h"
#include "dsp/SynthVoice.h"
#include "dsp/VoiceModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr double tolerance = 1.0e-5;
constexpr double bpm = 130.0;

struct Step
{
    int note;
    bool accent;
    bool slide; // tied into the next step, which slides
    bool rest;
};

// Sixteen steps with octave jumps, runs of slides and accents on and off them.
constexpr std::array<Step, 16> acidLine { {
    { 36, true, false, false }, { 48, false, true, false }, { 39, true, true, false }, { 41, false, false, false },
    { 36, false, false, true }, { 60, true, false, false }, { 43, false, true, false }, { 31, true, false, false },
    { 36, true, true, false },  { 38, true, true, false },  { 50, false, false, false }, { 48, false, false, true },
    { 24, true, false, false }, { 55, false, true, false }, { 36, false, false, false }, { 72, true, false, false },
} };

// A named way of playing: its parameters, which may move as the render progresses (0..1), and
// its porta and accent knobs.
struct Sound
{
    const char* name;
    std::function<void (VoiceParameters&, double)> set;
    float porta;
    float accentAmount;
};

void allSectionsOn (VoiceParameters& p) { p.secLfo = p.secVco = p.secMixer = p.secVcf = p.secVca = p.secEnv = 1.0f; }

const std::vector<Sound>& sounds()
{
    static const std::vector<Sound> list {
        { "resonance sweep", [] (VoiceParameters& p, double t) {
              allSectionsOn (p);
              p.vcfRes = static_cast<float> (10.0 * t);
              p.vcfFreq = 3.0f;
              p.vcfEnv = 7.5f;
              p.envDecay = 4.0f;
              p.mixSaw = 10.0f;
              p.mixSquare = 0.0f;
          }, 0.0f, 10.0f },
        { "cutoff sweep, LFO on pitch, cutoff and width", [] (VoiceParameters& p, double t) {
              allSectionsOn (p);
              p.vcfFreq = static_cast<float> (10.0 * t);
              p.vcfRes = 8.0f;
              p.vcoMod = 6.0f;
              p.vcfMod = 5.0f;
              p.lfoRate = 8.0f;
              p.pwmSource = 0.0f;
              p.mixSub = 6.0f;
              p.vcfKeyFollow = 5.0f;
          }, 4.0f, 7.0f },
        { "envelope width, gate mode, key follow", [] (VoiceParameters& p, double t) {
              allSectionsOn (p);
              p.pwmSource = 2.0f;
              p.vcaMode = 1.0f;
              p.envAttack = 3.0f;
              p.envSustain = 6.0f;
              p.envRelease = 5.0f;
              p.envDecay = static_cast<float> (10.0 * t);
              p.vcfEnv = 10.0f;
              p.vcfRes = 9.5f;
              p.vcfFreq = 5.0f;
              p.mixSaw = 4.0f;
              p.mixSub = 10.0f;
          }, 8.0f, 10.0f },
        { "sections off, long decay", [] (VoiceParameters& p, double t) {
              p.vcfRes = 7.375f;
              p.vcfFreq = 2.125f + static_cast<float> (4.0 * t);
              p.vcfEnv = 5.875f;
              p.envDecay = 7.625f;
              p.mixSaw = 10.0f;
              p.mixSquare = 0.0f;
          }, 5.875f, 2.125f },
        { "drive, distortion, triangle and cutoff step", [] (VoiceParameters& p, double t) {
              allSectionsOn (p);
              p.bbCutoffStep = static_cast<float> (10.0 * t);
              p.bbDrive = 7.0f;
              p.bbDistortion = 9.0f;
              p.bbTriangle = 5.0f;
              p.vcfRes = 10.0f;
              p.vcfFreq = 4.0f;
              p.vcfEnv = 8.0f;
              p.mixSquare = 10.0f;
              p.mixSaw = 3.0f;
          }, 2.0f, 10.0f },
    };
    return list;
}

// Odd block sizes, so per-block work lands at varying places in the line, and run lengths up
// to the longest, so the voices' work ahead of the samples does too.
constexpr std::array<int, 6> blockSizes { 512, 37, 1, 256, 128, 300 };
constexpr std::array<int, 6> runLengths { ModulationBlock::capacity, 5, 1, 17, ModulationBlock::capacity, 9 };

struct Worst
{
    double deviation = 0.0;
    std::string where;
};

// The production voices and their reference twins, played identically.
class TwinVoices
{
public:
    TwinVoices (std::size_t count, double rate) : voices (count), references (count), sampleRate (rate) {}

    void trigger (std::size_t v, int note, bool slide, bool accent, const Sound& sound, int model)
    {
        const TriggerSettings settings { sampleRate, sound.porta, model, sound.accentAmount };
        voices[v].trigger (note, slide, accent, triggerCount, settings);
        references[v].trigger (note, slide, accent, referenceTriggerCount, settings);
    }

    void release (std::size_t v)
    {
        voices[v].release();
        references[v].release();
    }

    bool isActive (std::size_t v) const { return voices[v].active; }

    void startBlock (const BlockControls& controls)
    {
        for (std::size_t v = 0; v < voices.size(); ++v)
        {
            voices[v].updateForBlock (controls);
            references[v].updateForBlock (controls);
        }
    }

    // A run of every sounding voice, the voices in one go as the processor renders them, their
    // twins sample by sample; returns the largest difference, and counts a voice whose sounding
    // state differs from its twin's as infinitely far off.
    double renderRun (VoiceControls controls, const ModulationBlock& run)
    {
        double deviation = 0.0;
        for (std::size_t v = 0; v < voices.size(); ++v)
        {
            if (voices[v].isSounding() != references[v].isSounding())
                return INFINITY;
            if (! voices[v].isSounding())
                continue;
            VoiceMix produced;
            produced.clear (run.size);
            voices[v].renderBlock (controls, run, produced);
            for (std::size_t i = 0; i < static_cast<std::size_t> (run.size); ++i)
            {
                controls.lfoValue = run.lfoValue[i];
                controls.pitchFactor = run.pitchFactor[i];
                controls.baseCutoff = run.baseCutoff[i];
                const float expected = references[v].isSounding() ? references[v].renderSample (controls) : 0.0f;
                deviation = std::max (deviation, std::abs (static_cast<double> (produced.sum[i]) - static_cast<double> (expected)));
                rendered = rendered || expected != 0.0f;
            }
            if (voices[v].isSounding() != references[v].isSounding())
                return INFINITY;
        }
        return deviation;
    }

    bool rendered = false;

private:
    std::vector<SynthVoice> voices;
    std::vector<reference::ReferenceVoice> references;
    double sampleRate;
    int64_t triggerCount = 0;
    int64_t referenceTriggerCount = 0;
};

// Plays the acid line on one voice (mono) or spreads it over six (poly, three-note chords that
// overlap and steal), moving the sound's parameters block by block. Returns the worst deviation.
double play (int model, const Sound& sound, double sampleRate, bool poly)
{
    TwinVoices twins (poly ? 6 : 1, sampleRate);
    GlobalModulation modulation;
    const auto stepSamples = static_cast<int> (sampleRate * 60.0 / bpm / 4.0);
    const auto totalSamples = stepSamples * static_cast<int> (acidLine.size()); // the whole line once
    const int gateSamples = stepSamples * 55 / 100;
    std::size_t nextPolyVoice = 0;
    std::array<std::size_t, 3> chordVoices {};

    double worst = 0.0;
    int sample = 0;
    std::size_t runCount = 0;
    ModulationBlock run;
    for (std::size_t block = 0; sample < totalSamples; ++block)
    {
        VoiceParameters p;
        p.model = static_cast<float> (model);
        sound.set (p, static_cast<double> (sample) / totalSamples);
        auto controls = prepareBlockControls (p, sampleRate);
        twins.startBlock (controls);
        modulation.beginBlock (controls);

        const int end = std::min (totalSamples, sample + blockSizes[block % blockSizes.size()]);
        while (sample < end)
        {
            const int stepIndex = sample / stepSamples;
            const auto& step = acidLine[static_cast<std::size_t> (stepIndex) % acidLine.size()];
            const auto& previous = acidLine[static_cast<std::size_t> (stepIndex + 15) % acidLine.size()];
            const int inStep = sample % stepSamples;
            if (! poly)
            {
                if (inStep == 0 && ! step.rest)
                    twins.trigger (0, step.note, previous.slide && ! previous.rest, step.accent, sound, model);
                if (inStep == gateSamples && (step.rest || ! step.slide) && twins.isActive (0))
                    twins.release (0);
            }
            else
            {
                if (inStep == 0 && ! step.rest)
                    for (std::size_t n = 0; n < chordVoices.size(); ++n)
                    {
                        chordVoices[n] = nextPolyVoice;
                        nextPolyVoice = (nextPolyVoice + 1) % 6;
                        twins.trigger (chordVoices[n], step.note + 7 * static_cast<int> (n), false, step.accent, sound, model);
                    }
                // Chords ring on for a step and a half, so voices overlap and get stolen.
                if (inStep == gateSamples && stepIndex % 2 == 1)
                    for (std::size_t v = 0; v < 6; ++v)
                        if (twins.isActive (v))
                            twins.release (v);
            }

            // A run ends before the next step starts or its gate ends.
            const int nextEvent = sample - inStep + (inStep < gateSamples ? gateSamples : stepSamples);
            const int size = std::min ({ end - sample, nextEvent - sample, runLengths[runCount++ % runLengths.size()] });
            modulation.advance (controls, run, size);
            worst = std::max (worst, twins.renderRun (controls.voice, run));
            sample += size;
        }
    }
    EXPECT_TRUE (twins.rendered) << sound.name << ": the line made no sound";
    return worst;
}

class VoiceAccuracy : public ::testing::TestWithParam<int>
{
};

TEST_P (VoiceAccuracy, StaysWithinOneHundredThousandthOfTheReferenceVoice)
{
    struct Case
    {
        std::size_t sound;
        double sampleRate;
        bool poly;
    };
    std::vector<Case> cases;
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (std::size_t sound = 0; sound < sounds().size(); ++sound)
            cases.push_back ({ sound, sampleRate, false });
    // Six voices share the controls and the modulation: two sounds at the ends of the rate range.
    for (const double sampleRate : { 44100.0, 192000.0 })
        for (const std::size_t sound : { 0u, 1u })
            cases.push_back ({ sound, sampleRate, true });

    const int model = GetParam();
    Worst worst;
    for (const auto& c : cases)
    {
        const auto& sound = sounds()[c.sound];
        const double deviation = play (model, sound, c.sampleRate, c.poly);
        const auto where = std::string (sound.name) + (c.poly ? ", poly" : ", mono") + " at "
                         + std::to_string (static_cast<int> (c.sampleRate)) + " Hz";
        EXPECT_LE (deviation, tolerance) << where;
        if (deviation >= worst.deviation)
            worst = { deviation, where };
    }
    std::printf ("model %d: worst deviation from the reference voice %.3g (%s)\n", model, worst.deviation,
                 worst.where.c_str());
}

std::string modelName (const ::testing::TestParamInfo<int>& info)
{
    const std::array<const char*, 3> names { "Mc202", "Bassboy", "Tb303" };
    return names[static_cast<std::size_t> (info.param)];
}

INSTANTIATE_TEST_SUITE_P (EveryModel, VoiceAccuracy,
                          ::testing::Values (int { VoiceModel::mc202 }, int { VoiceModel::bassboy }, int { VoiceModel::tb303 }),
                          modelName);
} // namespace
