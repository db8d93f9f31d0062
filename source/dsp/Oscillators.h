#pragma once

#include <cmath>

// Band-limited oscillator shapes. Phases and increments are in cycles (0..1, per sample); the
// arithmetic is double, the sample handed on is float.

// Two-sample polynomial correction of a unit step at phase 0: subtracting it from a falling
// jump (or adding it to a rising one) rounds the edge over the samples either side.
inline double polyBlepResidual (double t, double dt)
{
    if (t < dt)
    {
        const double u = t / dt;
        return 2.0 * u - u * u - 1.0;
    }
    if (t > 1.0 - dt)
    {
        const double u = (t - 1.0) / dt;
        return u * u + 2.0 * u + 1.0;
    }
    return 0.0;
}

// Whether a phase lies within dt of an edge, given its distance from the edge (-1..1), taken
// either way round the cycle: where the edge's polyBLEP correction is not 0. Branch-free, so
// that a loop over a run of samples vectorises.
inline bool nearEdge (double distance, double dt)
{
    const double d = std::abs (distance);
    return (d < dt) | (d > 1.0 - dt);
}

// High for the first fraction `width` of the cycle, low after, without edge corrections.
inline double naivePulse (double phase, double width) { return width > phase ? 1.0 : -1.0; }

// Rising ramp from -1 to +1, resetting at phase 0, given the correction of that reset.
inline double sawWithRise (double phase, double rise) { return (2.0 * phase - 1.0) - rise; }

// High for the first fraction `width` of the cycle, given the correction of the rising edge at
// phase 0; the falling edge at `width` is corrected here.
inline double pulseWithRise (double phase, double dt, double width, double rise)
{
    double fallPhase = phase + 1.0 - width;
    if (fallPhase >= 1.0)
        fallPhase -= 1.0;
    return naivePulse (phase, width) + rise - polyBlepResidual (fallPhase, dt);
}

inline float polyBlepSaw (double phase, double dt)
{
    return static_cast<float> (sawWithRise (phase, polyBlepResidual (phase, dt)));
}

inline float polyBlepPulse (double phase, double dt, double width)
{
    return static_cast<float> (pulseWithRise (phase, dt, width, polyBlepResidual (phase, dt)));
}

// Saw and pulse off one phase share the correction of their edge at phase 0.
struct SawAndPulse
{
    float saw;
    float pulse;
};

inline SawAndPulse polyBlepSawAndPulse (double phase, double dt, double width)
{
    const double rise = polyBlepResidual (phase, dt);
    return { static_cast<float> (sawWithRise (phase, rise)), static_cast<float> (pulseWithRise (phase, dt, width, rise)) };
}

// The "Bassboy" triangle, read off the main phase: +1 at phase 0, -1 at phase 0.5, with a touch of
// cubic rounding at the tips. Not band-limited; its harmonics fall fast enough.
inline float bassboyTriangle (double phase)
{
    const double tri = std::abs (phase - 0.5) * 4.0 - 1.0;
    return static_cast<float> (0.05 * tri * tri * tri + 0.92 * tri);
}
