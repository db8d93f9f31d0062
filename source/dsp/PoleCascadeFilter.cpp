#include "dsp/PoleCascadeFilter.h"

#include "dsp/Breakpoints.h"
#include "dsp/OnePoleStage.h"
#include "dsp/VoiceModel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using ResonanceCurve = std::array<float, 6>;

constexpr ResonanceCurve resonanceIndices { 0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f };
constexpr ResonanceCurve tb303PeakDb { 0.0f, 0.0f, 7.4f, 16.4f, 22.9f, 24.0f };
constexpr ResonanceCurve tb303ShelfDb { 0.0f, 0.0f, -2.0f, -4.0f, -5.0f, -5.5f };
constexpr ResonanceCurve bassboyPeakDb { 0.0f, 3.7f, 11.1f, 17.4f, 24.0f, 30.7f };
constexpr ResonanceCurve bassboyShelfDb { 0.0f, -3.4f, -8.9f, -10.4f, -11.5f, -11.8f };

constexpr double highpassFrequency = 55.0;

// Where the peak sits, how wide it is, and where the cascade starts, for one sample.
struct PeakPlacement
{
    double cascadeCutoff;
    double peakFrequency;
    double q;
};

PeakPlacement placePeak (bool isTb303, double cutoff, double accent, double resonance)
{
    if (isTb303)
    {
        const double cascadeCutoff = cutoff * (1.0 + accent * (0.2 + 0.45 * resonance / 10.0));
        return { cascadeCutoff, cascadeCutoff * std::exp2 (2.2 * resonance / 10.0), 0.6 * resonance + 2.5 };
    }
    const double cascadeCutoff = cutoff * (1.0 - 0.1 * accent);
    return { cascadeCutoff, 2.5 * cascadeCutoff, 0.6 * resonance + 3.0 };
}

double decibelsToGain (double decibels)
{
    return std::pow (10.0, decibels / 20.0);
}
} // namespace

float processPoleCascadeFilter (SynthVoice& voice, float input, double cutoff, const VoiceControls& controls)
{
    const bool isTb303 = controls.model == VoiceModel::tb303;
    const double sampleRate = controls.sampleRate;
    const double resonance = static_cast<double> (controls.resonance);

    const auto resonanceIndex = std::clamp (
        static_cast<float> (isTb303 ? resonance + 2.0 * voice.accent : resonance), 0.0f, 10.0f);
    const float peakDb = interpolateBreakpoints (resonanceIndex, resonanceIndices, isTb303 ? tb303PeakDb : bassboyPeakDb);
    const float shelfDb = interpolateBreakpoints (resonanceIndex, resonanceIndices, isTb303 ? tb303ShelfDb : bassboyShelfDb);

    const auto placement = placePeak (isTb303, cutoff, voice.accent, resonance);
    const double limit = 0.45 * sampleRate;
    const double f1 = std::min (std::max (placement.cascadeCutoff, 5.0), limit);
    voice.poleG[0] = prewarpedGain (f1, sampleRate);
    voice.poleG[1] = prewarpedGain (std::min (f1 * voice.poleRatio[0], limit), sampleRate);
    voice.poleG[2] = prewarpedGain (std::min (f1 * voice.poleRatio[1], limit), sampleRate);

    const double fp = std::min (std::max (placement.peakFrequency, 20.0), limit);
    voice.peakG = prewarpedGain (fp, sampleRate);
    voice.peakR = 1.0 / (2.0 * placement.q);
    voice.peakGain = decibelsToGain (static_cast<double> (peakDb));
    voice.shelfGain = decibelsToGain (static_cast<double> (shelfDb));
    voice.shelfG = prewarpedGain (std::min (0.35 * fp, limit), sampleRate);

    double cascade = static_cast<double> (input);
    for (std::size_t i = 0; i < voice.poleState.size(); ++i)
        cascade = onePoleLowpass (cascade, voice.poleState[i], voice.poleG[i] / (1.0 + voice.poleG[i]));

    double p = std::tanh (1.2 * cascade) * 0.833;
    if (! std::isfinite (p))
    {
        voice.poleState.fill (0.0);
        p = 0.0;
    }

    // State-variable band-pass around fp; 2R x bp has unit gain at its centre, so the peak adds
    // exactly peakDb there. The shelf is a first-order low-pass mixed back in below 0.35 x fp.
    const double g = voice.peakG;
    const double R = voice.peakR;
    auto& c = voice.peakState;
    const double bp = ((p - c[1]) * g + c[0]) / ((2.0 * R + g) * g + 1.0);
    const double lp = bp * g + c[1];
    c[0] = 2.0 * bp - c[0];
    c[1] = 2.0 * lp - c[1];
    const double shelfLow = onePoleLowpass (p, voice.shelfState, voice.shelfG / (1.0 + voice.shelfG));
    double out = p + 2.0 * R * bp * (voice.peakGain - 1.0) + (voice.shelfGain - 1.0) * shelfLow;
    if (! std::isfinite (out))
    {
        c.fill (0.0);
        voice.shelfState = 0.0;
        out = 0.0;
    }

    if (isTb303)
    {
        const double gHigh = prewarpedGain (highpassFrequency, sampleRate);
        out -= onePoleLowpass (out, voice.highpassState, gHigh / (1.0 + gHigh));
    }

    // Make up half the shelf's cut so the sound does not thin out as the resonance rises.
    return static_cast<float> (out * std::pow (10.0, -static_cast<double> (shelfDb) / 40.0));
}
