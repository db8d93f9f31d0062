#pragma once

#include <cstdint>

namespace kr417
{

// A host's musical position taken once, at a frame of its timeline (a start, a locate, a tempo
// change), and counted on from there by the frames played at that tempo. Between anchors only
// the frames count, so a timebase master that keeps its bar, beat and tick in whole ticks
// (jack_transport adds them up period by period and falls behind its frames) or quarter notes
// that carry a host's rounding cannot make the steps wander.
struct PositionAnchor
{
    std::int64_t frame = 0;
    double ppq = 0.0;
    double bpm = 120.0;

    double ppqAt (std::int64_t atFrame, double sampleRate) const
    {
        return ppq + static_cast<double> (atFrame - frame) * bpm / (60.0 * sampleRate);
    }
};

} // namespace kr417
