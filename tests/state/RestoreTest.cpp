#include "StateTestData.h"
#include "TemporaryHome.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

#include <cmath>

// A restore leaves the instrument exactly as saved, whatever the host did before it.
namespace
{
juce::MemoryBlock stateOf (KR417Processor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (KR417Processor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// What the host sees: each parameter's normalised value.
std::map<juce::String, float> hostValues (KR417Processor& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            values[withId->paramID] = parameter->getValue();
    return values;
}

const char* const switches[] { "seq_on",  "seq_minor", "fx_on",   "fx_sync", "sec_lfo", "sec_vco",
                               "sec_mixer", "sec_vcf", "sec_vca", "sec_env", "poly" };
} // namespace

// The framework skips a parameter whose rounded value already matches; a switch a host left
// between its two positions must still come back exactly.
TEST (Restore, ASwitchLeftBetweenItsPositionsTakesTheSavedValue)
{
    TemporaryHome home;
    KR417Processor processor;
    for (const auto* id : switches)
        processor.parameterTree().getParameter (id)->setValueNotifyingHost (1.0f);
    const auto saved = stateOf (processor);
    const auto expected = hostValues (processor);

    for (const auto* id : switches)
        processor.parameterTree().getParameter (id)->setValueNotifyingHost (0.7f);
    restore (processor, saved);

    const auto restored = hostValues (processor);
    for (const auto* id : switches)
        EXPECT_EQ (restored.at (id), 1.0f) << id;
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (restored.at (id), value, 1.0e-6f) << id;
}

// Hosts select a program and then restore the project's state at once; the later request wins.
TEST (Restore, AStateRestoreCancelsAProgramLoadStillPending)
{
    TemporaryHome home;
    KR417Processor processor;
    juce::Random random (9);
    StateTestData::randomiseParameters (processor, random);
    const auto saved = stateOf (processor);
    const auto expected = StateTestData::parameterValues (processor);

    processor.setCurrentProgram (1);
    restore (processor, saved);
    processor.handleUpdateNowIfNeeded();

    StateTestData::expectSameValues (StateTestData::parameterValues (processor), expected);
    EXPECT_EQ (processor.getCurrentProgram(), 0) << "the cancelled program never became current";
    EXPECT_EQ (internals (processor).programChangeCount, 0);
}

// Any root is read; the tree keeps its own type, so what is written next reads back.
TEST (Restore, AForeignRootIsReadAndEveryFileWrittenAfterItReadsBack)
{
    TemporaryHome home;
    KR417Processor processor;
    auto state = processor.createStateXml();
    state->setTagName ("PATCH");
    state->getChildByAttribute ("id", "volume")->setAttribute ("value", 2.0);
    const auto foreign = home.folder.getChildFile ("foreign.kr417preset");
    foreign.replaceWithText (PresetText::toText (*state));

    const auto read = PresetText::read (foreign);
    ASSERT_NE (read, nullptr) << "the root tag is not checked";
    processor.applyState (*read);
    EXPECT_EQ (processor.parameterTree().getRawParameterValue ("volume")->load(), 2.0f);

    const auto written = processor.createStateXml();
    EXPECT_EQ (written->getTagName(), "PARAMS");
    EXPECT_EQ (processor.parameterTree().state.getType().toString(), "PARAMS");
    const auto resaved = home.folder.getChildFile ("resaved.kr417preset");
    ASSERT_TRUE (PresetText::write (*written, resaved));
    EXPECT_NE (PresetText::read (resaved), nullptr);
}

// A factory preset leaves "poly" out, and the parameter tree writes a value only when a
// parameter changes: after a program load the tree holds "poly" without one. A state saved then
// must still bring back every parameter a host moved in between, for any value and any order.
TEST (Restore, AfterAProgramLoadEveryParameterComesBackFromAnyValue)
{
    TemporaryHome home;
    KR417Processor processor;
    processor.setCurrentProgram (3);
    processor.handleUpdateNowIfNeeded();
    ASSERT_EQ (internals (processor).programChangeCount, 1) << "no program was loaded";
    const auto saved = stateOf (processor);
    const auto expected = hostValues (processor);

    juce::Random random (0x3901eaf);
    int wrong = 0;
    for (int repeat = 0; repeat < 4; ++repeat)
        for (auto* parameter : processor.getParameters())
        {
            parameter->setValueNotifyingHost (random.nextFloat());
            restore (processor, saved);
            const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID;
            EXPECT_NEAR (parameter->getValue(), expected.at (id), 1.0e-6f) << id << " in round " << repeat;
            wrong += std::abs (parameter->getValue() - expected.at (id)) <= 1.0e-6f ? 0 : 1;
        }
    EXPECT_EQ (wrong, 0);
}
