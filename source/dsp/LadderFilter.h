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
    double k = 0.0; // resonance feedback for the last resonance index, 0..2.2

    // What a sample's cutoff and feedback set: the stage gain G = g / (1 + g) and 1 / (1 + g)
    // with g = tan(pi fc / rate), the feedback k, and 1 / (1 + k G^4), which solves the loop.
    struct Coefficients
    {
        double G;
        double overOnePlusG;
        double k;
        double loopScale;

        double g() const { return G / (1.0 - G); }
    };

    struct CoefficientRun
    {
        PerSample<double> G;
        PerSample<double> overOnePlusG;
        PerSample<double> k;
        PerSample<double> loopScale;

        Coefficients at (std::size_t i) const { return { G[i], overOnePlusG[i], k[i], loopScale[i] }; }
    };

    LadderFilter() { prepare (48000.0); }

    // Cutoff limits and the frequency scale for the rate.
    void prepare (double sampleRate);
    void reset() { state.fill (0.0); }
    // Once per block: a state that has run away (not finite, or beyond +-100) starts again at 0.
    void repairIfRunaway();

    // The feedback for a resonance index (the resonance knob plus twice the accent). The index
    // moves only while the accent glides; the table lookup waits for that.
    double feedbackFor (float resonanceIndex);
    // The coefficients of a cutoff, held to 5 Hz .. 0.45 x the rate, and a feedback.
    Coefficients coefficientsFor (double cutoff, double feedback) const;
    // Both for a run of cutoffs and resonance indices, ahead of the samples.
    void workOutRun (const double* cutoffs, const float* resonanceIndices, int size, CoefficientRun& run);

    // One sample.
    float process (float input, const Coefficients& coefficients);
    float process (float input, double cutoff, float resonanceIndex)
    {
        const double feedback = feedbackFor (resonanceIndex);
        return process (input, coefficientsFor (cutoff, feedback));
    }

private:
    static constexpr double lowestCutoff = 5.0;

    void lookUpFeedback (float index);

    double radiansPerHz = 0.0;
    double highestCutoff = 0.0;
    float feedbackIndex = -1.0f; // the index k was last worked out for
};

inline double LadderFilter::feedbackFor (float resonanceIndex)
{
    if (resonanceIndex != feedbackIndex)
        lookUpFeedback (resonanceIndex);
    return k;
}

inline LadderFilter::Coefficients LadderFilter::coefficientsFor (double cutoff, double feedback) const
{
    if (! std::isfinite (cutoff) || cutoff < lowestCutoff)
        cutoff = lowestCutoff;
    cutoff = std::min (cutoff, highestCutoff);

    // G = g / (1 + g) and 1 / (1 + g) from the tangent's fraction with one division.
    const auto tangent = fastmath::tanFraction (cutoff * radiansPerHz);
    const double perSum = 1.0 / (tangent.numerator + tangent.denominator);
    const double G = tangent.numerator * perSum;
    const double G2 = G * G;
    return { G, tangent.denominator * perSum, feedback, 1.0 / (1.0 + feedback * G2 * G2) };
}

inline void LadderFilter::workOutRun (const double* cutoffs, const float* resonanceIndices, int size, CoefficientRun& run)
{
    const auto n = static_cast<std::size_t> (size);
    for (std::size_t i = 0; i < n; ++i)
        run.k[i] = feedbackFor (resonanceIndices[i]);
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto c = coefficientsFor (cutoffs[i], run.k[i]);
        run.G[i] = c.G;
        run.overOnePlusG[i] = c.overOnePlusG;
        run.loopScale[i] = c.loopScale;
    }
}

inline float LadderFilter::process (float input, const Coefficients& coefficients)
{
    const double x = fastmath::tanh (1.25 * static_cast<double> (input)) * 0.8;
    const double G = coefficients.G;

    // Solve the feedback loop for the first stage's input without a unit delay.
    auto& s = state;
    const double feedbackPart = (((s[0] * G + s[1]) * G + s[2]) * G + s[3]) * coefficients.overOnePlusG;
    double stageSignal = (x - coefficients.k * feedbackPart) * coefficients.loopScale;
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
