/*
 * Tests how the editor's controls answer fine input: wheel notches, Shift or Ctrl drags,
 * double-click resets, a press or a resting pointer that shows a value, and clicks on the model
 * legends. Each test checks the parameter values, the LCD text and the change gestures a host
 * would see. A Gestures listener attached to one parameter counts gesture begins and ends, so a
 * test can tell one continuous gesture from several. Two further tests play notes: a key dragged
 * on the panel keyboard drives the engine block by block, and the computer keyboard is checked
 * through a MidiKeyboardState listener.
 */
#include "EditorFixture.h"

#include "editor/input/ComputerKeyboard.h"
#include "editor/layout/PanelModels.h"
#include "support/EngineInternals.h"

#include <set>

// The default preset shows the TB-303 with every section off.
namespace
{
// A point on the cutoff fader; a plain press at some height along it moves the fader there, as the
// tests below trace.
constexpr int freqX = 434 + 5;
const auto& volumeKnob = kr417::knobTable[15];
// Each set holds the left button together with Shift or Ctrl, the modifiers a press reports while
// the button is down.
const juce::ModifierKeys shift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys ctrl { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };

// Counts the change gestures a host would see on one parameter.
struct Gestures : juce::AudioProcessorParameter::Listener
{
    // Registers itself when built and unregisters when destroyed, so it must not outlive the
    // parameter; the tests keep it local to the test body, which the fixture's processor outlives.
    explicit Gestures (juce::AudioProcessorParameter* p) : parameter (*p) { parameter.addListener (this); }
    ~Gestures() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    // Increments whichever counter the flag picks: begun when a gesture starts, ended when it
    // ends.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }

    juce::AudioProcessorParameter& parameter;
    int begun = 0, ended = 0;
};
} // namespace

