#pragma once

#include "dsp/CascadeVoicing.h"
#include "dsp/OnePoleHighpass.h"
#include "dsp/PeakShelfStage.h"
#include "dsp/PoleCascade.h"

#include <cstdint>

// The "Bassboy" and "TB-303" filter: the pole cascade, then the resonance peak and shelf, the
// "TB-303" 55 Hz high-pass, and a level compensation for the shelf.
class PoleCascadeFilter
{
public:
    PoleCascade poles;
    PeakShelfStage peakShelf;
    OnePoleHighpass highpass; // "TB-303" only
    PeakShelfStage::Levels levels; // for the resonance index of the last accent

    PoleCascadeFilter() { prepare (48000.0); }

    void prepare (double sampleRate);
    // Once per block: the model's pole spacing and everything the resonance knob sets.
    void setUp (int32_t model, float resonance);
    // Once per block: runaway pole states, and runaway peak and shelf states, start again at 0.
    void repairIfRunaway();

    // What a cutoff and an accent set in the poles and the peak and shelf stage.
    struct Coefficients
    {
        PoleCascade::Gains poles;
        PeakShelfStage::Coefficients peakShelf;
    };

    struct CoefficientRun
    {
        PoleCascade::GainRun poles;
        PeakShelfStage::CoefficientRun peakShelf;
        PeakShelfStage::LevelRun levels;

        Coefficients at (std::size_t i) const { return { poles.at (i), peakShelf.at (i) }; }
    };

    // The coefficients of the voice's cutoff and smoothed accent. Depends on nothing but this
    // block's set-up, so a voice works out a run of them ahead of the samples.
    Coefficients coefficientsFor (double cutoff, double accent) const;
    // The peak and shelf levels for a smoothed accent, worked out again only when the resonance
    // index it gives moved.
    const PeakShelfStage::Levels& levelsFor (double accent);
    // Both for a run of cutoffs and accents.
    void workOutRun (const double* cutoffs, const double* accents, int size, CoefficientRun& run);

    // One sample with the coefficients and levels of this sample's cutoff and accent.
    float process (float input, const Coefficients& coefficients, const PeakShelfStage::Levels& sampleLevels);
    float process (float input, double cutoff, double accent)
    {
        const auto sampleLevels = levelsFor (accent);
        return process (input, coefficientsFor (cutoff, accent), sampleLevels);
    }

private:
    CascadeVoicing voicing;
    void workOutLevels (const double* accents, std::size_t size, PeakShelfStage::LevelRun& run);

    float levelsIndex = -1.0f; // the resonance index the peak and shelf levels were set for
};

inline PoleCascadeFilter::Coefficients PoleCascadeFilter::coefficientsFor (double cutoff, double accent) const
{
    const double cascadeCutoff = voicing.cascadeCutoff (cutoff, accent);
    return { poles.gainsFor (cascadeCutoff), peakShelf.coefficientsFor (cascadeCutoff * voicing.peakRatio) };
}

inline const PeakShelfStage::Levels& PoleCascadeFilter::levelsFor (double accent)
{
    const float index = voicing.resonanceIndex (accent);
    if (index != levelsIndex)
    {
        levelsIndex = index;
        const auto decibels = voicing.levelsDb (index);
        levels = PeakShelfStage::levelsFor (decibels.peak, decibels.shelf);
    }
    return levels;
}

inline void PoleCascadeFilter::workOutLevels (const double* accents, std::size_t size, PeakShelfStage::LevelRun& run)
{
    // The accent glides one way through a run, and the index with it: when both ends give the
    // index the levels were set for, so does every sample between. That holds for most runs,
    // since the index moves only while the accent glides, and never on the "Bassboy".
    const float lastIndex = voicing.resonanceIndex (accents[size - 1]);
    if (voicing.resonanceIndex (accents[0]) == levelsIndex && lastIndex == levelsIndex)
    {
        for (std::size_t i = 0; i < size; ++i)
            run.set (i, levels);
        return;
    }

    // Otherwise each step in a loop of its own, which the compiler vectorises.
    PerSample<float> indices;
    for (std::size_t i = 0; i < size; ++i)
        indices[i] = voicing.resonanceIndex (accents[i]);
    PerSample<float> peakDbs;
    PerSample<float> shelfDbs;
    voicing.levelsDb (indices.data(), size, peakDbs.data(), shelfDbs.data());
    for (std::size_t i = 0; i < size; ++i)
        run.set (i, PeakShelfStage::levelsFor (peakDbs[i], shelfDbs[i]));
    levelsIndex = lastIndex;
    levels = run.at (size - 1);
}

inline void PoleCascadeFilter::workOutRun (const double* cutoffs, const double* accents, int size, CoefficientRun& run)
{
    const auto n = static_cast<std::size_t> (size);
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto c = coefficientsFor (cutoffs[i], accents[i]);
        run.poles.set (i, c.poles);
        run.peakShelf.set (i, c.peakShelf);
    }
    workOutLevels (accents, n, run.levels);
}

inline float PoleCascadeFilter::process (float input, const Coefficients& coefficients, const PeakShelfStage::Levels& sampleLevels)
{
    double out = peakShelf.process (poles.process (static_cast<double> (input), coefficients.poles), coefficients.peakShelf, sampleLevels);
    if (voicing.isTb303)
        out = highpass.process (out);
    // Make up half the shelf's cut so the sound does not thin out as the resonance rises.
    return static_cast<float> (out * sampleLevels.compensation);
}
