/*
 * Table-driven tests that each bad command line makes kr417-render exit with status 2 and print
 * one line. That line starts with "kr417-render: " and contains an expected fragment, and nothing
 * on disk may change. InputFiles fills the scratch folder with valid and broken inputs, read-only
 * files, an earlier output and hand-built MIDI files with extreme timing. snapshot records each
 * entry's bytes and mode before and after the run. Each case's "{dir}" is replaced by the scratch
 * path before the arguments are passed on.
 */
#include "RenderRun.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

using renderrun::ScratchFolder;

namespace
{
// A one-note standard MIDI file, byte by byte, with any time division and a first delta time
// (at most 0x0fffffff ticks).
juce::MemoryBlock midiFileBytes (juce::uint16 division, juce::uint32 firstDelta)
{
    // Writes the delta time as a four-byte variable-length number: groups at shifts 21, 14 and 7
    // carry the continuation bit 0x80, and the last 7 bits do not. 0x0fffffff becomes ff ff ff 7f
    // and 10 becomes 80 80 80 0a. Bits above the 28th are dropped by the masks.
    juce::MemoryOutputStream track;
    for (int shift = 21; shift > 0; shift -= 7)
        track.writeByte (static_cast<char> (0x80 | ((firstDelta >> shift) & 0x7f)));
    track.writeByte (static_cast<char> (firstDelta & 0x7f));
    // Note on for key 0x3c at velocity 0x64, a zero delta, the matching note off, another zero
    // delta, then the end-of-track meta event.
    for (const juce::uint8 byte : { 0x90, 0x3c, 0x64, 0x00, 0x80, 0x3c, 0x00, 0x00, 0xff, 0x2f, 0x00 })
        track.writeByte (static_cast<char> (byte));

    juce::MemoryOutputStream file;
    file.write ("MThd", 4);
    // The MThd chunk is always 6 bytes long: format, track count and division.
    file.writeIntBigEndian (6);
    file.writeShortBigEndian (0); // format 0
    file.writeShortBigEndian (1); // one track
    // When the top bit of the division is set, the high byte is a negative frame rate and the low
    // byte gives ticks per frame. 0xe700 therefore means 25 frames per second with 0 ticks.
    file.writeShortBigEndian (static_cast<short> (division));
    file.write ("MTrk", 4);
    // The MTrk length is the exact size of the track bytes, so the file stays well formed and only
    // the timing is hostile.
    file.writeIntBigEndian (static_cast<int> (track.getDataSize()));
    file << track.getMemoryBlock();
    return file.getMemoryBlock();
}

void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes) { file.replaceWithData (bytes.getData(), bytes.getSize()); }

struct BadInputCase
{
    const char* name;
    std::vector<juce::String> arguments; // "{dir}" stands for the scratch folder
    const char* message;                 // a fragment of the one line the user is told
};

// The inputs every case can point at, and an earlier output the failed run must not touch.
struct InputFiles
{
    // A valid MIDI input: key 48 from tick 0 to 480 at 960 ticks per quarter note, written as
    // format 1.
    explicit InputFiles (const ScratchFolder& scratch) : folder (scratch)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 48, static_cast<juce::uint8> (100)).withTimeStamp (0));
        track.addEvent (juce::MidiMessage::noteOff (1, 48).withTimeStamp (480));
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (960);
        midi.addTrack (track);
        juce::FileOutputStream out (folder / "in.mid");
        midi.writeTo (out, 1);
        // Flushed so the bytes are on disk before any render reads in.mid; the stream is closed
        // only when the constructor ends.
        out.flush();

        (folder / "notes.txt").replaceWithText ("not a MIDI file\n");
        (folder / "junk.state").replaceWithText ("VC2! but nothing after it");
        (folder / "bad.kr417preset").replaceWithText ("<not a preset/>");
        (folder / "earlier.wav").replaceWithText ("an earlier render");
        (folder / "a-folder.wav").createDirectory();
        // Mode 0444 makes both files read-only, so writing to them must be refused before the
        // render starts.
        for (const auto* readOnly : { "read-only.wav", "read-only.kr417preset" })
        {
            (folder / readOnly).replaceWithText ("kept as it is");
            ::chmod ((folder / readOnly).getFullPathName().toRawUTF8(), 0444);
        }

        // At a division of 1, the note starts 2^28 quarter notes in, far past the 3600 s limit at
        // any tempo.
        writeBytes (folder / "far.mid", midiFileBytes (1, 0x0fffffff)); // 2^28 quarter notes away
        writeBytes (folder / "zero-division.mid", midiFileBytes (0, 10));
        writeBytes (folder / "no-ticks.mid", midiFileBytes (0xe700, 10)); // 25 frames, 0 ticks per frame
    }

    // Every file's bytes and permissions. The bytes are kept as a string: comparing two empty
    // MemoryBlocks passes a null pointer to memcmp.
    std::map<juce::String, std::pair<std::string, mode_t>> snapshot() const
    {
        // Keyed by file name, so two snapshots compare by name, bytes and mode alike.
        std::map<juce::String, std::pair<std::string, mode_t>> contents;
        for (const auto& file : folder.folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                              juce::File::FollowSymlinks::no))
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            struct stat info {};
            ::lstat (file.getFullPathName().toRawUTF8(), &info);
            contents[file.getFileName()] = { bytes.isEmpty() ? std::string()
                                                             : std::string (static_cast<const char*> (bytes.getData()),
                                                                            bytes.getSize()),
                                             info.st_mode };
        }
        return contents;
    }

    // Only a reference, so the ScratchFolder must outlive this object.
    const ScratchFolder& folder;
};

