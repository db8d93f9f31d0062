#include "TemporaryHome.h"
#include "core/KR417Processor.h"
#include "state/PresetBrowser.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"
#include "state/RawFileNames.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

// Files and host data from outside that must be refused whole: never a crash, a hang or a read
// that goes on until memory runs out. A refused input changes nothing.
namespace
{
juce::String nestedElements (int depth)
{
    juce::MemoryOutputStream text;
    for (int i = 0; i < depth; ++i)
        text << "<a>";
    for (int i = 0; i < depth; ++i)
        text << "</a>";
    return text.toString();
}

// A preset whose root holds elements nested far deeper than any state.
juce::String deeplyNestedPreset() { return "<PARAMS>" + nestedElements (50000) + "</PARAMS>"; }

// The framework expands a document type's entities into elements, out of sight of the text.
juce::String nestingThroughAnEntity()
{
    return "<!DOCTYPE PARAMS [<!ENTITY deep \"" + nestedElements (50000) + "\">]><PARAMS>&deep;</PARAMS>";
}

// A preset of another volume padded with a comment to two megabytes, far above any real preset.
juce::String oversizedPreset (KR417Processor& processor)
{
    auto state = processor.createStateXml();
    state->getChildByAttribute ("id", "volume")->setAttribute ("value", 1.0);
    return PresetText::toText (*state) + "<!--" + juce::String::repeatedString ("x", 2 << 20) + "-->";
}

// The volume's element names two parameters: the parameter tree would bind the first, a saved
// state keep the last, so the state would save as another one. XML allows each name once.
juce::String presetWithARepeatedAttribute (KR417Processor& processor)
{
    return PresetText::toText (*processor.createStateXml()).replace ("id=\"volume\"", "id=\"volume\" id=\"grit\"");
}

struct HostileFile
{
    const char* name;
    std::function<void (const juce::File& file, KR417Processor& processor)> make;
};

const HostileFile hostileFiles[] = {
    { "FifoWithoutWriter", [] (const juce::File& f, KR417Processor&) { ::mkfifo (f.getFullPathName().toRawUTF8(), 0600); } },
    { "LinkToDevZero", [] (const juce::File& f, KR417Processor&) { juce::File ("/dev/zero").createSymbolicLink (f, true); } },
    { "LinkToALinkToDevZero",
      [] (const juce::File& f, KR417Processor&)
      {
          const auto middle = f.getSiblingFile ("zero-link");
          juce::File ("/dev/zero").createSymbolicLink (middle, true);
          middle.createSymbolicLink (f, true);
      } },
    { "OverTheSizeLimit", [] (const juce::File& f, KR417Processor& p) { f.replaceWithText (oversizedPreset (p)); } },
    { "NestedFiftyThousandDeep", [] (const juce::File& f, KR417Processor&) { f.replaceWithText (deeplyNestedPreset()); } },
    { "NestedThroughAnEntity", [] (const juce::File& f, KR417Processor&) { f.replaceWithText (nestingThroughAnEntity()); } },
    { "RepeatedAttribute",
      [] (const juce::File& f, KR417Processor& p) { f.replaceWithText (presetWithARepeatedAttribute (p)); } },
};

void PrintTo (const HostileFile& file, std::ostream* out) { *out << file.name; }

class HostileFiles : public ::testing::TestWithParam<HostileFile>
{
protected:
    // The hostile file joins the factory presets in the preset folder as "Hostile".
    juce::File makeHostilePreset()
    {
        auto file = home.presetFolder().getChildFile ("Hostile.kr417preset");
        GetParam().make (file, processor);
        return file;
    }

    int programOf (const juce::File& file) const
    {
        return PresetLibrary::listPresetFiles (home.presetFolder()).indexOf (file);
    }

    TemporaryHome home;
    KR417Processor processor;
};
} // namespace

