/*
 * Builds the two messages a finished render prints. describeRender turns the SignalStats totals
 * and the plan's rate, tempo, channels and seed into one summary line, with formatName naming the
 * sample format and clippingNote adding a remark only when samples went beyond full scale.
 * describeNonFinite reports how many samples were NaN or infinity and where the first one fell.
 * Lengths come from the counted frames, so the line reports what was rendered rather than what was
 * asked for.
 */
#include "RenderSummary.h"

namespace
{
juce::String formatName (int channels, int bits)
{
    // Only one channel reads as mono; any other count prints "stereo". Only 32 bits is labelled
    // float.
    return juce::String (channels == 1 ? "mono" : "stereo") + " " + juce::String (bits)
         + (bits == 32 ? "-bit float" : "-bit");
}
// Said only when it happened: a fixed-point file clips the samples beyond full scale, a float
// file keeps them, for a player to clip.
juce::String clippingNote (const SignalStats& stats, int bits)
{
    const auto count = stats.beyondFullScale();
    if (count == 0)
        return {};
    return "; " + juce::String (count) + (count == 1 ? " sample" : " samples")
         + (bits == 32 ? " above full scale (kept in the float file; a player clips them)"
                       : " clipped at full scale");
}
} // namespace

juce::String describeRender (const juce::File& output, const RenderPlan& plan, int bits, const SignalStats& stats,
                             double wallSeconds)
{
    // samplesSeen counts frames, not per-channel samples, so dividing by the rate gives seconds:
    // 96000 frames at 48000 Hz is 2.000 s.
    const double seconds = static_cast<double> (stats.samplesSeen()) / plan.sampleRate;
    const double beats = seconds * plan.bpm / 60.0;
    // A wall time of zero reports 0.0x instead of dividing by zero.
    const double speed = wallSeconds > 0.0 ? seconds / wallSeconds : 0.0;

    // Bars assume four beats each, as in the 4/4 transport: 2 s at 120 bpm is 4 beats, so 1.00
    // bar.
    return output.getFullPathName() + ": " + juce::String (seconds, 3) + " s (" + juce::String (beats / 4.0, 2)
         + " bars at " + juce::String (plan.bpm, 2) + " bpm), " + juce::String (plan.sampleRate, 0) + " Hz "
         + formatName (plan.channels, bits) + "; peak " + juce::String (SignalStats::toDecibels (stats.peak()), 1)
         + " dBFS, RMS " + juce::String (SignalStats::toDecibels (stats.rms()), 1) + " dBFS; "
         + juce::String (speed, 1) + "x real time; seed " + juce::String (plan.seed) + clippingNote (stats, bits);
}

juce::String describeNonFinite (const SignalStats& stats, double sampleRate)
{
    // The first bad frame's index is divided by the rate to give its time: frame 24000 at 48000 Hz
    // is 0.5000 s.
    return "the render produced " + juce::String (stats.nonFiniteCount())
         + " non-finite samples (NaN or infinity), the first at "
         + juce::String (static_cast<double> (stats.firstNonFinite()) / sampleRate, 4) + " s (sample "
         + juce::String (stats.firstNonFinite()) + ")";
}
