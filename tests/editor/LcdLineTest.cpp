/*
 * Tests the timing of the main LCD line and how it names the current preset. A message lasts a
 * fixed number of editor ticks, each one a call to lookForChanges, before the preset name returns.
 * A program change made through the processor, or a state restored by a host, is taken up at the
 * editor's next tick, whether the editor was open before the change or opened after it.
 */
#include "EditorFixture.h"

#include "state/TemporaryHome.h"
#include "support/EngineInternals.h"

namespace
{
void tick (KR417Editor& editor, int times)
{
    for (int i = 0; i < times; ++i)
        editor.lookForChanges();
}

juce::Image lcdOf (KR417Editor& editor)
{
    juce::Image image (juce::Image::RGB, kr417::editorWidth, kr417::editorHeight, true);
    juce::Graphics g (image);
    editor.paint (g);
    // Crops the painted panel to the LCD text box plus one pixel on each side, so comparisons see
    // only the LCD.
    return image.getClippedImage (picture::rect (kr417::mainLcdTextBox).expanded (1));
}

bool sameLcd (const juce::Image& a, const juce::Image& b) { return picture::sameRegion (a, b, a.getBounds()); }

TEST_F (EditorTest, MessageStaysForTwentySevenTicksThenThePresetNameReturns)
{
    const auto nameShown = lcdOf (editor).createCopy();
    editor.lcd().show ("FREQ  7.5");
    const auto messageShown = lcdOf (editor).createCopy();
    ASSERT_FALSE (sameLcd (nameShown, messageShown));

    // After 26 of its 27 ticks the message is still up with one tick left; the 27th brings back
    // the name.
    tick (editor, 26);
    EXPECT_EQ (editor.lcd().ticksLeft(), 1);
    EXPECT_TRUE (sameLcd (lcdOf (editor), messageShown));
    tick (editor, 1);
    EXPECT_EQ (editor.lcd().ticksLeft(), 0);
    EXPECT_TRUE (sameLcd (lcdOf (editor), nameShown));
}

TEST_F (EditorTest, NewerMessageReplacesTheOlderAndRestartsTheCount)
{
    editor.lcd().show ("POLY  ON  -  6 VOICES");
    // After 20 ticks a new message restarts the count: 26 more ticks still show it, and only the
    // 27th clears it.
    tick (editor, 20);
    editor.lcd().show ("(  GENERATED  )");
    const auto second = lcdOf (editor).createCopy();
    tick (editor, 26);
    EXPECT_EQ (editor.lcd().text(), "(  GENERATED  )");
    EXPECT_TRUE (sameLcd (lcdOf (editor), second));
    tick (editor, 1);
    EXPECT_FALSE (sameLcd (lcdOf (editor), second));
}

TEST_F (EditorTest, NoProgramChangeKeepsTheDefaultName)
{
    tick (editor, 1);
    EXPECT_EQ (editor.presetCommands().presetName(), "303 Subtle Acc");
    EXPECT_EQ (editor.lcd().ticksLeft(), 0);
}

// A load by program number, through the processor's own path, with its presets in a throwaway home.
class ProgramChangeTest : public ::testing::Test
{
protected:
    void loadProgram (int number)
    {
        // handleUpdateNowIfNeeded runs the pending asynchronous update at once, so the load
        // finishes without a message loop.
        processor.setCurrentProgram (number);
        processor.handleUpdateNowIfNeeded();
    }

    // Declared before the processor, so the temporary home exists when the processor is built and
    // is destroyed after it.
    TemporaryHome home;
    KR417Processor processor;
};

TEST_F (ProgramChangeTest, OpenEditorShowsTheProgramAtItsNextTick)
{
    KR417Editor editor (processor);
    loadProgram (4);
    ASSERT_EQ (internals (processor).programChangeName, "303 Blopper");
    // The open editor keeps the old name until its next tick.
    EXPECT_EQ (editor.presetCommands().presetName(), "303 Subtle Acc");

    editor.lookForChanges();
    EXPECT_EQ (editor.presetCommands().presetName(), "303 Blopper");
    EXPECT_EQ (editor.lcd().text(), "PC  303 BLOPPER");
    EXPECT_EQ (editor.lcd().ticksLeft(), LcdMessage::lifetime);

    editor.lookForChanges();
    EXPECT_EQ (editor.lcd().ticksLeft(), LcdMessage::lifetime - 1) << "the same change is shown once";
}

TEST_F (ProgramChangeTest, EditorOpenedAfterTheChangeAdoptsIt)
{
    loadProgram (11);
    KR417Editor editor (processor);
    editor.lookForChanges();
    EXPECT_EQ (editor.presetCommands().presetName(), internals (processor).programChangeName);
    EXPECT_EQ (editor.lcd().text(), "PC  " + internals (processor).programChangeName.toUpperCase());
}
// A host that restores a state (a project, a preset carrying a whole state) replaces the sound:
// the LCD stops naming the preset loaded before, in an open editor and in one opened later.
TEST_F (ProgramChangeTest, AStateRestoredByTheHostIsNamedSo)
{
    juce::MemoryBlock blob;
    {
        // Another processor, with its model set to 0, supplies the state blob to restore.
        KR417Processor other;
        other.parameterTree().getParameter ("model")->setValueNotifyingHost (0.0f);
        other.getStateInformation (blob);
    }
    for (const bool openedBefore : { true, false })
    {
        SCOPED_TRACE (openedBefore ? "editor open" : "editor opened after");
        std::unique_ptr<KR417Editor> editor;
        if (openedBefore)
            editor = std::make_unique<KR417Editor> (processor);
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        if (! openedBefore)
            editor = std::make_unique<KR417Editor> (processor);
        editor->lookForChanges();
        EXPECT_EQ (editor->presetCommands().presetName(), "HOST STATE");
        // Expiring the message and ticking again shows that the name stays, and not only as a
        // passing message.
        editor->lcd().expire();
        editor->lookForChanges();
        EXPECT_EQ (editor->presetCommands().presetName(), "HOST STATE");
    }

    // A program change after the restore names its preset again.
    KR417Editor editor (processor);
    editor.lookForChanges();
    loadProgram (4);
    editor.lookForChanges();
    EXPECT_EQ (editor.presetCommands().presetName(), "303 Blopper");
}
} // namespace
