#include "RenderRun.h"

#include "state/FactoryArchive.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sys/stat.h>
#include <tuple>

using renderrun::ScratchFolder;

// Presets as the instrument sees them: names resolve through the user's preset folder before
// the factory presets, and the listing numbers them as a host does.
namespace
{
std::unique_ptr<juce::XmlElement> factoryPreset (const juce::String& name)
{
    return FactoryArchive::readPreset (name + PresetLibrary::fileExtension);
}

float valueIn (const juce::File& presetFile, const char* id)
{
    const auto state = PresetText::read (presetFile);
    const auto* param = state != nullptr ? state->getChildByAttribute ("id", id) : nullptr;
    return param != nullptr ? static_cast<float> (param->getDoubleAttribute ("value")) : -1.0f;
}

// The factory "Bubblin" with its volume changed: the volume tells which file was played.
void writeBubblinWithVolume (const juce::File& file, float volume)
{
    auto state = factoryPreset ("Bubblin");
    state->getChildByAttribute ("id", "volume")->setAttribute ("value", volume);
    ASSERT_TRUE (PresetText::write (*state, file).wasOk());
}

// The folder as the instrument leaves it at first start, then changed as a user would: one
// factory preset deleted, "Bubblin" edited.
void prepareUserFolder (const ScratchFolder& scratch, float editedVolume)
{
    const auto folder = scratch.presetFolder();
    PresetLibrary::installFactoryPresets (folder);
    ASSERT_TRUE (folder.getChildFile ("303 Driver.kr417preset").deleteFile());
    writeBubblinWithVolume (folder.getChildFile ("Bubblin.kr417preset"), editedVolume);
}

struct NameCase
{
    const char* name;
    const char* preset;   // what --preset is given, in the scratch folder as the working folder
    float volume;         // the volume of the file that must be played; below 0: the factory "303 Driver"
};

const NameCase nameCases[] {
    { "FolderCopyBeforeFactory", "Bubblin", 1.5f },
    { "FactoryWhenNotInTheFolder", "303 Driver", -1.0f },
    { "SlashMakesAPath", "./Bubblin", 2.5f },
    { "PresetEndingMakesAPath", "Bubblin.kr417preset", 3.5f },
};

void PrintTo (const NameCase& c, std::ostream* out) { *out << c.name; }

class PresetName : public ::testing::TestWithParam<NameCase>
{
};
} // namespace

TEST_P (PresetName, ResolvesAsTheInstrumentDoesAndFilesHereDoNotShadowIt)
{
    ScratchFolder scratch;
    prepareUserFolder (scratch, 1.5f);
    // Files in the working folder named like presets.
    writeBubblinWithVolume (scratch / "Bubblin", 2.5f);
    writeBubblinWithVolume (scratch / "Bubblin.kr417preset", 3.5f);
    writeBubblinWithVolume (scratch / "303 Driver", 4.5f);

    const auto result = scratch.renderHere ({ "--preset", GetParam().preset, "--save-preset", scratch.path ("out.kr417preset") });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const float expected = GetParam().volume >= 0.0f
                               ? GetParam().volume
                               : static_cast<float> (factoryPreset ("303 Driver")->getChildByAttribute ("id", "volume")->getDoubleAttribute ("value"));
    EXPECT_FLOAT_EQ (valueIn (scratch / "out.kr417preset", "volume"), expected);
}

