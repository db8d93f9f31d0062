#pragma once

#include "dsp/FastMath.h"
#include "dsp/OnePoleStage.h"
#include "dsp/SampleRun.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// The body of the "Bassboy" and "TB-303" filters: three cascaded zero-delay one-pole low-passes
// without feedback, the second and third at a per-model multiple of the first, then a soft
// saturation.
class PoleCascade
{
public:
    std::array<double, 3> state {};
    std::array<double, 2> spacing { 1.0, 1000000.0 }; // second and third pole over the first

    // The stage gains G = g / (1 + g) of the three poles, g = tan(pi f / rate).
    struct Gains
    {
        std::array<double, 3> G;

        double g (std::size_t i) const { return G[i] / (1.0 - G[i]); }
    };

    struct GainRun
    {
        std::array<PerSample<double>, 3> G;

        Gains at (std::size_t i) const { return { { G[0][i], G[1][i], G[2][i] } }; }
        void set (std::size_t i, const Gains& gains)
        {
            for (std::size_t pole = 0; pole < 3; ++pole)
                G[pole][i] = gains.G[pole];
        }
    };

    PoleCascade() { prepare (48000.0); }

    // Cutoff limits and the frequency scale for the rate.
    void prepare (double sampleRate);
    void reset() { state.fill (0.0); }
    // Once per block: a state that has run away starts again at 0, all three together.
    void repairIfRunaway();

    // Once per block, the model's pole spacing.
    void setSpacing (double second, double third);
    // The gains for the first pole's frequency, held to 5 Hz .. 0.45 x the rate. Depends on
    // nothing but the rate and the spacing, so a voice works out a run of them ahead.
    Gains gainsFor (double cutoff) const;
    // One sample through the poles and the saturation; a non-finite result clears the state
    // and gives 0.
    double process (double input, const Gains& gains);

private:
    static constexpr double lowestCutoff = 5.0;

    double radiansPerHz = 0.0;
    double highestCutoff = 0.0;
};

inline PoleCascade::Gains PoleCascade::gainsFor (double cutoff) const
{
    const double f1 = std::min (std::max (cutoff, lowestCutoff), highestCutoff);

    // G = g / (1 + g) = n / (n + d).
    const double f2 = std::min (f1 * spacing[0], highestCutoff);
    const double f3 = std::min (f1 * spacing[1], highestCutoff);
    const auto t1 = fastmath::tanFraction (f1 * radiansPerHz);
    const auto t2 = fastmath::tanFraction (f2 * radiansPerHz);
    const auto t3 = fastmath::tanFraction (f3 * radiansPerHz);
    return { { t1.numerator / (t1.numerator + t1.denominator), t2.numerator / (t2.numerator + t2.denominator),
               t3.numerator / (t3.numerator + t3.denominator) } };
}

inline double PoleCascade::process (double input, const Gains& gains)
{
    double y = input;
    for (std::size_t i = 0; i < state.size(); ++i)
        y = onePoleLowpass (y, state[i], gains.G[i]);

    const double saturated = fastmath::tanh (1.2 * y) * 0.833;
    if (! std::isfinite (saturated))
    {
        reset();
        return 0.0;
    }
    return saturated;
}
