#pragma once

#include "dsp/FastMath.h"
#include "dsp/OnePoleStage.h"
#include "dsp/SampleRun.h"

#include <algorithm>
#include <array>
#include <cmath>

// The "MC-202" filter: a four-pole zero-delay-feedback ladder with global resonance feedback and
// soft saturation at its input and output. The state and the last coefficients are public so
// the voice's guards and the tests can see them.
class LadderFilter
{
public:
    std::array<double, 4> state {};
    double k = 0.0; // resonance feedback, 0..2.2

    // What the cutoff sets: the stage gain G = g / (1 + g) and 1 / (1 + g), g = tan(pi fc / rate).
    struct Coefficients
    {
        double G;
        double overOnePlusG;

        double g() const { return G / (1.0 - G); }
    };

    struct CoefficientRun
    {
        PerSample<double> G;
        PerSample<double> overOnePlusG;

        Coefficients at (std::size_t i) const { return { G[i], overOnePlusG[i] }; }
    };

    LadderFilter() { prepare (48000.0); }

    // Cutoff limits and the frequency scale for the rate.
    void prepare (double sampleRate);
    void reset() { state.fill (0.0); }
    // Once per block: a state that has run away (not finite, or beyond +-100) starts again at 0.
    void repairIfRunaway();

    // The coefficients of a cutoff, held to 5 Hz .. 0.45 x the rate. Depends on nothing but the
    // rate, so a voice works out a run of them ahead of the samples.
    Coefficients coefficientsFor (double cutoff) const;
    void coefficientsFor (const double* cutoffs, int size, CoefficientRun& run) const;

    // One sample. resonanceIndex is the resonance knob plus twice the accent.
    float process (float input, const Coefficients& coefficients, float resonanceIndex);
    float process (float input, double cutoff, float resonanceIndex)
    {
        return process (input, coefficientsFor (cutoff), resonanceIndex);
    }

private:
    static constexpr double lowestCutoff = 5.0;

    void setResonanceIndex (float index);
    void lookUpFeedback (float index);

    double radiansPerHz = 0.0;
    double highestCutoff = 0.0;
    float feedbackIndex = -1.0f; // the index k was last worked out for
};

inline void LadderFilter::setResonanceIndex (float index)
{
    // The index moves only while the accent glides; the table lookup waits for that.
    if (index != feedbackIndex)
        lookUpFeedback (index);
}

inline LadderFilter::Coefficients LadderFilter::coefficientsFor (double cutoff) const
{
    if (! std::isfinite (cutoff) || cutoff < lowestCutoff)
        cutoff = lowestCutoff;
    cutoff = std::min (cutoff, highestCutoff);

    // G = g / (1 + g) and 1 / (1 + g) from the tangent's fraction with one division.
    const auto tangent = fastmath::tanFraction (cutoff * radiansPerHz);
    const double perSum = 1.0 / (tangent.numerator + tangent.denominator);
    return { tangent.numerator * perSum, tangent.denominator * perSum };
}

inline void LadderFilter::coefficientsFor (const double* cutoffs, int size, CoefficientRun& run) const
{
    for (std::size_t i = 0; i < static_cast<std::size_t> (size); ++i)
    {
        const auto c = coefficientsFor (cutoffs[i]);
        run.G[i] = c.G;
        run.overOnePlusG[i] = c.overOnePlusG;
    }
}

inline float LadderFilter::process (float input, const Coefficients& coefficients, float resonanceIndex)
{
    const double x = fastmath::tanh (1.25 * static_cast<double> (input)) * 0.8;
    setResonanceIndex (resonanceIndex);
    const double G = coefficients.G;
    const double overOnePlusG = coefficients.overOnePlusG;

    // Solve the feedback loop for the first stage's input without a unit delay.
    auto& s = state;
    const double feedbackPart = (((s[0] * G + s[1]) * G + s[2]) * G + s[3]) * overOnePlusG;
    const double G2 = G * G;
    double stageSignal = (x - k * feedbackPart) / (1.0 + k * G2 * G2);
    for (auto& stage : s)
        stageSignal = onePoleLowpass (stageSignal, stage, G);

    const double y = fastmath::tanh (1.1 * stageSignal) * 0.909;
    if (! std::isfinite (y))
    {
        reset();
        return 0.0f;
    }
    return static_cast<float> (y);
}
