#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

// The longest render: an hour, whatever asks for it (--seconds, --bars or a MIDI file).
constexpr double maxRenderSeconds = 3600.0;

// Everything the command line asks for, checked for form and range but not yet for meaning
// (preset names, parameter ids and files are resolved when the sound is set up).
struct RenderOptions
{
    // the sound
    juce::String preset; // a preset's name or a preset file; empty: the default sound
    std::optional<juce::File> stateFile;
    juce::StringArray assignments; // "id=value", applied in order after the preset or state
    std::optional<std::uint32_t> seed;
    bool generate = false;

    // the transport
    double bpm = 120.0;
    std::optional<double> bars;
    std::optional<double> seconds;
    double startPpq = 0.0;
    double sampleRate = 48000.0; // a whole number
    int blockSize = 512;
    bool randomBlocks = false;

    // input and outputs
    std::optional<juce::File> midiFile;
    std::optional<juce::File> output;
    int bits = 32;
    int channels = 2;
    std::optional<juce::File> exportMidi;
    std::optional<juce::File> savePreset; // a bare name already resolved into the preset folder
    std::optional<juce::File> snapshot;
    bool snapshotSteps = false; // the snapshot shows the step view over the keyboard strip
    double snapshotScale = 1.0;

    // one-shot listings
    bool help = false;
    bool listPresets = false;
    bool listParams = false;
};

// Fills options from the arguments (without the program name). Fails with a one-line message
// on an unknown option, a missing, malformed or out-of-range value, or contradicting options.
juce::Result parseRenderOptions (const juce::StringArray& arguments, RenderOptions& options);

juce::String renderUsage();
