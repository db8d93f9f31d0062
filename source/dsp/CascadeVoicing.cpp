#include "dsp/CascadeVoicing.h"

#include "dsp/Breakpoints.h"
#include "dsp/VoiceModel.h"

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
} // namespace

CascadeVoicing CascadeVoicing::forModel (int32_t model, float resonanceKnob)
{
    CascadeVoicing voicing;
    voicing.isTb303 = model == VoiceModel::tb303;
    voicing.resonance = static_cast<double> (resonanceKnob);
    const double r = voicing.resonance;
    if (voicing.isTb303)
    {
        // The accent opens the cascade more the higher the resonance; the peak rides above it.
        voicing.accentCutoffSlope = 0.2 + 0.45 * r / 10.0;
        voicing.peakRatio = std::exp2 (2.2 * r / 10.0);
        voicing.quality = 0.6 * r + 2.5;
    }
    else
    {
        // The "Bassboy" accent closes the filter a little; its peak sits at 2.5 x the cutoff.
        voicing.accentCutoffSlope = -0.1;
        voicing.peakRatio = 2.5;
        voicing.quality = 0.6 * r + 3.0;
    }
    return voicing;
}

CascadeVoicing::LevelsDb CascadeVoicing::levelsDb (float index) const
{
    // Both curves share their breakpoints, so one search serves both.
    const auto& peak = isTb303 ? tb303PeakDb : bassboyPeakDb;
    const auto& shelf = isTb303 ? tb303ShelfDb : bassboyShelfDb;
    const BreakpointSpan span (index, resonanceIndices);
    return { span.valueOf (peak), span.valueOf (shelf) };
}

void CascadeVoicing::levelsDb (const float* indices, std::size_t size, float* peakDbs, float* shelfDbs) const
{
    // Indices that move one way lie in one segment of the curves when both ends do, which is
    // nearly always; then one search serves the run.
    const BreakpointSpan first (indices[0], resonanceIndices);
    if (! first.sharesSegmentWith (BreakpointSpan (indices[size - 1], resonanceIndices)))
    {
        for (std::size_t i = 0; i < size; ++i)
        {
            const auto levels = levelsDb (indices[i]);
            peakDbs[i] = levels.peak;
            shelfDbs[i] = levels.shelf;
        }
        return;
    }
    const auto& peak = isTb303 ? tb303PeakDb : bassboyPeakDb;
    const auto& shelf = isTb303 ? tb303ShelfDb : bassboyShelfDb;
    first.valuesOf (indices, size, resonanceIndices, peak, peakDbs);
    first.valuesOf (indices, size, resonanceIndices, shelf, shelfDbs);
}