TEST_F (EditorTest, WheelNotchesMoveAFiftiethOrWithShiftAFiveHundredthAsOneGesture)
{
    set ("volume", 5.0f);
    set ("vcf_freq", 5.0f);
    Gestures volume (processor.parameterTree().getParameter ("volume")), freq (processor.parameterTree().getParameter ("vcf_freq"));

    // Three notches up from 5, at 0.2 each, give 5.6; one Shift notch down, at 0.02, then gives
    // 5.58.
    mouse.wheel (volumeKnob.centreX, volumeKnob.centreY, 3.0f);
    EXPECT_NEAR (value ("volume"), 5.6f, 1.0e-5f);
    mouse.wheel (volumeKnob.centreX, volumeKnob.centreY, -1.0f, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (value ("volume"), 5.58f, 1.0e-5f);
    EXPECT_EQ (editor.lcd().text(), "VOLUME  5.58");
    EXPECT_EQ (volume.begun, 1);
    EXPECT_EQ (volume.ended, 0); // the burst goes on

    mouse.wheel (freqX, 200, -2.0f); // another control ends the first gesture
    // Two notches down from 5, at 0.2 each, give 4.6.
    EXPECT_NEAR (value ("vcf_freq"), 4.6f, 1.0e-5f);
    EXPECT_EQ (volume.ended, 1);
    EXPECT_EQ (freq.begun, 1);
    mouse.click (400, 20); // and so does a press anywhere
    EXPECT_EQ (freq.ended, 1);
    EXPECT_NEAR (value ("volume"), 5.58f, 1.0e-5f); // the press moved nothing
    EXPECT_NEAR (value ("vcf_freq"), 4.6f, 1.0e-5f);
}

TEST_F (EditorTest, WheelMovesASteppedKnobAStepANotch)
{
    set ("seq_mode", 9.0f);
    const auto& mode = kr417::knobTable[0];
    // On the stepped mode knob a notch moves one step with or without Shift: 9 goes up one to 10,
    // then down two to 8.
    mouse.wheel (mode.centreX, mode.centreY, 1.0f, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (value ("seq_mode"), 10.0f);
    mouse.wheel (mode.centreX, mode.centreY, -2.0f);
    EXPECT_EQ (value ("seq_mode"), 8.0f);
}

// One control to reset: its parameter, a point on it to double-click and the plain default the
// reset must reach.
struct ResetCase
{
    const char* id;
    int x, y;
    float defaultValue;
};

// Lets gtest print a case as its parameter id in failure output.
void PrintTo (const ResetCase& c, std::ostream* os) { *os << c.id; }

class ResetTest : public EditorTest, public ::testing::WithParamInterface<ResetCase>
{
};

TEST_P (ResetTest, DoubleClickResetsToTheDefaultInOneGesture)
{
    const auto& c = GetParam();
    // Starts away from the default, so the reset shows as a change.
    set (c.id, 2.0f);
    Gestures gestures (processor.parameterTree().getParameter (c.id));
    // A single click comes first, so firstClick holds the gestures a lone click begins, and the
    // double-click's count is measured from there.
    mouse.click (c.x, c.y);
    const int firstClick = gestures.begun;
    mouse.doubleClick (c.x, c.y);
    EXPECT_NEAR (value (c.id), c.defaultValue, 1.0e-5f);
    EXPECT_EQ (gestures.begun, firstClick + 2); // the double-click's own first click, then the reset
    // Every gesture begun has also ended, so none is left open.
    EXPECT_EQ (gestures.ended, gestures.begun);
}

INSTANTIATE_TEST_SUITE_P (Controls, ResetTest,
                          ::testing::Values (ResetCase { "vcf_freq", freqX, 230, 6.0f },
                                             ResetCase { "volume", 758, 410, 8.0f }));

TEST_F (EditorTest, ShiftOrCtrlPressedFaderDoesNotJumpAndDragsAtATenth)
{
    // Both modifier sets run the same sequence, each starting from 5 with a fresh gesture counter.
    for (const auto& mods : { shift, ctrl })
    {
        set ("vcf_freq", 5.0f);
        Gestures gestures (processor.parameterTree().getParameter ("vcf_freq"));
        mouse.press (freqX, 189, mods); // a plain press would jump to 7.5
        EXPECT_EQ (value ("vcf_freq"), 5.0f);
        EXPECT_EQ (editor.lcd().text(), "FREQ  5");
        mouse.drag (freqX, 169); // 20 pixels: a plain drag would move 2.5
        // A tenth of the plain 2.5 for 20 pixels: 5 + 0.25 = 5.25.
        EXPECT_NEAR (value ("vcf_freq"), 5.25f, 1.0e-5f);
        EXPECT_EQ (editor.lcd().text(), "FREQ  5.25");
        mouse.release();
        // The press, drag and release make one gesture.
        EXPECT_EQ (gestures.begun, 1);
        EXPECT_EQ (gestures.ended, 1);
    }
}

TEST_F (EditorTest, ShiftDraggedKnobTakesAnyValueAndShowsTheNearestFrame)
{
    set ("volume", 5.0f);
    mouse.press (volumeKnob.centreX, volumeKnob.centreY, shift);
    mouse.drag (volumeKnob.centreX, volumeKnob.centreY - 42); // 42 of 1050 pixels for the range
    // 42/1050 of the range moves the value by 0.4 here, so 5 becomes 5.4, a value between two
    // frames.
    EXPECT_NEAR (value ("volume"), 5.4f, 1.0e-4f);
    EXPECT_EQ (editor.lcd().text(), "VOLUME  5.4");
    mouse.release();

    const auto painted = paint(); // 15 x 0.54 = 8.1: frame 8
    const auto square = picture::rect (kr417::knobSquare (volumeKnob));
    // Compares the knob's square in the painted panel with the region of the skin's knob strip
    // that holds the expected frame.
    EXPECT_TRUE (picture::sameRegion (editor.currentSkin().knobStrip, { 0, 40, 40, 40 }, painted, square.getPosition()));
}

TEST_F (EditorTest, PressWithoutMovingOrRestingThePointerShowsTheValue)
{
    // 26/3 is 8.666..., which is shown to two places as 8.67.
    set ("volume", 26.0f / 3.0f);
    mouse.press (volumeKnob.centreX, volumeKnob.centreY);
    EXPECT_EQ (editor.lcd().text(), "VOLUME  8.67");
    // A fresh message starts with 27 ticks to live.
    EXPECT_EQ (editor.lcd().ticksLeft(), 27);
    mouse.release();

    // Ends the press's message, so ticksLeft below reflects only the resting pointer.
    editor.lcd().expire();
    mouse.move (freqX, 200);
    // The pointer rests on the fader without moving. Through restTicks - 1 ticks nothing is shown;
    // the tick that reaches restTicks shows the fader's name and its value.
    for (int tick = 1; tick < ControlReadout::restTicks; ++tick)
        editor.lookForChanges();
    EXPECT_EQ (editor.lcd().ticksLeft(), 0) << "not yet";
    editor.lookForChanges();
    EXPECT_EQ (editor.lcd().text(), "FREQ  " + processor.parameterTree().getParameter ("vcf_freq")->getCurrentValueAsText());
    EXPECT_GT (editor.lcd().ticksLeft(), 0);
}

struct LegendCase
{
    int x, y;
    int model;
    const char* message;
};

void PrintTo (const LegendCase& c, std::ostream* os) { *os << c.x << "," << c.y; }

class LegendTest : public EditorTest, public ::testing::WithParamInterface<LegendCase>
{
};

TEST_P (LegendTest, ALegendClickSelectsItsModelAndTheLcdNamesIt)
{
    const auto& c = GetParam();
    // Starts on a model other than the legend's, 2 when the target is 0 and 0 otherwise, so the
    // click makes a real change.
    setModel (c.model == 0 ? 2 : 0);
    // Lets the editor take in the model set above before gestures are counted.
    editor.lookForChanges();
    Gestures gestures (processor.parameterTree().getParameter ("model"));
    mouse.click (c.x, c.y);
    EXPECT_EQ (editor.panelParameters().currentModel(), c.model);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
    editor.lookForChanges();
    EXPECT_EQ (editor.lcd().text(), c.message);
}

INSTANTIATE_TEST_SUITE_P (Legends, LegendTest,
                          ::testing::Values (LegendCase { 774, 38, 0, "MODEL  MC-202" },   // "202"
                                             LegendCase { 764, 56, 1, "MODEL  BASSBOY" },  // between, beside the switch
                                             LegendCase { 784, 50, 1, "MODEL  BASSBOY" },
                                             LegendCase { 774, 74, 2, "MODEL  TB-303" })); // "303"

// A key dragged from C2 to D2 in monophonic mode with portamento glides: the voice keeps its note
// held and its frequency passes through the pitches between.
TEST_F (EditorTest, KeyDragPlaysLegatoAndTheMonophonicVoiceGlides)
{
    // Portamento is on with a single voice, and 64-sample blocks let the glide be sampled finely.
    set ("porta", 5.0f);
    set ("poly", 0.0f);
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    const auto run = [&] (int blocks) { for (int b = 0; b < blocks; ++b) processor.processBlock (buffer, midi); };

    mouse.press (70, 505); // C2, white key 0
    // Forty blocks let the C2 note settle before its frequency is read.
    run (40);
    const double c2 = internals (processor).voices[0].frequency;
    mouse.drag (102, 505); // D2, white key 1
    std::set<long> between;
    double last = c2;
    for (int b = 0; b < 200; ++b)
    {
        run (1);
        const double f = internals (processor).voices[0].frequency;
        // The frequency may only rise or hold, within 1e-9 for rounding, on its way from C2 to D2.
        EXPECT_GE (f, last - 1.0e-9) << "block " << b;
        last = f;
        // Distinct frequencies between 1% and 10% above C2, rounded to hundredths, count the
        // glide's steps; a jump straight to D2, about 12% higher, would leave none.
        if (f > c2 * 1.01 && f < c2 * 1.1)
            between.insert (std::lround (f * 100.0));
    }
    EXPECT_TRUE (internals (processor).voices[0].active);
    // 38 is D2: the drag moved the held note without releasing the voice.
    EXPECT_EQ (internals (processor).voices[0].note, 38);
    EXPECT_GT (last, c2 * 1.1); // on its way to a whole tone up
    EXPECT_GE (between.size(), 5u) << "the pitch jumped instead of gliding";
    mouse.release();
    // One block after the release, the voice is off.
    run (1);
    EXPECT_FALSE (internals (processor).voices[0].active);
}

// The computer keyboard, with the key states given by the test.
TEST (ComputerKeyboardTest, TrackerRowsPlayAndShiftAccentsAndOctaveKeysMove)
{
    juce::MidiKeyboardState state;
    std::set<int> down;
    // The key-state callback reads the test's own down set instead of the real keyboard.
    ComputerKeyboard keyboard (state, [&] (int key) { return down.count (key) > 0; });
    struct Notes : juce::MidiKeyboardState::Listener
    {
        void handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity) override
        {
            // Stores velocity as a 0 to 127 byte, so the expectations can be written as MIDI
            // values.
            on.push_back ({ note, juce::MidiMessage::floatValueToMidiByte (velocity) });
        }
        void handleNoteOff (juce::MidiKeyboardState*, int, int note, float) override { off.push_back (note); }
        std::vector<std::pair<int, int>> on;
        std::vector<int> off;
    } notes;
    state.addListener (&notes);

    // A note key reports that it was handled; space does not.
    EXPECT_TRUE (keyboard.keyPressed (juce::KeyPress ('z')));
    EXPECT_FALSE (keyboard.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    down = { 'z', 'u' };
    // z and u held without modifiers sound 48 and 71 at velocity 100; 2 added with Shift sounds 61
    // at 127, the accent.
    keyboard.keysChanged ({});
    down.insert ('2');
    keyboard.keysChanged (juce::ModifierKeys::shiftModifier);
    const std::vector<std::pair<int, int>> expectedOn { { 48, 100 }, { 71, 100 }, { 61, 127 } };
    EXPECT_EQ (notes.on, expectedOn);

    down.erase ('u');
    keyboard.keysChanged ({});
    EXPECT_EQ (notes.off, std::vector<int> { 71 });
    // releaseAll turns off 48 and 61, the two notes still held, for three note-offs in all, and
    // leaves no note on in any channel.
    keyboard.releaseAll(); // the focus went elsewhere
    EXPECT_EQ (notes.off.size(), 3u);
    for (int channel = 1; channel <= 16; ++channel)
        for (int note = 0; note < 128; ++note)
            EXPECT_FALSE (state.isNoteOn (channel, note)) << note;

    down.clear();
    keyboard.keysChanged ({});
    // The octave keys: - lowers the octave to 36, and two presses of = raise it so that q sounds
    // 72.
    keyboard.keyPressed (juce::KeyPress ('-'));
    EXPECT_EQ (keyboard.octaveNote(), 36);
    keyboard.keyPressed (juce::KeyPress ('='));
    keyboard.keyPressed (juce::KeyPress ('='));
    down = { 'q' };
    keyboard.keysChanged ({});
    EXPECT_EQ (notes.on.back(), (std::pair<int, int> { 72, 100 }));
    state.removeListener (&notes);
}