// Fragments are matched with contains, so only part of each line is pinned. Some cases test the
// order of checks: OptionWithoutValue puts --bpm last, and EarlierOutputKept names a valid output
// before a bad value. ExportOverMidiInput writes the path as "{dir}/./in.mid", so the two paths
// only match once normalised.
const BadInputCase badInputCases[] {
    { "UnknownOption", { "--loudness", "11", "-o", "{dir}/out.wav" }, "unknown option \"--loudness\"" },
    { "OptionWithoutValue", { "-o", "{dir}/out.wav", "--bpm" }, "--bpm needs a value" },
    { "UnknownPreset", { "--preset", "No Such Sound", "-o", "{dir}/out.wav" }, "unknown preset \"No Such Sound\"" },
    { "PresetFileMissing", { "--preset", "{dir}/missing.kr417preset", "-o", "{dir}/out.wav" }, "no preset file" },
    { "PresetFileThatIsNoPreset", { "--preset", "{dir}/bad.kr417preset", "-o", "{dir}/out.wav" }, "is not a KR-417 preset" },
    { "UnknownParameter", { "--set", "vcf_squelch=3", "-o", "{dir}/out.wav" }, "unknown parameter \"vcf_squelch\"" },
    { "ParameterAboveItsRange", { "--set", "vcf_res=10.5", "-o", "{dir}/out.wav" }, "it takes 0 to 10" },
    { "ParameterNotANumber", { "--set", "porta=slow", "-o", "{dir}/out.wav" }, "\"slow\" is not a value of porta" },
    { "ChoiceNameUnknown", { "--set", "model=TB-404", "-o", "{dir}/out.wav" }, "MC-202 | Bassboy | TB-303" },
    { "IntegerParameterFraction", { "--set", "seq_mode=2.5", "-o", "{dir}/out.wav" }, "whole number 1 to 16" },
    { "TempoOutOfRange", { "--bpm", "5", "-o", "{dir}/out.wav" }, "--bpm takes a number from 20 to 1000" },
    { "BarsNotANumber", { "--bars", "four", "-o", "{dir}/out.wav" }, "--bars takes a number" },
    { "SampleRateOutOfRange", { "--sample-rate", "8000", "-o", "{dir}/out.wav" }, "--sample-rate takes a whole number" },
    { "SampleRateFraction", { "--sample-rate", "44100.5", "-o", "{dir}/out.wav" },
      "--sample-rate takes a whole number from 22050 to 192000, not \"44100.5\"" },
    { "HexadecimalNumber", { "--bpm", "0x20", "-o", "{dir}/out.wav" }, "--bpm takes a number from 20 to 1000, not \"0x20\"" },
    { "InfinityIsNoNumber", { "--seconds", "inf", "-o", "{dir}/out.wav" }, "--seconds takes a number" },
    { "HexadecimalParameterValue", { "--set", "seq_mode=0x10", "-o", "{dir}/out.wav" }, "whole number 1 to 16" },
    { "SwitchNumberNotZeroOrOne", { "--set", "fx_on=2", "-o", "{dir}/out.wav" }, "it takes on | off (or 1 | 0)" },
    { "ChoiceNumberPastTheEnd", { "--set", "model=3", "-o", "{dir}/out.wav" }, "MC-202 | Bassboy | TB-303 (or 0 to 2)" },
    { "ChoiceNumberWithFraction", { "--set", "model=1.5", "-o", "{dir}/out.wav" }, "\"1.5\" is not a value of model" },
    { "OutputGivenTwice", { "-o", "{dir}/a.wav", "-o", "{dir}/b.wav" }, "-o is given more than once" },
    { "ValueGivenTwiceInBothForms", { "--bpm=120", "--bpm", "130", "-o", "{dir}/out.wav" }, "--bpm is given more than once" },
    { "ShorterThanOneSample", { "--bars", "1e-9", "-o", "{dir}/out.wav" }, "shorter than one sample at 48000 Hz" },
    { "BarsBeyondTheHour", { "--bars", "400", "--bpm", "20", "-o", "{dir}/out.wav" }, "more than the limit of 3600 s" },
    { "MidiBeyondTheHour", { "--midi", "{dir}/far.mid", "-o", "{dir}/out.wav" },
      "more than the limit of 3600 s; give --bars or --seconds" },
    { "MidiDivisionZero", { "--midi", "{dir}/zero-division.mid", "-o", "{dir}/out.wav" }, "a time division of 0 ticks" },
    { "MidiTimeCodeWithoutTicks", { "--midi", "{dir}/no-ticks.mid", "-o", "{dir}/out.wav" }, "0 ticks per frame" },
    { "ReadOnlyWav", { "-o", "{dir}/read-only.wav" }, "it is read-only" },
    { "ReadOnlyPreset", { "--save-preset", "{dir}/read-only.kr417preset" }, "it is read-only" },
    { "EmptyPresetName", { "--save-preset=" }, "--save-preset takes a preset name or a file path" },
    { "BlockTooLarge", { "--block", "9000", "-o", "{dir}/out.wav" }, "--block takes a whole number from 1 to 8192" },
    { "BitsUnsupported", { "--bits", "20", "-o", "{dir}/out.wav" }, "--bits takes 16 or 24 or 32" },
    { "BarsAndSeconds", { "--bars", "1", "--seconds", "1", "-o", "{dir}/out.wav" }, "either --bars or --seconds" },
    { "NothingToWrite", { "--bars", "1" }, "nothing to write" },
    { "MidiFileMissing", { "--midi", "{dir}/missing.mid", "-o", "{dir}/out.wav" }, "cannot read the MIDI file" },
    { "MidiFileNotMidi", { "--midi", "{dir}/notes.txt", "-o", "{dir}/out.wav" }, "is not a standard MIDI file" },
    { "StateFileMissing", { "--state", "{dir}/missing.state", "-o", "{dir}/out.wav" }, "cannot read the state file" },
    { "StateFileNotAState", { "--state", "{dir}/junk.state", "-o", "{dir}/out.wav" }, "is not a saved KR-417 state" },
    { "OutputFolderMissing", { "-o", "{dir}/no/such/folder/out.wav" }, "does not exist" },
    { "OutputInsideAFile", { "-o", "{dir}/notes.txt/out.wav" }, "is not a folder" },
    { "OutputIsAFolder", { "-o", "{dir}/a-folder.wav" }, "it is a folder" },
    { "OutputOverMidiInput", { "--midi", "{dir}/in.mid", "-o", "{dir}/in.mid" }, "is the --midi input file" },
    { "ExportOverMidiInput", { "--midi", "{dir}/in.mid", "--export-midi", "{dir}/./in.mid" }, "is the --midi input" },
    { "PresetSavedOverItself", { "--preset", "{dir}/bad.kr417preset", "--save-preset", "{dir}/bad.kr417preset" },
      "is the --preset input file" },
    { "TwoOutputsOnOneFile", { "-o", "{dir}/same", "--export-midi", "{dir}/same" }, "name the same file" },
    // A bad value given after a valid output still writes nothing over the earlier file.
    { "EarlierOutputKept", { "-o", "{dir}/earlier.wav", "--set", "volume=-1" }, "it takes 0 to 10" },
};

