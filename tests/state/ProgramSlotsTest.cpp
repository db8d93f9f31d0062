#include "TemporaryHome.h"
#include "core/KR417Processor.h"
#include "state/PresetText.h"
#include "support/EngineInternals.h"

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
    processor.loadPendingProgram(); // the message thread's turn
}

float volumeOf (KR417Processor& processor) { return processor.parameterTree().getRawParameterValue ("volume")->load(); }

void setVolume (KR417Processor& processor, float plain)
{
    auto* volume = processor.parameterTree().getParameter ("volume");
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

    // A change to the folder shows at the next call.
    home.presetFolder().deleteRecursively();
    home.presetFolder().createDirectory();
    for (const auto* name : { "c", "B", "a" })
        home.presetFolder().getChildFile (juce::String (name) + ".kr417preset").create();
    EXPECT_EQ (processor.getProgramName (1), "B");
    EXPECT_EQ (processor.getProgramName (3), "-");
    EXPECT_EQ (processor.getNumPrograms(), 128);
}

// Hosts ask for all 128 names at once: the folder is listed again only when its modification
// time says it may have changed. Setting that time by hand shows which listing a name came from.
TEST (ProgramSlots, TheFolderIsListedAgainOnlyWhenItMayHaveChanged)
{
    TemporaryHome home;
    KR417Processor processor;
    const auto folder = home.presetFolder();
    const auto addPreset = [&folder] (const char* name)
    { ASSERT_TRUE (folder.getChildFile (juce::String (name) + ".kr417preset").create()); };

    // Listed well after the folder's last change: that listing stands while the time stays.
    const auto settled = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (10.0);
    ASSERT_TRUE (folder.setLastModificationTime (settled));
    EXPECT_EQ (processor.getProgramName (0), "101 Vibes");
    addPreset ("000 First");
    ASSERT_TRUE (folder.setLastModificationTime (settled));
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (processor.getProgramName (0), "101 Vibes") << "listed again without a sign of change";

    // A new time shows the change.
    ASSERT_TRUE (folder.setLastModificationTime (juce::Time::getCurrentTime()));
    EXPECT_EQ (processor.getProgramName (0), "000 First");

    // Listed before the change's time is safely past (the file system may stamp whole seconds,
    // and its clock may run ahead): a later change with the same time still shows.
    const auto ahead = juce::Time::getCurrentTime() + juce::RelativeTime::seconds (30.0);
    ASSERT_TRUE (folder.setLastModificationTime (ahead));
    EXPECT_EQ (processor.getProgramName (0), "000 First");
    addPreset ("00 Earlier");
    ASSERT_TRUE (folder.setLastModificationTime (ahead));
    EXPECT_EQ (processor.getProgramName (0), "00 Earlier");

    // A program change loads from the same listing.
    ASSERT_TRUE (folder.getChildFile ("00 Earlier.kr417preset")
                     .replaceWithText (folder.getChildFile ("Bubblin.kr417preset").loadFileAsString()));
    processor.prepareToPlay (48000.0, 32);
    sendProgramChange (processor, 0);
    EXPECT_EQ (internals (processor).programChangeName, "00 Earlier");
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
    EXPECT_EQ (internals (processor).programChangeCount, 1);
    EXPECT_EQ (internals (processor).programChangeName, "101 Vibes");
    EXPECT_FLOAT_EQ (volumeOf (processor), presetVolume);

    setVolume (processor, presetVolume > 5.0f ? 1.0f : 9.0f);
    processor.setCurrentProgram (0);
    processor.handleUpdateNowIfNeeded();
    EXPECT_EQ (internals (processor).programChangeCount, 1);
    EXPECT_NE (volumeOf (processor), presetVolume);

    sendProgramChange (processor, 0);
    EXPECT_EQ (internals (processor).programChangeCount, 2);
    EXPECT_FLOAT_EQ (volumeOf (processor), presetVolume);

    processor.setCurrentProgram (17);
    processor.handleUpdateNowIfNeeded();
    EXPECT_EQ (processor.getCurrentProgram(), 17);
    EXPECT_EQ (internals (processor).programChangeName, "Stacked Triangle");
    EXPECT_EQ (internals (processor).programChangeCount, 3);
}

TEST (ProgramSlots, ANumberPastTheListOnlyBecomesCurrent)
{
    TemporaryHome home;
    KR417Processor processor;
    const auto before = processor.createStateXml();

    processor.setCurrentProgram (100);
    processor.handleUpdateNowIfNeeded();

    EXPECT_EQ (processor.getCurrentProgram(), 100);
    EXPECT_EQ (internals (processor).programChangeCount, 0);
    EXPECT_TRUE (internals (processor).programChangeName.isEmpty());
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
    EXPECT_EQ (internals (processor).programChangeName, "101 Vibes");
    EXPECT_EQ (internals (processor).programChangeCount, 1);
    EXPECT_TRUE (processor.createStateXml()->isEquivalentTo (before.get(), false));
}

// Nobody calls loadPendingProgram here: while the processor is prepared the message thread looks
// for a program change on its own, and one the last blocks brought still loads after the host
// releases the processor.
TEST (ProgramSlots, TheMessageThreadLoadsAMidiProgramChangeWhilePlayingAndAfter)
{
    TemporaryHome home;
    KR417Processor processor;
    const auto play = [&processor] (int program) {
        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
        processor.processBlock (buffer, midi);
    };
    const auto loadedWithin2s = [&processor] (int program) {
        for (int waited = 0; waited < 2000 && processor.getCurrentProgram() != program; waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return processor.getCurrentProgram() == program;
    };
    processor.prepareToPlay (48000.0, 32);
    play (3);
    EXPECT_TRUE (loadedWithin2s (3)) << "while playing";
    play (5);
    processor.releaseResources();
    EXPECT_TRUE (loadedWithin2s (5)) << "after the release";
}
