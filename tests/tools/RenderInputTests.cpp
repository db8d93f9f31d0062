#include "RenderRun.h"

#include <gtest/gtest.h>

#include <map>

using renderrun::ScratchFolder;

namespace
{
struct BadInputCase
{
    const char* name;
    std::vector<juce::String> arguments; // "{dir}" stands for the scratch folder
    const char* message;                 // a fragment of the one line the user is told
};

// The inputs every case can point at, and an earlier output the failed run must not touch.
struct InputFiles
{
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
        out.flush();

        (folder / "notes.txt").replaceWithText ("not a MIDI file\n");
        (folder / "junk.state").replaceWithText ("VC2! but nothing after it");
        (folder / "bad.kr417preset").replaceWithText ("<not a preset/>");
        (folder / "earlier.wav").replaceWithText ("an earlier render");
        (folder / "a-folder.wav").createDirectory();
    }

    std::map<juce::String, juce::MemoryBlock> snapshot() const
    {
        std::map<juce::String, juce::MemoryBlock> contents;
        for (const auto& file : folder.folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                              juce::File::FollowSymlinks::no))
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            contents[file.getFileName()] = bytes;
        }
        return contents;
    }

    const ScratchFolder& folder;
};

const BadInputCase badInputCases[] {
    { "UnknownOption", { "--loudness", "11", "-o", "{dir}/out.wav" }, "unknown option \"--loudness\"" },
    { "OptionWithoutValue", { "-o", "{dir}/out.wav", "--bpm" }, "--bpm needs a value" },
    { "UnknownPreset", { "--preset", "No Such Sound", "-o", "{dir}/out.wav" }, "unknown preset \"No Such Sound\"" },
    { "PresetFileThatIsNoPreset", { "--preset", "{dir}/bad.kr417preset", "-o", "{dir}/out.wav" }, "is not a KR-417 preset" },
    { "UnknownParameter", { "--set", "vcf_squelch=3", "-o", "{dir}/out.wav" }, "unknown parameter \"vcf_squelch\"" },
    { "ParameterAboveItsRange", { "--set", "vcf_res=10.5", "-o", "{dir}/out.wav" }, "it takes 0 to 10" },
    { "ParameterNotANumber", { "--set", "porta=slow", "-o", "{dir}/out.wav" }, "\"slow\" is not a value of porta" },
    { "ChoiceNameUnknown", { "--set", "model=TB-404", "-o", "{dir}/out.wav" }, "MC-202 | Bassboy | TB-303" },
    { "IntegerParameterFraction", { "--set", "seq_mode=2.5", "-o", "{dir}/out.wav" }, "whole number 1 to 16" },
    { "TempoOutOfRange", { "--bpm", "5", "-o", "{dir}/out.wav" }, "--bpm takes a number from 20 to 1000" },
    { "BarsNotANumber", { "--bars", "four", "-o", "{dir}/out.wav" }, "--bars takes a number" },
    { "SampleRateOutOfRange", { "--sample-rate", "8000", "-o", "{dir}/out.wav" }, "--sample-rate takes a number" },
    { "BlockTooLarge", { "--block", "9000", "-o", "{dir}/out.wav" }, "--block takes a whole number from 1 to 8192" },
    { "BitsUnsupported", { "--bits", "20", "-o", "{dir}/out.wav" }, "--bits takes 16 or 24 or 32" },
    { "BarsAndSeconds", { "--bars", "1", "--seconds", "1", "-o", "{dir}/out.wav" }, "either --bars or --seconds" },
    { "NothingToWrite", { "--bars", "1" }, "nothing to write" },
    { "MidiFileMissing", { "--midi", "{dir}/missing.mid", "-o", "{dir}/out.wav" }, "cannot read the MIDI file" },
    { "MidiFileNotMidi", { "--midi", "{dir}/notes.txt", "-o", "{dir}/out.wav" }, "is not a standard MIDI file" },
    { "StateFileMissing", { "--state", "{dir}/missing.state", "-o", "{dir}/out.wav" }, "cannot read the state file" },
    { "StateFileNotAState", { "--state", "{dir}/junk.state", "-o", "{dir}/out.wav" }, "is not a saved KR-417 state" },
    { "OutputFolderMissing", { "-o", "{dir}/no/such/folder/out.wav" }, "does not exist" },
    { "OutputInsideAFile", { "-o", "{dir}/notes.txt/out.wav" }, "does not exist" },
    { "OutputIsAFolder", { "-o", "{dir}/a-folder.wav" }, "it is a folder" },
    { "OutputOverMidiInput", { "--midi", "{dir}/in.mid", "-o", "{dir}/in.mid" }, "is the --midi input file" },
    { "ExportOverMidiInput", { "--midi", "{dir}/in.mid", "--export-midi", "{dir}/./in.mid" }, "is the --midi input" },
    { "PresetSavedOverItself", { "--preset", "{dir}/bad.kr417preset", "--save-preset", "{dir}/bad.kr417preset" },
      "is the --preset input file" },
    { "TwoOutputsOnOneFile", { "-o", "{dir}/same", "--export-midi", "{dir}/same" }, "name the same file" },
    // A bad value given after a valid output still writes nothing over the earlier file.
    { "EarlierOutputKept", { "-o", "{dir}/earlier.wav", "--set", "volume=-1" }, "it takes 0 to 10" },
};

void PrintTo (const BadInputCase& badInput, std::ostream* out) { *out << badInput.name; }

class BadInput : public ::testing::TestWithParam<BadInputCase>
{
};
} // namespace

TEST_P (BadInput, OneClearMessageExitTwoAndNothingWritten)
{
    ScratchFolder scratch;
    const InputFiles inputs (scratch);
    const auto before = inputs.snapshot();

    juce::StringArray arguments;
    for (const auto& argument : GetParam().arguments)
        arguments.add (argument.replace ("{dir}", scratch.folder.getFullPathName()));

    const auto result = scratch.render (arguments);

    EXPECT_EQ (result.exitCode, 2) << result.output;
    EXPECT_TRUE (result.output.contains (GetParam().message)) << result.output;
    EXPECT_TRUE (result.output.startsWith ("kr417-render: ")) << result.output;
    EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << "more than one line:\n" << result.output;
    EXPECT_EQ (inputs.snapshot(), before) << "a file was created, changed or removed";
}

INSTANTIATE_TEST_SUITE_P (RenderCommand, BadInput, ::testing::ValuesIn (badInputCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