// Prints only the case name in Google Test failure output.
void PrintTo (const BadInputCase& badInput, std::ostream* out) { *out << badInput.name; }

class BadInput : public ::testing::TestWithParam<BadInputCase>
{
};
} // namespace

TEST_P (BadInput, OneClearMessageExitTwoAndNothingWritten)
{
    ScratchFolder scratch;
    // The inputs are built before the first snapshot, so only changes made by the render can show
    // up.
    const InputFiles inputs (scratch);
    const auto before = inputs.snapshot();

    juce::StringArray arguments;
    // Every "{dir}" in a case's arguments becomes the scratch folder's full path.
    for (const auto& argument : GetParam().arguments)
        arguments.add (argument.replace ("{dir}", scratch.folder.getFullPathName()));

    const auto result = scratch.render (arguments);

    EXPECT_EQ (result.exitCode, 2) << result.output;
    EXPECT_TRUE (result.output.contains (GetParam().message)) << result.output;
    EXPECT_TRUE (result.output.startsWith ("kr417-render: ")) << result.output;
    // trim drops the trailing newline, so any newline still found means a second line of output.
    EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << "more than one line:\n" << result.output;
    // The map comparison catches a new entry, a removed one, changed bytes and a changed mode,
    // such as a read-only file made writable.
    EXPECT_EQ (inputs.snapshot(), before) << "a file was created, changed or removed";
}

// Test names come from each case's name, for example BadInput/UnknownOption.
INSTANTIATE_TEST_SUITE_P (RenderCommand, BadInput, ::testing::ValuesIn (badInputCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
