/*
 * Runs the `kr417-render` command-line tool in a scratch home through `ScratchFolder::render` and
 * checks what it writes. The checks cover seeded reproducibility, independence from host block
 * size, note timing, pre-roll, MIDI-file input, choosing a preset, MIDI export, WAV formats with
 * the printed summary, parameter and preset listings, and PNG snapshots. Small helpers read files
 * back and build MIDI input files at 960 ticks per quarter, which `at` converts quarters into.
 * Audio results are judged with the `audiomeasures` onset and pitch functions, and presets are
 * compared through `PresetText`.
 */
#include "AudioMeasures.h"
#include "ExportedMidi.h"
#include "PatternFixture.h"
#include "RenderRun.h"
#include "support/ProcessorHarness.h"

#include "state/PresetText.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <juce_graphics/juce_graphics.h>

using renderrun::readWav;
using renderrun::ScratchFolder;

namespace
{
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Gives an empty string when the preset file cannot be read.
juce::String banksOf (const juce::File& presetFile)
{
    const auto state = PresetText::read (presetFile);
    return state != nullptr ? state->getStringAttribute ("banks") : juce::String();
}

// `updateMatchedPairs` links each note-on to its note-off before writing. The resolution of 960
// ticks per quarter must match the factor in `at`. The stream is flushed when it goes out of scope
// at return.
juce::File writeMidiFixture (const juce::File& file, const std::vector<juce::MidiMessage>& messages)
{
    juce::MidiMessageSequence track;
    for (const auto& message : messages)
        track.addEvent (message);
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (track);
    juce::FileOutputStream out (file);
    midi.writeTo (out, 1);
    return file;
}

// Converts quarters to ticks at 960 per quarter, e.g. 1.5 quarters becomes 1440 ticks.
juce::MidiMessage at (double quarters, juce::MidiMessage message)
{
    return message.withTimeStamp (quarters * 960.0);
}
} // namespace

TEST (RenderCommand, SameSeedSameBytesAnotherSeedOtherPatterns)
{
    ScratchFolder scratch;
    const auto render = [&scratch] (const char* seed, const juce::String& name)
    {
        // Random block splitting is switched on, yet two runs with seed 7 must still give
        // byte-identical WAV and preset bank data.
        const auto result = scratch.render ({ "--seed", seed, "--generate", "--bars", "1", "--random-blocks",
                                              "--block", "700", "-o", scratch.path (name + ".wav"),
                                              "--save-preset", scratch.path (name + ".kr417preset") });
        EXPECT_EQ (result.exitCode, 0) << result.output;
    };
    render ("7", "first");
    render ("7", "again");
    render ("8", "other");

    EXPECT_EQ (bytesOf (scratch / "first.wav"), bytesOf (scratch / "again.wav"));
    EXPECT_EQ (banksOf (scratch / "first.kr417preset"), banksOf (scratch / "again.kr417preset"));
    EXPECT_EQ (banksOf (scratch / "first.kr417preset").length(), 2752);

    EXPECT_NE (banksOf (scratch / "other.kr417preset"), banksOf (scratch / "first.kr417preset"));
    EXPECT_NE (bytesOf (scratch / "other.wav"), bytesOf (scratch / "first.wav"));
}