INSTANTIATE_TEST_SUITE_P (RenderPresets, PresetName, ::testing::ValuesIn (nameCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (RenderPresets, ABareNameSavesIntoThePresetFolderWhereItIsFoundAgain)
{
    ScratchFolder scratch;
    const auto saved = scratch.renderHere ({ "--set", "volume=2", "--save-preset", "My Bass" });
    ASSERT_EQ (saved.exitCode, 0) << saved.output;

    const auto file = scratch.presetFolder().getChildFile ("My Bass.kr417preset");
    EXPECT_FLOAT_EQ (valueIn (file, "volume"), 2.0f);
    EXPECT_FALSE ((scratch / "My Bass").exists());
    const int program = PresetLibrary::listPresetFiles (scratch.presetFolder()).indexOf (file);
    EXPECT_TRUE (saved.output.contains (file.getFullPathName())) << saved.output;
    EXPECT_TRUE (saved.output.contains ("program " + juce::String (program) + " in the preset folder")) << saved.output;

    const auto loaded = scratch.render ({ "--preset", "My Bass", "--save-preset", scratch.path ("again.kr417preset") });
    ASSERT_EQ (loaded.exitCode, 0) << loaded.output;
    EXPECT_FLOAT_EQ (valueIn (scratch / "again.kr417preset", "volume"), 2.0f);
}

TEST (RenderPresets, ListingGivesProgramNumbersOwnersAndUnreadableEntries)
{
    ScratchFolder scratch;
    prepareUserFolder (scratch, 1.5f);
    const auto folder = scratch.presetFolder();
    writeBubblinWithVolume (folder.getChildFile ("My Bass.kr417preset"), 2.0f);
    folder.getChildFile ("empty.kr417preset").create();
    folder.getChildFile ("junk.kr417preset").replaceWithText ("this is no preset");
    ASSERT_TRUE ((scratch / "nothing").createSymbolicLink (folder.getChildFile ("dangling.kr417preset"), true));
    ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe.kr417preset").getFullPathName().toRawUTF8(), 0600), 0);

    const auto result = scratch.render ({ "--list-presets" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto lines = juce::StringArray::fromLines (result.output.trimEnd());
    ASSERT_GE (lines.size(), 2);
    EXPECT_EQ (lines[0], "preset folder: " + folder.getFullPathName());

    // Every file the instrument numbers, in its order, then the factory preset that only the
    // tool still reaches.
    const auto files = PresetLibrary::listPresetFiles (folder);
    ASSERT_EQ (lines.size(), 2 + files.size() + 1) << result.output;
    std::map<juce::String, juce::String> kinds;
    for (int i = 0; i < files.size(); ++i)
    {
        const auto name = PresetLibrary::presetDisplayName (files[i]);
        EXPECT_EQ (lines[2 + i].substring (0, 7).trim(), juce::String (i)) << lines[2 + i];
        EXPECT_TRUE (lines[2 + i].substring (9).startsWith (name + " ")) << lines[2 + i];
        kinds[name] = lines[2 + i].substring (9 + name.length()).trim();
    }
    EXPECT_TRUE (lines.strings.getLast().trim().startsWith ("-  303 Driver ")) << lines.strings.getLast();
    kinds["303 Driver"] = lines.strings.getLast().fromFirstOccurrenceOf ("303 Driver", false, false).trim();

    const std::pair<const char*, const char*> expectedKinds[] {
        { "101 Vibes", "factory" },
        { "Bubblin", "yours (edited factory preset)" },
        { "My Bass", "yours" },
        { "empty", "unreadable: empty" },
        { "junk", "unreadable: not a KR-417 preset file" },
        { "dangling", "unreadable: a link to nothing" },
        { "pipe", "unreadable: not a regular file" },
        { "303 Driver", "factory, not in the preset folder" },
    };
    for (const auto& [name, kind] : expectedKinds)
        EXPECT_EQ (kinds[name], kind) << name;
}

TEST (RenderPresets, ParameterListingShowsTheStartUpSoundBesideTheDefault)
{
    ScratchFolder scratch;
    const auto result = scratch.render ({ "--list-params" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto lines = juce::StringArray::fromLines (result.output.trim());
    EXPECT_TRUE (lines[0].startsWith ("id") && lines[0].contains ("default") && lines[0].contains ("start-up")) << lines[0];

    // id, default, start-up value ("303 Subtle Acc"), in the listing's columns
    const std::tuple<const char*, const char*, const char*> expected[] {
        { "model", "MC-202", "TB-303" }, { "vcf_res", "0", "7.38" }, { "bb_cstep", "0", "2.12" },
        { "fx_on", "on", "off" },        { "seq_mode", "12", "9" },   { "poly", "off", "off" },
    };
    for (const auto& [id, defaultValue, startUp] : expected)
    {
        juce::String line;
        for (const auto& candidate : lines)
            if (candidate.startsWith (juce::String (id) + " "))
                line = candidate;
        ASSERT_TRUE (line.isNotEmpty()) << id;
        EXPECT_EQ (line.substring (32, 42).trim(), defaultValue) << line;
        EXPECT_EQ (line.substring (42, 52).trim(), startUp) << line;
    }
}

namespace
{
struct Assignment
{
    const char* set; // as given to --set
    const char* id;
    float value; // the plain value saved afterwards
};

// The start-up sound differs from each of these, so every one shows in the saved preset.
const Assignment numericAssignments[] {
    { "fx_sync=0.0", "fx_sync", 0.0f },       { "fx_on=1.0", "fx_on", 1.0f },
    { "sec_lfo=1", "sec_lfo", 1.0f },         { "seq_minor=false", "seq_minor", 0.0f },
    { "model=1.0", "model", 1.0f },           { "seq_mode=16.0", "seq_mode", 16.0f },
    { "sub_type=2_oct", "sub_type", 1.0f },   { "vca_mode=gate", "vca_mode", 1.0f },
    { "pwm_src=2", "pwm_src", 2.0f },         { "vcf_res=5e-1", "vcf_res", 0.5f },
};
} // namespace

TEST (RenderPresets, SetTakesTheNumbersPresetFilesHoldAndEasyChoiceNames)
{
    ScratchFolder scratch;
    juce::StringArray arguments { "--save-preset", scratch.path ("out.kr417preset") };
    for (const auto& a : numericAssignments)
        arguments.addArray ({ "--set", a.set });
    const auto result = scratch.render (arguments);
    ASSERT_EQ (result.exitCode, 0) << result.output;
    for (const auto& a : numericAssignments)
        EXPECT_FLOAT_EQ (valueIn (scratch / "out.kr417preset", a.id), a.value) << a.set;
}

// A state file whose patterns are not one whole blob plays with its parameters and the
// start-up patterns, as the instrument does, and the user is told that its patterns were left.
TEST (RenderStateFile, PatternsThatAreNotWholeAreReportedOnStandardError)
{
    const struct
    {
        const char* name;
        int trimBytes; // from the decoded blob; -1: no "banks" at all
        bool reported;
    } cases[] { { "whole", 0, false }, { "one byte short", 1, true }, { "no banks", -1, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        auto state = factoryPreset ("Bubblin");
        juce::MemoryOutputStream blob;
        ASSERT_TRUE (juce::Base64::convertFromBase64 (blob, state->getStringAttribute ("banks")));
        if (c.trimBytes < 0)
            state->removeAttribute ("banks");
        else
            state->setAttribute ("banks", juce::Base64::toBase64 (blob.getData(), blob.getDataSize() - static_cast<size_t> (c.trimBytes)));
        juce::MemoryBlock bytes;
        juce::AudioProcessor::copyXmlToBinary (*state, bytes);
        ASSERT_TRUE ((scratch / "sound.state").replaceWithData (bytes.getData(), bytes.getSize()));

        const auto result = scratch.render ({ "--state", scratch.path ("sound.state"), "--seconds", "0.05", "-o",
                                              scratch.path ("out.wav") });
        EXPECT_EQ (result.exitCode, 0) << result.output;
        EXPECT_EQ (result.output.contains ("patterns were not loaded"), c.reported) << result.output;
    }
}

// Names are listed escaped (a control character as \xNN, a backslash doubled), one line each,
// so that no name reaches the terminal as a command or breaks the table; --preset takes the
// name in the form the listing shows.
TEST (RenderPresets, ListingEscapesNamesThatPresetTakesBack)
{
    ScratchFolder scratch;
    const auto folder = scratch.presetFolder();
    ASSERT_TRUE (folder.createDirectory());
    const struct
    {
        const char* name;
        const char* shown;
    } names[] {
        { "red\x1b[31malert", "red\\x1b[31malert" },
        { "two\nlines", "two\\x0alines" },
        { "tab\there", "tab\\x09here" },
        { "back\\slash", "back\\\\slash" },
        { "c1\xc2\x85next", "c1\\u0085next" },
        { "bad\xff\xfeutf", "bad\\xff\\xfeutf" }, // not UTF-8: its bytes must survive
    };
    for (size_t i = 0; i < std::size (names); ++i)
    {
        // Written under a plain name and renamed by its bytes, which a framework string may not hold.
        const auto staged = folder.getChildFile ("staged.tmp");
        writeBubblinWithVolume (staged, 2.0f + static_cast<float> (i));
        const auto target = folder.getFullPathName().toStdString() + "/" + names[i].name
                          + PresetLibrary::fileExtension.toStdString();
        ASSERT_EQ (::rename (staged.getFullPathName().toRawUTF8(), target.c_str()), 0);
    }

    const auto listing = scratch.render ({ "--list-presets" });
    ASSERT_EQ (listing.exitCode, 0) << listing.output;
    EXPECT_FALSE (listing.output.containsChar ('\x1b'));
    EXPECT_FALSE (listing.output.containsChar ('\t'));
    const auto lines = juce::StringArray::fromLines (listing.output.trimEnd());
    EXPECT_EQ (lines.size(), 2 + static_cast<int> (std::size (names)) + FactoryArchive::presetNames().size())
        << listing.output;

    for (size_t i = 0; i < std::size (names); ++i)
    {
        SCOPED_TRACE (names[i].shown);
        EXPECT_TRUE (listing.output.contains (juce::String ("  ") + names[i].shown + "  ")) << listing.output;
        const auto copy = scratch.path ("copy.kr417preset");
        const auto loaded = scratch.render ({ "--preset", names[i].shown, "--save-preset", copy });
        ASSERT_EQ (loaded.exitCode, 0) << loaded.output;
        EXPECT_FLOAT_EQ (valueIn (juce::File (copy), "volume"), 2.0f + static_cast<float> (i));
        juce::File (copy).deleteFile();
    }
}
