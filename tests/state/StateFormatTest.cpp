/*
 * Checks that the processor's saved state round-trips and keeps its format. A host blob from
 * getStateInformation must restore every parameter and every pattern byte into a second instance,
 * and restored patterns must be in the engine after one processed block. Other tests fix the XML
 * shape (PARAMS with banks as its only attribute, one PARAM child per parameter) and the preset
 * text byte for byte through PresetText. The rest cover how applyState handles a missing
 * parameter, a preset older than seq_swing, and value text with extra characters around the
 * number.
 */
#include "StateTestData.h"
#include "state/PresetText.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

namespace
{
// Returns the bytes a host would store, so a test can pass them to setStateInformation or decode
// them.
juce::MemoryBlock stateOf (KR417Processor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

TEST (StateFormat, HostStateRestoresEveryParameterAndEveryPatternByteInAnotherInstance)
{
    // A fixed seed makes the three rounds repeatable, and each round starts from two fresh
    // processors.
    juce::Random random (417);
    for (int round = 0; round < 3; ++round)
    {
        KR417Processor source, destination;
        StateTestData::randomiseParameters (source, random);
        source.replacePatterns (StateTestData::randomBlob (random));

        const auto block = stateOf (source);
        destination.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

        StateTestData::expectSameValues (StateTestData::parameterValues (destination),
                                         StateTestData::parameterValues (source));
        EXPECT_EQ (destination.currentPatternBlob(), source.currentPatternBlob());
    }
}

TEST (StateFormat, RestoredPatternsReachTheAudioThread)
{
    juce::Random random (7);
    KR417Processor source, destination;
    const auto blob = StateTestData::randomBlob (random);
    source.replacePatterns (blob);
    const auto block = stateOf (source);
    destination.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    // Patterns are read from the engine only after a block has run, so the test covers what the
    // audio path holds and not just what setStateInformation stored.
    destination.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    destination.processBlock (buffer, midi);

    // saveToBlob fills a zeroed Blob, so equality with the source blob shows that every byte
    // arrived.
    PatternExchange::Blob played {};
    internals (destination).patterns.saveToBlob (played);
    EXPECT_EQ (played, blob);
}

TEST (StateFormat, StateElementIsTheParameterTreeWithBanksAsItsOnlyRootAttribute)
{
    KR417Processor processor;
    // Clearing the patterns makes the banks attribute a fixed, known text that the test can
    // compare exactly.
    processor.replacePatterns ({});
    const auto state = processor.createStateXml();
    ASSERT_NE (state, nullptr);

    EXPECT_EQ (state->getTagName(), "PARAMS");
    ASSERT_EQ (state->getNumAttributes(), 1);
    EXPECT_EQ (state->getAttributeName (0), "banks");
    EXPECT_EQ (state->getStringAttribute ("banks"), juce::String::repeatedString ("AAAA", 688));

    // There is one child per parameter; each id must name a tree parameter, and its value must
    // equal that parameter's plain value.
    EXPECT_EQ (state->getNumChildElements(), processor.getParameters().size());
    for (auto* child : state->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        const auto id = child->getStringAttribute ("id");
        ASSERT_NE (processor.parameterTree().getParameter (id), nullptr) << id;
        EXPECT_FLOAT_EQ (static_cast<float> (child->getDoubleAttribute ("value")),
                         processor.parameterTree().getRawParameterValue (id)->load())
            << id;
    }
}

TEST (StateFormat, PresetTextIsTheFrameworksDefaultFormatByteForByte)
{
    KR417Processor processor;
    processor.replacePatterns ({});
    // These are normalised values, but the file stores plain ones: model at 1.0 is written as
    // "2.0" and vcf_res at 0.5 as "5.0".
    processor.parameterTree().getParameter ("model")->setValueNotifyingHost (1.0f);
    processor.parameterTree().getParameter ("vcf_res")->setValueNotifyingHost (0.5f);

    auto state = processor.createStateXml();
    ASSERT_NE (state, nullptr);
    // The loop counts down so that removing child i never shifts the indexes still to be visited.
    for (int i = state->getNumChildElements(); --i >= 0;)
    {
        const auto id = state->getChildElement (i)->getStringAttribute ("id");
        if (id != "model" && id != "vcf_res")
            state->removeChildElement (state->getChildElement (i), true);
    }

    // The exact text expected: the declaration, a blank line, CRLF line endings and a two-space
    // indent.
    const juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                  "\r\n"
                                  "<PARAMS banks=\""
                                  + juce::String::repeatedString ("AAAA", 688)
                                  + "\">\r\n"
                                    "  <PARAM id=\"model\" value=\"2.0\"/>\r\n"
                                    "  <PARAM id=\"vcf_res\" value=\"5.0\"/>\r\n"
                                    "</PARAMS>\r\n";
    EXPECT_EQ (PresetText::toText (*state), expected);

    // The bytes on disk must equal toText, and read must return an element equivalent to the one
    // written, with attribute order counting.
    const auto file = juce::File::createTempFile (".kr417preset");
    ASSERT_TRUE (PresetText::write (*state, file));
    juce::MemoryBlock written;
    file.loadFileAsData (written);
    EXPECT_EQ (written.toString(), expected);
    const auto reread = PresetText::read (file);
    ASSERT_NE (reread, nullptr);
    EXPECT_TRUE (reread->isEquivalentTo (state.get(), false));
    file.deleteFile();
}

TEST (StateFormat, AStateWithoutSomeParametersLeavesThemToTheFrameworkAndSetsTheRest)
{
    KR417Processor processor;
    // poly is moved off its default and then dropped from the state, so only applyState's handling
    // of a missing entry decides what follows.
    processor.parameterTree().getParameter ("poly")->setValueNotifyingHost (1.0f);
    auto state = processor.createStateXml();
    ASSERT_NE (state, nullptr);
    state->removeChildElement (state->getChildByAttribute ("id", "poly"), true);
    // Setting volume to plain 3.5 shows that the entries still present are applied.
    state->getChildByAttribute ("id", "volume")->setAttribute ("value", 3.5);

    processor.applyState (*state);

    EXPECT_FLOAT_EQ (processor.parameterTree().getRawParameterValue ("volume")->load(), 3.5f);
    const auto saved = processor.createStateXml();
    EXPECT_EQ (saved->getNumChildElements(), processor.getParameters().size());
    // The next save still writes every parameter; poly, which was absent from the applied state,
    // comes last.
    EXPECT_EQ (saved->getChildElement (saved->getNumChildElements() - 1)->getStringAttribute ("id"), "poly");
}

// A preset saved by the build before swing existed: it loads with every value as saved, and with
// swing straight, whatever swing the instrument had before.
TEST (StateFormat, AStateSavedBeforeSwingExistedLoadsAsSavedAndPlaysStraight)
{
    const auto file = juce::File (KR417_STATE_DATA_DIR).getChildFile ("saved_before_swing.kr417preset");
    const auto saved = juce::parseXML (file);
    ASSERT_NE (saved, nullptr) << file.getFullPathName();
    // The fixture must really lack seq_swing, otherwise the swing check below would prove nothing.
    ASSERT_EQ (saved->getChildByAttribute ("id", "seq_swing"), nullptr);

    KR417Processor processor;
    // Swing is moved away first (normalised 0.8), so reading 50 afterwards shows that applyState
    // reset it rather than kept it.
    processor.parameterTree().getParameter ("seq_swing")->setValueNotifyingHost (0.8f);
    processor.applyState (*saved);

    int checked = 0;
    for (auto* child : saved->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        SCOPED_TRACE (id.toStdString());
        // Exact equality: each value in the file must load unchanged.
        EXPECT_EQ (processor.parameterTree().getRawParameterValue (id)->load(),
                   static_cast<float> (child->getDoubleAttribute ("value")));
        ++checked;
    }
    // 55 is the number of PARAM entries in the fixture.
    EXPECT_EQ (checked, 55);
    EXPECT_EQ (processor.parameterTree().getRawParameterValue ("seq_swing")->load(), 50.0f);
}

// A value with text around its number plays as the number; every save writes the number as the
// framework writes it, not the file's text.
namespace
{
struct ValueTextCase
{
    const char* name;
    const char* text;
};

// Each text must load as 60; "60,5" gives 60, not 60.5, because the number ends at the comma.
const ValueTextCase valueTexts[] {
    { "WordsAfterTheNumber", "60 junk text" },
    { "DecimalComma", "60,5" },
    { "SpacesAround", " 60 " },
    { "NoFraction", "60" },
};

// Prints only the case name, so failure messages name the case.
void PrintTo (const ValueTextCase& c, std::ostream* out) { *out << c.name; }

class ValueText : public ::testing::TestWithParam<ValueTextCase>
{
};
} // namespace

TEST_P (ValueText, PlaysAsTheNumberAndEverySaveWritesTheNumber)
{
    KR417Processor processor;
    auto state = processor.createStateXml();
    // Replaces the number with raw text, as a hand-edited file could hold.
    state->getChildByAttribute ("id", "seq_gate")->setAttribute ("value", GetParam().text);
    processor.applyState (*state);
    ASSERT_EQ (processor.parameterTree().getRawParameterValue ("seq_gate")->load(), 60.0f);

    const auto saved = processor.createStateXml();
    // The saved text is the framework's "60.0" whatever text was loaded.
    EXPECT_EQ (saved->getChildByAttribute ("id", "seq_gate")->getStringAttribute ("value"), "60.0");

    const auto file = juce::File::createTempFile (".kr417preset");
    ASSERT_TRUE (PresetText::write (*saved, file));
    EXPECT_TRUE (file.loadFileAsString().contains ("<PARAM id=\"seq_gate\" value=\"60.0\"/>"));
    file.deleteFile();

    // The host blob path must also write the number and not the loaded text.
    const auto block = stateOf (processor);
    const auto hostState = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (hostState, nullptr);
    EXPECT_EQ (hostState->getChildByAttribute ("id", "seq_gate")->getStringAttribute ("value"), "60.0");
}

// The case names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (StateFormat, ValueText, ::testing::ValuesIn (valueTexts),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