TEST (RenderCommand, HostBlockSizesDoNotChangeTheVoicePath)
{
    // The default preset has its effects off: what remains is sample-accurate, so one-sample
    // blocks, full blocks and randomly split ones must all give the same samples.
    ScratchFolder scratch;
    const std::vector<juce::StringArray> blockings { { "--block", "512" },
                                                     { "--block", "1" },
                                                     { "--block", "8192", "--random-blocks" } };
    std::vector<renderrun::Audio> renders;
    for (const auto& blocking : blockings)
    {
        juce::StringArray arguments { "--bars", "1", "--seed", "9", "-o", scratch.path ("blocks.wav") };
        arguments.addArray (blocking);
        const auto result = scratch.render (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        renders.push_back (readWav (scratch / "blocks.wav"));
    }

    // Each render is compared sample by sample on channel 0 against the 512-sample render,
    // allowing 1e-6 for float rounding.
    for (size_t r = 1; r < renders.size(); ++r)
    {
        ASSERT_EQ (renders[r].samples.getNumSamples(), renders[0].samples.getNumSamples());
        float largestDifference = 0.0f;
        for (int i = 0; i < renders[0].samples.getNumSamples(); ++i)
            largestDifference = std::max (largestDifference, std::abs (renders[r].samples.getSample (0, i)
                                                                       - renders[0].samples.getSample (0, i)));
        EXPECT_LE (largestDifference, 1.0e-6f) << blockings[r].joinIntoString (" ");
    }
}

TEST (RenderCommand, DefaultPresetAt125BpmStartsNotesOnTheSixteenthGrid)
{
    ScratchFolder scratch;
    const auto result = scratch.render ({ "--bpm", "125", "--bars", "2", "--seed", "3", "-o", scratch.path ("grid.wav") });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto audio = readWav (scratch / "grid.wav");
    const auto onsets = audiomeasures::onsets (audiomeasures::channel (audio.samples), audio.sampleRate);
    // At 125 bpm a quarter lasts 0.48 s, which is 23040 samples at 48 kHz, and a sixteenth is a
    // quarter of that.
    const int sixteenth = 5760; // samples at 125 bpm and 48 kHz
    const int frame = static_cast<int> (audio.sampleRate * audiomeasures::onsetFrameSeconds);

    EXPECT_GE (onsets.size(), 16u) << "2 bars of the default pattern start many notes";
    for (const int onset : onsets)
    {
        // Rounds to the nearest multiple of 5760, e.g. onset 5900 gives (5900 + 2880) / 5760 = 1
        // and grid point 5760, which is 140 samples off.
        const int nearestGridPoint = (onset + sixteenth / 2) / sixteenth * sixteenth;
        EXPECT_LE (std::abs (onset - nearestGridPoint), frame) << "onset at sample " << onset << " is off the grid";
    }
}

// A transport that starts before the song (a host's pre-roll) plays nothing until position 0,
// and the first step then sounds as from a start at 0: "seq_mode" 1 of the default preset slides
// from step 16 into step 1, so a stray step 16 before the start would bend the first note.
TEST (RenderCommand, APreRollStartsTheFirstStepAsAStartAtZeroDoes)
{
    ScratchFolder scratch;
    const auto firstPitch = [&] (const juce::String& startPpq, int& startSample)
    {
        const auto file = "from" + startPpq + ".wav";
        const auto result = scratch.render ({ "--bpm", "125", "--seconds", "1.5", "--seed", "5", "--set", "seq_mode=1",
                                              "--start-ppq", startPpq, "-o", scratch.path (file) });
        EXPECT_EQ (result.exitCode, 0) << result.output;
        const auto audio = readWav (scratch / file);
        const auto x = audiomeasures::channel (audio.samples);
        // A start position in quarters becomes samples at 23040 per quarter: −0.5 gives 11520,
        // −0.0104167 gives 240, and "0" gives 0, leaving no pre-roll audio to check.
        startSample = static_cast<int> (std::lround (-startPpq.getDoubleValue() * 23040.0));
        const auto before = std::vector<float> (x.begin(), x.begin() + startSample);
        const float loudest = before.empty() ? 0.0f : std::abs (*std::max_element (before.begin(), before.end(),
                                                          [] (float a, float b) { return std::abs (a) < std::abs (b); }));
        // Everything rendered before song position 0 must stay below 0.005 in amplitude.
        EXPECT_LT (loudest, 0.005f) << "sound before the start from " << startPpq;
        // The first 40 ms of step 1, where a glide from another note would show.
        return audiomeasures::pitchOf (x, startSample + 240, 1920, audio.sampleRate);
    };

    int zero = 0;
    const double expected = firstPitch ("0", zero);
    ASSERT_GT (expected, 0.0);
    // The three pre-rolls are 5 ms, half a quarter and a whole quarter, each compared with the
    // start at 0.
    for (const juce::String start : { "-0.0104167", "-0.5", "-1.0" })
    {
        int startSample = 0;
        const double heard = firstPitch (start, startSample);
        // This converts the frequency ratio to semitones, so one semitone sharp would read +1.00
        // and fail the 0.1 tolerance.
        const double semitones = 12.0 * std::log2 (heard / expected);
        std::printf ("from %s: first step at sample %d, pitch %.2f Hz (%+.2f semitones against a start at 0)\n",
                     start.toRawUTF8(), startSample, heard, semitones);
        EXPECT_NEAR (semitones, 0.0, 0.1) << "from " << start;
    }
}

TEST (RenderCommand, MidiFileNotesSoundAtTheirTimesAndPitches)
{
    ScratchFolder scratch;
    // Each note starts on quarter 1, 2 or 3 and lasts half a quarter.
    const std::vector<std::pair<double, int>> notes { { 1.0, 45 }, { 2.0, 57 }, { 3.0, 52 } }; // quarters, note
    std::vector<juce::MidiMessage> messages;
    for (const auto& [quarter, note] : notes)
    {
        messages.push_back (at (quarter, juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100))));
        messages.push_back (at (quarter + 0.5, juce::MidiMessage::noteOff (1, note)));
    }
    const auto fixture = writeMidiFixture (scratch / "notes.mid", messages);

    // With the sequencer off, only the file's notes can sound.
    const auto result = scratch.render ({ "--midi", fixture.getFullPathName(), "--set", "seq_on=off", "--set", "grit=0",
                                          "--bpm", "120", "--channels", "1", "-o", scratch.path ("notes.wav") });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto audio = readWav (scratch / "notes.wav");
    const auto x = audiomeasures::channel (audio.samples);
    // At 120 bpm a quarter lasts half a second.
    const double samplesPerQuarter = audio.sampleRate / 2.0;
    // The file's last event at 3.5 quarters, then the processor's half-second tail.
    EXPECT_EQ (x.size(), static_cast<size_t> (3.5 * samplesPerQuarter + 1 + audio.sampleRate / 2));

    // The first non-zero sample must fall within two samples of quarter 1, so nothing sounds
    // before the first note.
    const auto firstSound = std::find_if (x.begin(), x.end(), [] (float v) { return v != 0.0f; }) - x.begin();
    EXPECT_NEAR (static_cast<double> (firstSound), samplesPerQuarter, 2.0) << "silence until the first note";

    const auto onsets = audiomeasures::onsets (x, audio.sampleRate);
    ASSERT_EQ (onsets.size(), notes.size());
    for (size_t n = 0; n < notes.size(); ++n)
    {
        const auto [quarter, note] = notes[n];
        EXPECT_NEAR (onsets[n], quarter * samplesPerQuarter, audio.sampleRate * audiomeasures::onsetFrameSeconds)
            << "note " << note;
        // Pitch is measured over 4096 samples from 0.1 quarter after each note starts, so the
        // attack is skipped, and it must be within 2% of the note's frequency.
        const double pitch = audiomeasures::pitchOf (x, static_cast<int> ((quarter + 0.1) * samplesPerQuarter), 4096,
                                                     audio.sampleRate);
        EXPECT_NEAR (pitch / audiomeasures::noteFrequency (note), 1.0, 0.02) << "note " << note;
    }
}

