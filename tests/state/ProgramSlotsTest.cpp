#include "TemporaryHome.h"
#include "core/KR417Processor.h"
#include "state/PresetText.h"

#include <gtest/gtest.h>

// The host's 128 program slots map onto the sorted user preset folder.
namespace
{
void sendProgramChange (KR417Processor& processor, int program)
{
    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
    processor.processBlock (buffer, midi);
    processor.handleUpdateNowIfNeeded();
}

float volumeOf (KR417Processor& processor) { return processor.parameters.getRawParameterValue ("volume")->load(); }

void setVolume (KR417Processor& processor, float plain)
{
    auto* volume = processor.parameters.getParameter ("volume");
    volume->setValueNotifyingHost (volume->convertTo0to1 (plain));
}
} // namespace

TEST (ProgramSlots, NamesFollowTheSortedFolderAndEndInADash)
{
    TemporaryHome home;
    KR417Processor processor;
    EXPECT_EQ (processor.getNumPrograms(), 128);
    EXPECT_EQ (processor.getProgramName (0), "101 Vibes");
    EXPECT_EQ (processor.getProgramName (17), "Stacked Triangle");
    EXPECT_EQ (processor.getProgramName (18), "-");
    EXPECT_EQ (processor.getProgramName (127), "-");
    EXPECT_EQ (processor.getProgramName (-1), "-");

    // Every call looks at the folder again.
    home.presetFolder().deleteRecursively();
    home.presetFolder().createDirectory();
    for (const auto* name : { "c", "B", "a" })
        home.presetFolder().getChildFile (juce::String (name) + ".kr417preset").create();
    EXPECT_EQ (processor.getProgramName (1), "B");
    EXPECT_EQ (processor.getProgramName (3), "-");
    EXPECT_EQ (processor.getNumPrograms(), 128);
}

TEST (ProgramSlots, MidiProgramChangeReloadsTheCurrentNumberWhileTheHostsSelectionDoesNot)
{
    TemporaryHome home;
    KR417Processor processor;
    processor.prepareToPlay (48000.0, 32);
    const auto expected = PresetText::read (home.presetFolder().getChildFile ("101 Vibes.kr417preset"));
    ASSERT_NE (expected, nullptr);
    const auto presetVolume = static_cast<float> (expected->getChildByAttribute ("id", "volume")->getDoubleAttribute ("value"));

    sendProgramChange (processor, 0);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.programChangeCount, 1);
    EXPECT_EQ (processor.programChangeName, "101 Vibes");
    EXPECT_FLOAT_EQ (volumeOf (processor), presetVolume);

    setVolume (processor, presetVolume > 5.0f ? 1.0f : 9.0f);
    processor.setCurrentProgram (0);
    processor.handleUpdateNowIfNeeded();
    EXPECT_EQ (processor.programChangeCount, 1);
    EXPECT_NE (volumeOf (processor), presetVolume);

    sendProgramChange (processor, 0);
    EXPECT_EQ (processor.programChangeCount, 2);
    EXPECT_FLOAT_EQ (volumeOf (processor), presetVolume);

    processor.setCurrentProgram (17);
    processor.handleUpdateNowIfNeeded();
    EXPECT_EQ (processor.getCurrentProgram(), 17);
    EXPECT_EQ (processor.programChangeName, "Stacked Triangle");
    EXPECT_EQ (processor.programChangeCount, 3);
}

TEST (ProgramSlots, ANumberPastTheListOnlyBecomesCurrent)
{
    TemporaryHome home;
    KR417Processor processor;
    const auto before = processor.createStateXml();

    processor.setCurrentProgram (100);
    processor.handleUpdateNowIfNeeded();

    EXPECT_EQ (processor.getCurrentProgram(), 100);
    EXPECT_EQ (processor.programChangeCount, 0);
    EXPECT_TRUE (processor.programChangeName.isEmpty());
    EXPECT_TRUE (processor.createStateXml()->isEquivalentTo (before.get(), false));
}

TEST (ProgramSlots, AnUnreadableFileStillNamesTheProgramButChangesNoSound)
{
    TemporaryHome home;
    KR417Processor processor;
    home.presetFolder().getChildFile ("101 Vibes.kr417preset").replaceWithText ("<PARAMS broken");
    const auto before = processor.createStateXml();

    processor.prepareToPlay (48000.0, 32);
    sendProgramChange (processor, 0);

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.programChangeName, "101 Vibes");
    EXPECT_EQ (processor.programChangeCount, 1);
    EXPECT_TRUE (processor.createStateXml()->isEquivalentTo (before.get(), false));
}
