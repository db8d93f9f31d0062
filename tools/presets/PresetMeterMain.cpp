// kr417-preset-meter: plays preset files through the sequencer and reports their loudness.

#include "core/KR417Processor.h"
#include "presets/LoopMeter.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"

#include <cstdio>
#include <iostream>

namespace
{
const char* const usage = R"(Usage: kr417-preset-meter [options] PRESET_FILE...

Plays each preset's sequencer against a steady host transport from bar 1 and prints the RMS and
peak level (dBFS, over both channels) of the render, and its DC offset (the channel mean
furthest from zero).

  --bars N        bars to render (default 4)
  --bpm X         tempo (default 125)
  --rate HZ       sample rate (default 48000)
  --wav-dir DIR   also write each render as DIR/NAME.wav (24-bit)
  --help          show this help
)";

// Prints with the tool's prefix and returns 1, which main either returns as the exit status or
// adds to its failure count.
int fail (const juce::String& message)
{
    std::cerr << "kr417-preset-meter: " << message << "\n";
    return 1;
}

bool writeWav (const juce::AudioBuffer<float>& audio, double rate, const juce::File& file)
{
    // Deleted first because a JUCE file output stream appends to an existing file, which would
    // leave the old render's bytes in place.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, static_cast<unsigned int> (audio.getNumChannels()), 24, {}, 0));
    if (writer == nullptr)
        return false;
    // Released only once the writer exists; if creation fails, the unique_ptr still owns the
    // stream and frees it on return.
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    int bars = 4;
    double bpm = 125.0, rate = 48000.0;
    juce::File wavFolder;
    juce::Array<juce::File> presets;
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // An option given as the last argument has no value, so it falls through to the "-" branch
        // and is rejected: "--bars" alone gives the incomplete-option error.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h")
        {
            std::cout << usage;
            return 0;
        }
        // A value that is not a number reads as 0, which the range check below rejects for each of
        // bars, bpm and rate.
        if (arg == "--bars" && hasValue)
            bars = juce::String (argv[++i]).getIntValue();
        else if (arg == "--bpm" && hasValue)
            bpm = juce::String (argv[++i]).getDoubleValue();
        else if (arg == "--rate" && hasValue)
            rate = juce::String (argv[++i]).getDoubleValue();
        else if (arg == "--wav-dir" && hasValue)
            wavFolder = cwd.getChildFile (argv[++i]);
        else if (arg.startsWith ("-"))
            return fail ("unknown or incomplete option " + arg + " (see --help)");
        else
            presets.add (cwd.getChildFile (arg));
    }
    if (presets.isEmpty())
        return fail ("no preset files given (see --help)");
    if (bars < 1 || bpm < 20.0 || bpm > 999.0 || rate < 22050.0 || rate > 192000.0)
        return fail ("bars must be 1 or more, bpm 20 to 999, rate 22050 to 192000");
    // A default File means no --wav-dir was given; a given folder must already exist, since
    // nothing here creates it.
    if (wavFolder != juce::File() && ! wavFolder.isDirectory())
        return fail ("no folder at " + wavFolder.getFullPathName());

    int failures = 0;
    for (const auto& file : presets)
    {
        const auto state = PresetText::read (file);
        if (state == nullptr)
        {
            // An unreadable preset is counted and skipped; the others are still measured.
            failures += fail (file.getFullPathName() + " is not a readable preset");
            continue;
        }
        // A fresh processor for each preset, so whatever a preset leaves out comes from a new
        // instance, not from the preset measured before it.
        KR417Processor processor;
        processor.applyState (*state);
        const auto loop = LoopMeter::renderBars (processor, bars, bpm, rate);
        const auto& levels = loop.levels;
        const auto name = PresetLibrary::presetDisplayName (file);
        // The name is padded to 22 columns and the levels shown to one decimal, with DC signed to
        // four decimals; a non-finite render is flagged on the same line.
        std::printf ("%-22s RMS %6.1f dBFS  peak %6.1f dBFS  DC %+.4f%s\n", name.toRawUTF8(), levels.rmsDb,
                     levels.peakDb, levels.dc, levels.finite ? "" : "  NOT FINITE");
        // The WAV takes the preset's display name, not its file name.
        if (wavFolder != juce::File() && ! writeWav (loop.audio, rate, wavFolder.getChildFile (name + ".wav")))
            failures += fail ("could not write " + name + ".wav");
    }
    return failures == 0 ? 0 : 1;
}