TEST (RenderCommand, PresetByNameOrMidiProgramChangeGivesThatPresetsSound)
{
    ScratchFolder scratch;
    // The file holds a single program change to program 0 at time 0 on channel 1.
    const auto programChange = writeMidiFixture (scratch / "pc.mid", { at (0.0, juce::MidiMessage::programChange (1, 0)) });

    // Program 0 is the first preset file by name: "101 Vibes", installed on the first start.
    const std::vector<juce::StringArray> ways { { "--preset", "101 Vibes" },
                                                { "--midi", programChange.getFullPathName(), "-o", scratch.path ("pc.wav") } };
    for (const auto& way : ways)
    {
        auto arguments = way;
        // Saving the resulting state after one bar lets its banks and parameter values be compared
        // with the installed preset file.
        arguments.addArray ({ "--bars", "1", "--save-preset", scratch.path ("after.kr417preset") });
        const auto result = scratch.render (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.output;

        const auto preset = PresetText::read (scratch.home.getChildFile ("Documents/KR-417 Presets/101 Vibes.kr417preset"));
        const auto after = PresetText::read (scratch / "after.kr417preset");
        ASSERT_NE (preset, nullptr);
        ASSERT_NE (after, nullptr);
        EXPECT_EQ (after->getStringAttribute ("banks"), preset->getStringAttribute ("banks")) << way[0];
        // Only the parameters in the installed preset are checked, and each must also exist in the
        // saved state with an equal value.
        for (const auto* param : preset->getChildIterator())
        {
            const auto id = param->getStringAttribute ("id");
            const auto* saved = after->getChildByAttribute ("id", id);
            ASSERT_NE (saved, nullptr) << id;
            EXPECT_FLOAT_EQ (static_cast<float> (saved->getDoubleAttribute ("value")),
                             static_cast<float> (param->getDoubleAttribute ("value"))) << way[0] << " " << id;
        }
    }
}

TEST (RenderCommand, ExportMidiWritesTheStoredPatternOrWhatWasPlayed)
{
    ScratchFolder scratch;
    const auto presetFile = scratch / "fixture.kr417preset";
    const auto stateFile = scratch / "fixture.state";
    {
        ProcessorHarness h;
        h.processor.replacePatterns (patternfixture::patterns());
        for (const auto& [id, value] : patternfixture::settings)
            h.set (id, value);
        ASSERT_TRUE (PresetText::write (*h.processor.createStateXml(), presetFile));
        juce::MemoryBlock state;
        h.processor.getStateInformation (state);
        ASSERT_TRUE (stateFile.replaceWithData (state.getData(), state.getSize()));
    }

    // Loading the state without playing must export the stored pattern.
    const auto stored = scratch.render ({ "--state", stateFile.getFullPathName(), "--export-midi",
                                          scratch.path ("stored.mid") });
    ASSERT_EQ (stored.exitCode, 0) << stored.output;
    EXPECT_EQ (readExportedNotes (scratch / "stored.mid"), patternfixture::expectedNotes());

    // After one bar of playing, every step holds what was played: the same notes in D major.
    const auto played = scratch.render ({ "--preset", presetFile.getFullPathName(), "--set", "seq_on=on", "--bars", "1",
                                          "-o", scratch.path ("played.wav"), "--export-midi", scratch.path ("played.mid") });
    ASSERT_EQ (played.exitCode, 0) << played.output;
    EXPECT_EQ (readExportedNotes (scratch / "played.mid"), patternfixture::expectedNotes());

    // Transposed by a held E, the played notes follow it up two semitones from D.
    const auto held = writeMidiFixture (scratch / "held.mid", { at (0.0, juce::MidiMessage::noteOn (1, 52, static_cast<juce::uint8> (90))),
                                                                at (4.0, juce::MidiMessage::noteOff (1, 52)) });
    const auto transposed = scratch.render ({ "--preset", presetFile.getFullPathName(), "--set", "seq_on=on", "--bars",
                                              "1", "--midi", held.getFullPathName(), "-o", scratch.path ("t.wav"),
                                              "--export-midi", scratch.path ("transposed.mid") });
    ASSERT_EQ (transposed.exitCode, 0) << transposed.output;
    auto expected = patternfixture::expectedNotes();
    for (auto& note : expected)
        note.pitch += 2;
    EXPECT_EQ (readExportedNotes (scratch / "transposed.mid"), expected);
}

namespace
{
struct FormatCase
{
    // These are strings because they are passed straight to the command line; `isFloat` is the
    // sample type expected in the resulting file.
    const char* bits;
    const char* channels;
    const char* sampleRate;
    bool isFloat;
};

void PrintTo (const FormatCase& format, std::ostream* out)
{
    *out << format.bits << " bits, " << format.channels << " channels, " << format.sampleRate << " Hz";
}

class OutputFormat : public ::testing::TestWithParam<FormatCase>
{
};
} // namespace

TEST_P (OutputFormat, WavFileHasTheAskedFormatLengthAndLevelsOfTheSummary)
{
    const auto format = GetParam();
    ScratchFolder scratch;
    const auto result = scratch.render ({ "--bits", format.bits, "--channels", format.channels, "--sample-rate",
                                          format.sampleRate, "--bars", "1", "--bpm", "150", "--seed", "5", "-o",
                                          scratch.path ("out.wav") });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto audio = readWav (scratch / "out.wav");
    const double rate = juce::String (format.sampleRate).getDoubleValue();
    EXPECT_EQ (audio.sampleRate, rate);
    EXPECT_EQ (audio.bitsPerSample, juce::String (format.bits).getIntValue());
    EXPECT_EQ (audio.isFloat, format.isFloat);
    EXPECT_EQ (audio.samples.getNumChannels(), juce::String (format.channels).getIntValue());
    // One bar at 150 bpm lasts 4 × 0.4 s = 1.6 s, e.g. 76800 samples at 48 kHz or round(35284.8) =
    // 35285 at 22053 Hz.
    EXPECT_EQ (audio.samples.getNumSamples(), juce::roundToInt (4 * 60.0 / 150.0 * rate)); // one 4/4 bar

    // The summary's figures are those of the file.
    double peak = 0.0, squares = 0.0;
    for (int c = 0; c < audio.samples.getNumChannels(); ++c)
        for (int i = 0; i < audio.samples.getNumSamples(); ++i)
        {
            const double v = audio.samples.getSample (c, i);
            peak = std::max (peak, std::abs (v));
            squares += v * v;
        }
    // The mean of the squares over every sample of every channel, in dB, is compared with the RMS
    // figure the tool prints.
    const double rmsDb = 10.0 * std::log10 (squares / (audio.samples.getNumChannels() * audio.samples.getNumSamples()));
    // The summary follows the output file name; its peak and RMS must match the file's own values
    // within 0.06 dB.
    const auto summary = result.output.fromFirstOccurrenceOf ("out.wav: ", false, false);
    EXPECT_TRUE (summary.startsWith ("1.600 s (1.00 bars at 150.00 bpm)")) << result.output;
    EXPECT_NEAR (summary.fromFirstOccurrenceOf ("peak ", false, false).getDoubleValue(), 20.0 * std::log10 (peak), 0.06)
        << result.output;
    EXPECT_NEAR (summary.fromFirstOccurrenceOf ("RMS ", false, false).getDoubleValue(), rmsDb, 0.06) << result.output;
    EXPECT_TRUE (summary.contains ("x real time; seed 5")) << result.output;

    // Another program reads the header without a complaint and finds the same format.
    juce::ChildProcess soxi;
    // The check depends on the external `soxi` program from SoX and fails the test if it cannot be
    // started.
    ASSERT_TRUE (soxi.start (juce::StringArray { "soxi", scratch.path ("out.wav") })) << "soxi is missing (./kr417 installs sox)";
    const auto info = soxi.readAllProcessOutput();
    EXPECT_FALSE (info.containsIgnoreCase ("warn")) << info;
    EXPECT_TRUE (info.contains ("Channels       : " + juce::String (format.channels))) << info;
    EXPECT_TRUE (info.contains ("Sample Rate    : " + juce::String (format.sampleRate))) << info;
    // soxi reports the length in samples per channel, which must equal the frame count read back.
    EXPECT_TRUE (info.contains ("= " + juce::String (audio.samples.getNumSamples()) + " samples")) << info;
}

INSTANTIATE_TEST_SUITE_P (RenderCommand, OutputFormat,
                          ::testing::Values (FormatCase { "32", "2", "48000", true },
                                             FormatCase { "32", "1", "22050", true },
                                             FormatCase { "24", "1", "22053", false }, // an odd data size
                                             FormatCase { "24", "2", "44100", false },
                                             FormatCase { "16", "2", "96000", false }),
                          [] (const auto& testCase)
                          {
                              // Builds test names such as `24bit1ch22053Hz`.
                              return std::string (testCase.param.bits) + "bit" + testCase.param.channels + "ch"
                                   + testCase.param.sampleRate + "Hz";
                          });

TEST (RenderCommand, ListsHelpParametersAndPresets)
{
    ScratchFolder scratch;

    const auto help = scratch.render ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_TRUE (help.output.startsWith ("Usage: kr417-render")) << help.output;

    const auto params = scratch.render ({ "--list-params" });
    EXPECT_EQ (params.exitCode, 0);
    auto lines = juce::StringArray::fromLines (params.output.trim());
    // The listing ends with `volume` and then `seq_swing`, whose line shows its range.
    ASSERT_EQ (lines.size(), 57) << params.output; // a heading and 56 parameters
    EXPECT_TRUE (lines[1].startsWith ("model ") && lines[1].contains ("MC-202 | Bassboy | TB-303")) << lines[1];
    EXPECT_TRUE (lines[55].startsWith ("volume ")) << lines[55];
    EXPECT_TRUE (lines[56].startsWith ("seq_swing ") && lines[56].contains ("50 to 75")) << lines[56];

    // At first start, the folder holds the eighteen factory presets as programs 0 to 17.
    const auto presets = scratch.render ({ "--list-presets" });
    EXPECT_EQ (presets.exitCode, 0);
    lines = juce::StringArray::fromLines (presets.output.trim());
    // Two heading lines come before the presets, and each line starts with its program number
    // followed by two spaces and ends with "factory".
    ASSERT_EQ (lines.size(), 2 + 18) << presets.output;
    for (int program = 0; program < 18; ++program)
    {
        const auto line = lines[2 + program];
        EXPECT_TRUE (line.trim().startsWith (juce::String (program) + "  ") && line.trimEnd().endsWith ("  factory")) << line;
    }
    EXPECT_TRUE (lines[2 + 8].contains ("303 Subtle Acc")) << presets.output;
}

namespace
{
juce::Image readPng (const juce::File& file)
{
    juce::FileInputStream stream (file);
    // An unopened file, or data that does not decode, gives an invalid image, which the validity
    // check below catches.
    return stream.openedOk() ? juce::PNGImageFormat().decodeImage (stream) : juce::Image();
}
} // namespace

TEST (RenderCommand, SnapshotPaintsTheEditorOfTheResultingSound)
{
    ScratchFolder scratch;
    const auto light = scratch.render ({ "--set", "model=MC-202", "--snapshot", scratch.path ("light.png") });
    ASSERT_EQ (light.exitCode, 0) << light.output;
    const auto dark = scratch.render ({ "--set", "model=Bassboy", "--snapshot", scratch.path ("dark.png") });
    ASSERT_EQ (dark.exitCode, 0) << dark.output;

    const auto lightPicture = readPng (scratch / "light.png");
    const auto darkPicture = readPng (scratch / "dark.png");
    ASSERT_TRUE (lightPicture.isValid() && darkPicture.isValid());
    // Both snapshots must be exactly 800 by 540 pixels.
    EXPECT_EQ (lightPicture.getBounds(), juce::Rectangle<int> (0, 0, 800, 540));
    EXPECT_EQ (darkPicture.getBounds(), juce::Rectangle<int> (0, 0, 800, 540));
    // the same corner of the panel is light on the MC-202 and dark on the Bassboy
    EXPECT_GT (lightPicture.getPixelAt (400, 300).getBrightness(), darkPicture.getPixelAt (400, 300).getBrightness() + 0.3f);

    // A snapshot path whose folders are missing must make the tool exit with code 2 without
    // creating those folders.
    const auto unwritable = scratch.render ({ "--snapshot", scratch.path ("missing/folder/out.png") });
    EXPECT_EQ (unwritable.exitCode, 2) << unwritable.output;
    EXPECT_FALSE ((scratch / "missing").exists());
}
