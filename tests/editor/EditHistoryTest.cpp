#include "EditorFixture.h"
#include "editor/layout/HitAreas.h"
#include "editor/steps/StepView.h"
#include "editor/layout/StepViewLayout.h"

#include <vector>

namespace
{
namespace layout = kr417::stepview;

class EditHistoryTest : public EditorTest
{
protected:
    EditHistoryTest()
    {
        processor.prepareToPlay (48000.0, 512);
        for (auto* child : editor.getChildren())
            if (auto* found = dynamic_cast<StepView*> (child))
                view = found;
    }

    juce::MemoryBlock savedState()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    void playBlock()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    // A click on a step view row, in panel coordinates.
    void clickStep (int step, int rowY)
    {
        Mouse viewMouse (*view);
        const auto cell = layout::cell (step);
        viewMouse.click (cell.x + 5 - layout::bounds.x, cell.y + rowY + 2 - layout::bounds.y);
    }

    StepView* view = nullptr;
};
} // namespace

// Undone back to the start, a mixed sequence of actions gives the first saved state byte for
// byte, and each state on the way; redone to the end, the last.
TEST_F (EditHistoryTest, UndoAndRedoWalkAMixedSequenceByteForByte)
{
    ASSERT_NE (view, nullptr);
    view->showSteps (true);
    std::vector<juce::MemoryBlock> states { savedState() };
    std::vector<juce::String> names;
    const auto did = [&] (const char* name)
    {
        states.push_back (savedState());
        names.push_back (name);
        EXPECT_NE (states.back(), states[states.size() - 2]) << name << " changed nothing";
    };

    clickStep (4, layout::ledRowY); // the gate
    did ("STEP 5");
    EXPECT_EQ (editor.lcd().text().substring (0, 8), "STEP 5  ");

    auto* cutoff = processor.parameterTree().getParameter ("vcf_freq");
    cutoff->beginChangeGesture();
    for (float v : { 0.2f, 0.4f, 0.9f })
        cutoff->setValueNotifyingHost (v); // one gesture, one entry
    cutoff->endChangeGesture();
    did ("CUTOFF");

    const auto randomize = kr417::buttonTable[kr417::randomizeButton].area;
    mouse.click (randomize.x + 5, randomize.y + 5);
    playBlock(); // the audio thread regenerates
    did ("RANDOMIZE");

    editor.presetCommands().stepPreset (+1);
    did ("PRESET");

    view->copy();
    EXPECT_TRUE (editor.lcd().text().startsWith ("COPIED  MODE "));
    const auto& minor = kr417::switchTable[5]; // seq_minor_sw: a click is a gesture
    const auto minorArea = kr417::switchHitArea (minor);
    mouse.click (minorArea.x + 2, (value ("seq_minor") > 0.5f ? minor.capY[0] : minor.capY[1]) + 5);
    did ("SWITCH");

    set ("seq_mode", value ("seq_mode") < 16.0f ? value ("seq_mode") + 1.0f : 1.0f);
    states.back() = savedState(); // a host's change is no action of the editor
    view->paste();
    did ("PASTE");

    clickStep (9, layout::slideRowY);
    did ("STEP 10");

    const auto end = savedState();
    for (std::size_t k = names.size(); k-- > 0;)
    {
        view->undo();
        EXPECT_EQ (savedState(), states[k]) << "undoing " << names[k];
    }
    EXPECT_EQ (editor.lcd().text(), "UNDO  STEP 5");
    for (std::size_t k = 0; k < names.size(); ++k)
    {
        view->redo();
        EXPECT_EQ (savedState(), states[k + 1]) << "redoing " << names[k];
    }
    EXPECT_EQ (savedState(), end);
}