TEST_P (HostileFiles, ThePresetReaderRefusesThem)
{
    const auto file = makeHostilePreset();
    EXPECT_EQ (PresetText::read (file), nullptr);
}

TEST_P (HostileFiles, TheEditorsPresetLoadChangesNothing)
{
    const auto file = makeHostilePreset();
    const auto before = processor.createStateXml();
    PresetBrowser browser (processor, home.presetFolder());

    EXPECT_TRUE (browser.loadPresetFile (file).endsWith ("  UNREADABLE")); // said, nothing loaded
    EXPECT_TRUE (processor.createStateXml()->isEquivalentTo (before.get(), false));
}

TEST_P (HostileFiles, AProgramChangeToThemOnlyNamesTheProgram)
{
    const auto file = makeHostilePreset();
    const int program = programOf (file);
    ASSERT_GE (program, 0);
    const auto before = processor.createStateXml();

    processor.setCurrentProgram (program);
    processor.handleUpdateNowIfNeeded();

    EXPECT_EQ (processor.getCurrentProgram(), program);
    EXPECT_EQ (internals (processor).programChangeName, "Hostile");
    EXPECT_TRUE (processor.createStateXml()->isEquivalentTo (before.get(), false));
}

INSTANTIATE_TEST_SUITE_P (State, HostileFiles, ::testing::ValuesIn (hostileFiles),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// Host data is refused by the same rules as a file.
TEST (HostileHostData, DeepNestingOrARepeatedAttributeInAStateBlobChangesNothing)
{
    TemporaryHome home;
    KR417Processor processor;
    for (const auto& text : { deeplyNestedPreset(), nestingThroughAnEntity(), presetWithARepeatedAttribute (processor) })
    {
        const auto before = processor.createStateXml();
        juce::MemoryOutputStream blob;
        blob.write ("VC2!", 4);
        blob.writeInt (static_cast<int> (text.getNumBytesAsUTF8() + 1));
        blob << text;
        blob.writeByte (0);

        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getDataSize()));
        EXPECT_TRUE (processor.createStateXml()->isEquivalentTo (before.get(), false));
    }
}

// Nesting a little deeper than a state is still read: the limit is far from real files.
TEST (HostileHostData, ModestNestingInsideAStateStillLoads)
{
    TemporaryHome home;
    KR417Processor processor;
    auto state = processor.createStateXml();
    state->getChildByAttribute ("id", "volume")->setAttribute ("value", 3.0);
    auto* extra = state->createNewChildElement ("NOTES");
    for (int i = 0; i < 20; ++i)
        extra = extra->createNewChildElement ("NOTE");
    const auto file = home.folder.getChildFile ("modest.kr417preset");
    file.replaceWithText (PresetText::toText (*state));

    const auto read = PresetText::read (file);
    ASSERT_NE (read, nullptr);
    processor.applyState (*read);
    EXPECT_EQ (processor.parameterTree().getRawParameterValue ("volume")->load(), 3.0f);
}

// File names are bytes: every name survives decoding and encoding unchanged, and a name that is
// UTF-8 decodes to the framework's own string for it.
TEST (HostileFileNames, EveryByteSequenceSurvivesTheRoundTrip)
{
    const struct
    {
        const char* bytes;
        bool isUtf8;
    } names[] {
        { "Acid Bass", true },         { "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9", true },
        { "bad\xff\xfeutf", false }, { "overlong\xc0\xaf", false },
        { "surrogate\xed\xa0\x80", false }, { "cut\xe2\x82", false },
        { "past\xf4\x90\x80\x80", false }, { "lone\x80\xbf", false },
    };
    for (const auto& name : names)
    {
        SCOPED_TRACE (name.bytes);
        const auto decoded = RawFileNames::decode (name.bytes);
        EXPECT_EQ (RawFileNames::encode (decoded), std::string (name.bytes));
        EXPECT_EQ (decoded == juce::String::fromUTF8 (name.bytes), name.isUtf8);
    }
}
