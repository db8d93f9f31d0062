/*
 * Picks the render length from --seconds, --bars, the MIDI file plus the processor's tail, or four
 * bars, in that order of priority. The length is converted to samples by rounding at the sample
 * rate. Lengths over maxRenderSeconds or under one sample are rejected, and source names the
 * option that set the length so the failure message can point to it.
 */
#include "RenderLength.h"

#include "NumberText.h"

#include <cmath>

namespace
{
constexpr double defaultBars = 4.0;

// A 4/4 bar has four beats: 4 bars at 120 bpm is 4 × 4 × 60 / 120 = 8 s, or 384000 samples at
// 48000 Hz.
double secondsOfBars (double bars, double bpm) { return bars * 4.0 * 60.0 / bpm; }
} // namespace

juce::Result renderLength (const RenderOptions& options, const MidiInput& midi, double tailSeconds,
                           std::int64_t& samples)
{
    const double rate = options.sampleRate;
    const auto tempo = " at " + numberText (options.bpm) + " bpm";
    juce::String source;
    if (options.seconds)
    {
        source = "--seconds " + numberText (*options.seconds);
        samples = std::llround (*options.seconds * rate);
    }
    else if (options.bars)
    {
        source = "--bars " + numberText (*options.bars) + tempo;
        samples = std::llround (secondsOfBars (*options.bars, options.bpm) * rate);
    }
    else if (options.midiFile)
    {
        source = "the MIDI file " + options.midiFile->getFullPathName().quoted() + tempo;
        // The tail seconds, rounded to samples, are added after the MIDI file's own length.
        samples = midi.lengthInSamples() + std::llround (tailSeconds * rate);
    }
    else
    {
        samples = std::llround (secondsOfBars (defaultBars, options.bpm) * rate);
    }

    const double seconds = static_cast<double> (samples) / rate;
    if (seconds > maxRenderSeconds)
        return juce::Result::fail (source + " asks for " + roundedNumberText (seconds) + " s, more than the limit of "
                                   + numberText (maxRenderSeconds) + " s"
                                   + (options.midiFile && ! options.bars && ! options.seconds
                                          ? "; give --bars or --seconds to render a part of it"
                                          : ""));
    // Rounding can give 0 for a tiny length: --seconds 0.00001 at 22050 Hz is 0.22 samples, which
    // rounds to 0.
    if (samples < 1)
        return juce::Result::fail (source + " is shorter than one sample at " + numberText (rate) + " Hz");
    return juce::Result::ok();
}