// A double-click on a fader jumps it with its first click and resets it with the second: one
// action for the player, so one undo takes back both.
TEST_F (EditHistoryTest, ADoubleClickUndoesInOneStep)
{
    constexpr int cutoffFaderX = 434 + 5;
    set ("vcf_freq", 2.0f);
    auto& history = processor.editHistory();
    const auto entries = history.entryCount();

    mouse.doubleClick (cutoffFaderX, 189); // the first click jumps to 7.5, the second resets
    ASSERT_NE (value ("vcf_freq"), 2.0f);
    EXPECT_EQ (history.entryCount(), entries + 1);
    view->undo();
    EXPECT_EQ (value ("vcf_freq"), 2.0f);

    // A later gesture on the same control is an action of its own.
    view->redo();
    juce::Thread::sleep (juce::MouseEvent::getDoubleClickTimeout() + 50);
    mouse.click (cutoffFaderX, 189);
    EXPECT_EQ (history.entryCount(), entries + 2);
}

// A knob moves only when dragged, so a double-click's first press changes nothing: the reset is
// an action of its own, unless the press came within a double-click's time of the turn's end.
TEST_F (EditHistoryTest, ADoubleClickResetLongAfterATurnIsAnActionOfItsOwn)
{
    const auto& gate = kr417::knobTable[3];
    ASSERT_STREQ (gate.parameterId, "seq_gate");
    const float start = value ("seq_gate");
    mouse.press (gate.centreX, gate.centreY);
    mouse.drag (gate.centreX, gate.centreY - 21); // three frames up
    mouse.release();
    const float turned = value ("seq_gate");
    ASSERT_NE (turned, start);

    juce::Thread::sleep (juce::MouseEvent::getDoubleClickTimeout() + 50);
    mouse.doubleClick (gate.centreX, gate.centreY);
    const float reset = processor.parameterTree().getParameter ("seq_gate")->convertFrom0to1 (
        processor.parameterTree().getParameter ("seq_gate")->getDefaultValue());
    ASSERT_EQ (value ("seq_gate"), reset);
    ASSERT_NE (reset, turned);

    view->undo();
    EXPECT_EQ (value ("seq_gate"), turned) << "the undo takes back the reset alone";
    view->undo();
    EXPECT_EQ (value ("seq_gate"), start);
    view->redo();
    view->redo();
    EXPECT_EQ (value ("seq_gate"), reset);
}

TEST_F (EditHistoryTest, TheHistoryStaysUnderItsCeilingAfterTenThousandActions)
{
    auto& history = processor.editHistory();
    const auto sound = history.captureSound();
    for (int action = 0; action < 10000; ++action)
        history.recordState (sound, "STEP " + juce::String (action % 16 + 1));
    EXPECT_LE (history.memoryUsed(), EditHistory::memoryCeiling);
    EXPECT_GE (history.entryCount(), 100u);
    std::cout << "[ history  ] " << history.entryCount() << " entries of " << sound.getSize() << " bytes, "
              << history.memoryUsed() << " bytes held (ceiling " << EditHistory::memoryCeiling << ")" << std::endl;
}

// The history belongs to the processor: an editor opened later undoes what an earlier one did.
TEST_F (EditHistoryTest, TheHistorySurvivesTheEditor)
{
    const auto before = savedState();
    clickStep (0, layout::accentRowY);
    ASSERT_NE (savedState(), before);
    {
        RecordingEditor reopened (processor);
        for (auto* child : reopened.getChildren())
            if (auto* steps = dynamic_cast<StepView*> (child))
                steps->undo();
    }
    EXPECT_EQ (savedState(), before);
}

// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo.
TEST_F (EditHistoryTest, TheKeysUndoAndRedo)
{
    const auto before = savedState();
    clickStep (2, layout::ledRowY);
    const auto after = savedState();
    const auto ctrl = juce::ModifierKeys::commandModifier;
    EXPECT_TRUE (view->keyPressed (juce::KeyPress ('z', ctrl, 0), &editor));
    EXPECT_EQ (savedState(), before);
    EXPECT_TRUE (view->keyPressed (juce::KeyPress ('z', ctrl | juce::ModifierKeys::shiftModifier, 0), &editor));
    EXPECT_EQ (savedState(), after);
    view->undo();
    EXPECT_TRUE (view->keyPressed (juce::KeyPress ('y', ctrl, 0), &editor));
    EXPECT_EQ (savedState(), after);
    EXPECT_FALSE (view->keyPressed (juce::KeyPress ('z', {}, 0), &editor));
}
