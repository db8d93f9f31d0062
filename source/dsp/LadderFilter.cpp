#include "dsp/LadderFilter.h"

#include "dsp/Breakpoints.h"
#include "dsp/OnePoleStage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr std::array<float, 6> resonanceIndices { 0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f };
constexpr std::array<float, 6> ladderResonanceTable { 0.0f, 0.6f, 1.5f, 2.2f, 4.0f, 6.2f };

// Feedback at the top of the table; the ladder rings strongly there but stays below self-oscillation.
constexpr double maximumFeedback = 2.2;
constexpr double minimumCutoff = 5.0;
} // namespace

float processLadderFilter (SynthVoice& voice, float input, double cutoff, const VoiceControls& controls)
{
    const auto resonanceIndex = static_cast<float> (static_cast<double> (controls.resonance) + 2.0 * voice.accent);
    const double x = std::tanh (1.25 * static_cast<double> (input)) * 0.8;

    if (! std::isfinite (cutoff) || cutoff < minimumCutoff)
        cutoff = minimumCutoff;
    cutoff = std::min (cutoff, 0.45 * controls.sampleRate);
    const double g = prewarpedGain (cutoff, controls.sampleRate);
    voice.ladderG = g;

    const auto tableFeedback = interpolateBreakpoints (resonanceIndex, resonanceIndices, ladderResonanceTable);
    const double k = static_cast<double> (tableFeedback) / 6.2 * maximumFeedback;
    voice.ladderK = k;

    // Solve the feedback loop for the first stage's input without a unit delay.
    auto& s = voice.ladderState;
    const double G = g / (1.0 + g);
    const double feedbackPart = (((s[0] * G + s[1]) * G + s[2]) * G + s[3]) / (1.0 + g);
    double stageSignal = (x - k * feedbackPart) / (1.0 + k * G * G * G * G);
    for (auto& state : s)
        stageSignal = onePoleLowpass (stageSignal, state, G);

    const double y = std::tanh (1.1 * stageSignal) * 0.909;
    if (! std::isfinite (y))
    {
        s.fill (0.0);
        return 0.0f;
    }
    return static_cast<float> (y);
}
