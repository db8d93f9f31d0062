/*
 * Drives the editor through the fixture's simulated mouse and checks each result three ways:
 * parameter values read back through value(), the editor's gesture() and lcd() state, and painted
 * pixels. Parameterised suites run one check over a table of pointer positions, with PrintTo
 * naming each row in gtest output. Tests that depend on the model or on the sections set them
 * first with setModel, setAllSections or set, before any mouse call. GestureCounter listens on a
 * parameter to check that a press-to-release reports exactly one begin/end pair to the host.
 */
#include "EditorFixture.h"

#include "editor/layout/PanelModels.h"

// The default preset shows the TB-303 with every section off.
namespace
{
// Indexes into the panel tables. 9 is the FREQ position that gesture().draggedFader and
// hoveredFader report, and the knob constants index kr417::knobTable.
constexpr int freqFader = 9;
constexpr int volumeKnob = 15, divKnob = 4, delTimeKnob = 9, revTimeKnob = 12, swingKnob = 16;
// A drag ignores x once the fader is grabbed, but presses and hovers need x inside the FREQ area,
// which spans x 430 to 447 in the hover test below.
constexpr int freqX = 434 + 5; // the middle of the FREQ fader's column

// One press row: the pointer's y, the value FREQ should take and the LCD text. The travel maps 80
// px to 10 units, 8 px a unit, so y 189 gives (249 - 189) / 8 = 7.5; rows above 169 or below 249
// clamp to 10 and 0.
struct FaderPressCase
{
    int y;
    float value;
    const char* message;
};

// Names each row by its y in gtest output, so a failing row can be found.
void PrintTo (const FaderPressCase& c, std::ostream* os) { *os << "y " << c.y; }

class FaderPressTest : public EditorTest, public ::testing::WithParamInterface<FaderPressCase>
{
};

// A press off the cap moves the cap so its middle sits under the pointer, grabs the fader and
// starts an LCD message with 27 ticks left. The value check allows float rounding in the
// y-to-value division.
TEST_P (FaderPressTest, CapJumpsToThePointerAndTheLcdShowsLabelAndValue)
{
    const auto& c = GetParam();
    mouse.press (freqX, c.y);
    EXPECT_EQ (editor.gesture().draggedFader, freqFader);
    EXPECT_NEAR (value ("vcf_freq"), c.value, 1.0e-5f);
    EXPECT_EQ (editor.lcd().text(), c.message);
    EXPECT_EQ (editor.lcd().ticksLeft(), 27);
}

// The pointer holds the cap's middle: y 169 is the top of the travel, 249 the bottom.
INSTANTIATE_TEST_SUITE_P (Rows, FaderPressTest,
                          ::testing::Values (FaderPressCase { 160, 10.0f, "FREQ  10.0" },
                                             FaderPressCase { 169, 10.0f, "FREQ  10.0" },
                                             FaderPressCase { 189, 7.5f, "FREQ  7.5" },
                                             FaderPressCase { 209, 5.0f, "FREQ  5.0" },
                                             FaderPressCase { 249, 0.0f, "FREQ  0.0" },
                                             FaderPressCase { 255, 0.0f, "FREQ  0.0" }));

TEST_F (EditorTest, PressOnTheCapsMiddleLeavesTheFaderWhereItWas)
{
    set ("vcf_freq", 2.125f); // cap top at 160 + 63
    // The cap's middle is 9 px below its top, so y 232 maps to (249 - 232) / 8 = 2.125, the value
    // already set; the press grabs the cap without moving it.
    mouse.press (freqX, 223 + 9);
    EXPECT_NEAR (value ("vcf_freq"), 2.125f, 1.0e-5f);
}

TEST_F (EditorTest, DraggedFaderFollowsThePointerOutsideItsAreaAndStaysClamped)
{
    // Once grabbed, the fader follows y only: x + 200 still gives 7.5 at y 189. Past the travel
    // the value clamps (y 500 gives 0, y -40 gives 10), and after release a drag event moves
    // nothing, so 10 stays.
    mouse.press (freqX, 209);
    mouse.drag (freqX + 200, 189);
    EXPECT_NEAR (value ("vcf_freq"), 7.5f, 1.0e-5f);
    mouse.drag (freqX, 500);
    EXPECT_EQ (value ("vcf_freq"), 0.0f);
    mouse.drag (freqX, -40);
    EXPECT_EQ (value ("vcf_freq"), 10.0f);
    mouse.release();
    mouse.drag (freqX, 209);
    EXPECT_EQ (value ("vcf_freq"), 10.0f);
}

// A name for gtest output and the button and modifier flags passed with each press and click.
struct ButtonsCase
{
    const char* name;
    juce::ModifierKeys buttons;
};

void PrintTo (const ButtonsCase& c, std::ostream* os) { *os << c.name; }

class MouseButtonTest : public EditorTest, public ::testing::WithParamInterface<ButtonsCase>
{
};

// Shift and Ctrl make a drag fine, which has tests of its own.
TEST_P (MouseButtonTest, AnyButtonOrModifierDoesWhatALeftClickDoes)
{
    // Each combination must move the fader on press and drag, and must toggle POLY from 0 to 1, as
    // a plain left click does.
    const auto buttons = GetParam().buttons;
    mouse.press (freqX, 189, buttons);
    EXPECT_NEAR (value ("vcf_freq"), 7.5f, 1.0e-5f);
    mouse.drag (freqX, 209);
    EXPECT_NEAR (value ("vcf_freq"), 5.0f, 1.0e-5f);
    mouse.release();

    mouse.click (600, 55, buttons); // POLY
    EXPECT_EQ (value ("poly"), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (
    Buttons, MouseButtonTest,
    ::testing::Values (ButtonsCase { "right", juce::ModifierKeys::rightButtonModifier },
                       ButtonsCase { "middle", juce::ModifierKeys::middleButtonModifier },
                       ButtonsCase { "alt_left", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                                     | juce::ModifierKeys::altModifier) },
                       ButtonsCase { "right_alt",
                                     juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier
                                                         | juce::ModifierKeys::altModifier) }));

// Starting volume frame, drag in pixels and expected frame. Every 7 px up adds a frame, with dy /
// 7 truncated toward zero and the result clamped to 0..15: -20 gives +2 (frame 5), +6 gives 0, +7
// and +8 give -1, and -105 from 0 gives 15.
struct KnobDragCase
{
    int startFrame;
    int dy; // positive downwards
    int frame;
};

void PrintTo (const KnobDragCase& c, std::ostream* os) { *os << "from " << c.startFrame << " by " << c.dy; }

class KnobDragTest : public EditorTest, public ::testing::WithParamInterface<KnobDragCase>
{
};

TEST_P (KnobDragTest, SevenPixelsAFrameTruncatedTowardZero)
{
    const auto& c = GetParam();
    auto* volume = processor.parameterTree().getParameter ("volume");
    // Volume stores frame / 15 as its normalised value, so the press reads back exactly the start
    // frame as knobDragStartFrame.
    volume->setValueNotifyingHost (float (c.startFrame) / 15.0f);
    const auto& knob = kr417::knobTable[volumeKnob];

    mouse.press (knob.centreX, knob.centreY);
    EXPECT_EQ (editor.gesture().knobDragStartFrame, c.startFrame);
    EXPECT_EQ (volume->getValue(), float (c.startFrame) / 15.0f); // the press alone moves nothing
    mouse.drag (knob.centreX, knob.centreY + c.dy);

    EXPECT_EQ (volume->getValue(), float (c.frame) / 15.0f);
    EXPECT_EQ (editor.lcd().text(), "VOLUME  " + volume->getCurrentValueAsText());

    const auto painted = paint();
    const auto square = picture::rect (kr417::knobSquare (knob));
    // The strip holds eight 40 x 40 frames a row, so frame 5 is the cell at (200, 0) and frame 15
    // the one at (280, 40); the painted knob square must equal that cell.
    EXPECT_TRUE (picture::sameRegion (editor.currentSkin().knobStrip, { 40 * (c.frame % 8), 40 * (c.frame / 8), 40, 40 },
                                      painted, square.getPosition()));
}

INSTANTIATE_TEST_SUITE_P (Rows, KnobDragTest,
                          ::testing::Values (KnobDragCase { 3, -20, 5 }, KnobDragCase { 3, 6, 3 },
                                             KnobDragCase { 3, -6, 3 }, KnobDragCase { 3, 7, 2 },
                                             KnobDragCase { 3, 8, 2 }, KnobDragCase { 3, 0, 3 },
                                             KnobDragCase { 0, -105, 15 }, KnobDragCase { 12, -200, 15 },
                                             KnobDragCase { 2, 200, 0 }));

// The small SWING knob turns as the others do, and its picture is the knob strip's, scaled down.
TEST_F (EditorTest, TheSmallSwingKnobSetsTheSwing)
{
    const auto& knob = kr417::knobTable[swingKnob];
    ASSERT_STREQ (knob.parameterId, "seq_swing");
    ASSERT_LT (knob.size, kr417::knobSize);
    const auto square = picture::rect (kr417::knobSquare (knob));
    const auto before = paint();
    mouse.press (knob.centreX, knob.centreY);
    mouse.drag (knob.centreX, knob.centreY - 70); // ten frames up from straight: 66.7 %
    // Swing runs 50 to 75 over the 16 frames, so frame 10 is 50 + 25 * 10 / 15 = 66.67, shown as
    // 66.7.
    EXPECT_NEAR (value ("seq_swing"), 50.0f + 25.0f * 10.0f / 15.0f, 1.0e-4f);
    EXPECT_EQ (editor.lcd().text(), "SWING  66.7");
    const auto after = paint();
    EXPECT_FALSE (picture::sameRegion (before, square, after, square.getPosition())) << "the knob turned";
    // A press just outside its small square is not on the knob.
    mouse.release();
    // Two pixels past half the knob's size is outside its small square, so this press starts no
    // drag and swing stays at 66.7.
    mouse.press (knob.centreX + knob.size / 2 + 2, knob.centreY);
    mouse.drag (knob.centreX + knob.size / 2 + 2, knob.centreY - 70);
    EXPECT_NEAR (value ("seq_swing"), 50.0f + 25.0f * 10.0f / 15.0f, 1.0e-4f);
}

TEST_F (EditorTest, KnobMessageUsesTheParametersOwnText)
{
    // Normalised 0 puts DIV on its first choice. The frame then maps onto the 0..14 range, and the
    // LCD text is the parameter's own text.
    processor.parameterTree().getParameter ("seq_div")->setValueNotifyingHost (0.0f);
    const auto& knob = kr417::knobTable[divKnob];
    mouse.press (knob.centreX, knob.centreY);
    mouse.drag (knob.centreX, knob.centreY - 21); // frame 3: 3/15 of 0..14 snaps to "1/16"
    EXPECT_EQ (value ("seq_div"), 3.0f);
    EXPECT_EQ (editor.lcd().text(), "DIV  1/16");
}

// Knob index, fx_sync state and expected LCD text. Without sync the message here is only the
// prefix, and the test appends the parameter's own value text.
struct SyncedTimeCase
{
    int knob;
    bool sync;
    const char* message;
};

void PrintTo (const SyncedTimeCase& c, std::ostream* os) { *os << "knob " << c.knob << " sync " << c.sync; }

class SyncedTimeTest : public EditorTest, public ::testing::WithParamInterface<SyncedTimeCase>
{
};

TEST_P (SyncedTimeTest, SyncedTimesShowANoteLength)
{
    const auto& c = GetParam();
    set ("fx_sync", c.sync ? 1.0f : 0.0f);
    const auto& knob = kr417::knobTable[static_cast<std::size_t> (c.knob)];
    // Each row starts the time at its minimum, so three frames up lands on raw value 2 (10 * 3 /
    // 15) for both knobs.
    processor.parameterTree().getParameter (knob.parameterId)->setValueNotifyingHost (0.0f);
    mouse.press (knob.centreX, knob.centreY);
    mouse.drag (knob.centreX, knob.centreY - 21); // frame 3: raw value 2
    EXPECT_NEAR (value (knob.parameterId), 2.0f, 1.0e-5f);
    const auto text = c.sync ? juce::String (c.message)
                             : juce::String (c.message) + processor.parameterTree().getParameter (knob.parameterId)->getCurrentValueAsText();
    EXPECT_EQ (editor.lcd().text(), text);
}

INSTANTIATE_TEST_SUITE_P (Rows, SyncedTimeTest,
                          ::testing::Values (SyncedTimeCase { delTimeKnob, true, "DEL TIME  1/16" },
                                             SyncedTimeCase { revTimeKnob, true, "REV TIME  1/16" },
                                             SyncedTimeCase { delTimeKnob, false, "DEL TIME  " }));

TEST_F (EditorTest, SyncedTimeNamesFollowTheNearestWholeValue)
{
    set ("fx_sync", 1.0f);
    const auto& knob = kr417::knobTable[delTimeKnob];
    processor.parameterTree().getParameter ("del_time")->setValueNotifyingHost (0.0f);
    mouse.press (knob.centreX, knob.centreY);
    // frame k is the raw value 10k/15, and its nearest whole value names the length
    const std::array<const char*, 16> shown { "1/32", "1/16T", "1/16T", "1/16", "1/8T", "1/8T", "1/16.", "1/8",
                                              "1/8",  "1/4T",  "1/8.",  "1/8.", "1/4",  "1/2",  "1/2",   "1/1" };
    // The press is never released and each drag is measured from the press point, so 7 * frame
    // pixels up lands on that frame exactly. Frames 1 and 2 are raw 0.67 and 1.33, both nearest 1,
    // so they show the same name.
    for (int frame = 0; frame < 16; ++frame)
    {
        mouse.drag (knob.centreX, knob.centreY - 7 * frame);
        EXPECT_EQ (editor.lcd().text(), juce::String ("DEL TIME  ") + shown[static_cast<std::size_t> (frame)])
            << "frame " << frame;
    }
}

// Pointer y on the model switch at x 773 and the model expected: the rows put 43 and 54 on 0, 55
// to 58 on 1, and 59 and 69 on 2.
struct ModelSwitchCase
{
    int y;
    int model;
};

void PrintTo (const ModelSwitchCase& c, std::ostream* os) { *os << "y " << c.y; }

class ModelSwitchTest : public EditorTest, public ::testing::WithParamInterface<ModelSwitchCase>
{
};

TEST_P (ModelSwitchTest, ThreePositionsBehindTwoLegends)
{
    const auto& c = GetParam();
    // Starts from a model other than the expected one, 0 when 2 is expected and 2 otherwise, so a
    // pass shows that the press moved the switch.
    setModel (c.model == 2 ? 0 : 2);
    mouse.press (773, c.y);
    EXPECT_EQ (editor.panelParameters().currentModel(), c.model);
    EXPECT_EQ (editor.gesture().draggedSwitch, 6);
    EXPECT_EQ (editor.lcd().ticksLeft(), 0); // switches show no message
}

INSTANTIATE_TEST_SUITE_P (Rows, ModelSwitchTest,
                          ::testing::Values (ModelSwitchCase { 43, 0 }, ModelSwitchCase { 54, 0 },
                                             ModelSwitchCase { 55, 1 }, ModelSwitchCase { 56, 1 },
                                             ModelSwitchCase { 58, 1 }, ModelSwitchCase { 59, 2 },
                                             ModelSwitchCase { 69, 2 }));

TEST_F (EditorTest, ModelSwitchAtItsMiddlePositionShowsTheBassboy)
{
    mouse.click (773, 56);
    ASSERT_EQ (editor.panelParameters().currentModel(), kr417::bassboyModel);
    const auto painted = paint();
    const auto& skin = editor.currentSkin();
    const juce::Rectangle<int> cap (769, 50, 10, 12);
    // The cap picture must appear in the cap's rectangle at the middle position, and the strip
    // above y 30 must still match the base image.
    EXPECT_TRUE (picture::showsCopy (painted, skin.baseImage, skin.switchCapImage, cap, { 769, 46 }));
    EXPECT_TRUE (picture::sameRegion (painted, skin.baseImage, { 0, 0, 760, 30 })); // the Bassboy's own panel
}

TEST_F (EditorTest, SwitchesFollowTheDragToTheNearestPosition)
{
    // pwm_src belongs to the VCO section, which the default preset leaves off, so the section is
    // turned on first. The switch takes the position nearest the pointer, and y 400, past its end,
    // gives the last position, 2.
    set ("sec_vco", 1.0f);
    mouse.press (218, 189);
    EXPECT_EQ (value ("pwm_src"), 0.0f);
    mouse.drag (218, 203);
    EXPECT_EQ (value ("pwm_src"), 1.0f);
    mouse.drag (218, 400);
    EXPECT_EQ (value ("pwm_src"), 2.0f);
    mouse.release();

    mouse.click (57, 360); // sequencer ON/OFF, lower position
    EXPECT_EQ (value ("seq_on"), 0.0f);
    mouse.click (57, 340);
    EXPECT_EQ (value ("seq_on"), 1.0f);
    mouse.click (513, 355); // Maj / Min, lower position: minor
    EXPECT_EQ (value ("seq_minor"), 1.0f);
    mouse.click (513, 340);
    EXPECT_EQ (value ("seq_minor"), 0.0f);
}

// Controls whose section is off on the TB-303: each ignores presses and shows no hover.
struct GatedCase
{
    // A name for output, a point on the control, the control's parameter and the section parameter
    // that gates it.
    const char* name;
    int x, y;
    const char* parameterId;
    const char* section;
};

void PrintTo (const GatedCase& c, std::ostream* os) { *os << c.name; }

class GatedControlTest : public EditorTest, public ::testing::WithParamInterface<GatedCase>
{
};

TEST_P (GatedControlTest, IgnoredWhileTheSectionIsOffLiveWhenOn)
{
    const auto& c = GetParam();
    // With every section off, a click must leave the value alone and show no message, and hover
    // must report neither a fader nor a switch.
    setAllSections (false);
    const float before = value (c.parameterId);
    mouse.move (c.x, c.y);
    EXPECT_EQ (editor.gesture().hoveredFader, -1);
    EXPECT_EQ (editor.gesture().hoveredSwitch, -1);
    mouse.click (c.x, c.y);
    EXPECT_EQ (value (c.parameterId), before);
    EXPECT_EQ (editor.lcd().ticksLeft(), 0);

    set (c.section, 1.0f);
    mouse.move (c.x, c.y);
    // The control may be a fader or a switch; the larger of the two hover indexes is -1 only when
    // neither is set.
    EXPECT_NE (std::max (editor.gesture().hoveredFader, editor.gesture().hoveredSwitch), -1);
    mouse.click (c.x, c.y);
    EXPECT_NE (value (c.parameterId), before);
}

INSTANTIATE_TEST_SUITE_P (
    Tb303, GatedControlTest,
    ::testing::Values (GatedCase { "vco_mod", 125, 240, "vco_mod", "sec_vco" },
                       GatedCase { "lfo_rate", 37, 240, "lfo_rate", "sec_lfo" },
                       GatedCase { "env_a", 670, 240, "env_a", "sec_env" },
                       GatedCase { "vcf_kybd", 567, 240, "vcf_kybd", "sec_vcf" },
                       GatedCase { "mix_sub", 351, 240, "mix_sub", "sec_mixer" },
                       GatedCase { "pwm_src", 218, 208, "pwm_src", "sec_vco" },
                       GatedCase { "vca_mode", 617, 215, "vca_mode", "sec_vca" }));

TEST_F (EditorTest, BassboyFadersWithTheirOwnParametersIgnoreTheSections)
{
    setModel (kr417::bassboyModel);
    setAllSections (false);
    mouse.click (193, 209); // CSTEP, where the TB-303 has PWM
    // 209 is 40 px above the travel's bottom, so CSTEP takes 5.0 even with every section off,
    // while VCO MOD at the same height stays at 0.
    EXPECT_EQ (value ("bb_cstep"), 5.0f);
    EXPECT_EQ (editor.lcd().text(), "CSTEP  5.0");
    mouse.click (125, 209); // VCO MOD stays gated
    EXPECT_EQ (value ("vco_mod"), 0.0f);
}

TEST_F (EditorTest, HoverTakesTheControlUnderThePointer)
{
    mouse.move (freqX, 200);
    EXPECT_EQ (editor.gesture().hoveredFader, freqFader);
    EXPECT_EQ (editor.gesture().hoveredSwitch, -1);
    mouse.move (430, 157); // the area's corners
    EXPECT_EQ (editor.gesture().hoveredFader, freqFader);
    // The FREQ hover area includes its corners (430, 157) and (447, 261); one pixel to the right
    // is outside it.
    mouse.move (447, 261);
    EXPECT_EQ (editor.gesture().hoveredFader, freqFader);
    mouse.move (448, 261);
    EXPECT_EQ (editor.gesture().hoveredFader, -1);
    mouse.move (57, 345); // sequencer ON/OFF
    EXPECT_EQ (editor.gesture().hoveredFader, -1);
    EXPECT_EQ (editor.gesture().hoveredSwitch, 2);
    mouse.move (400, 20);
    EXPECT_EQ (editor.gesture().hoveredSwitch, -1);
}

struct SectionCase
{
    // Model index and index into kr417::sectionTable, with the LCD texts expected after turning
    // the section on and off.
    int model;
    int section;
    const char* onMessage; // nullptr: the model has no button there
    const char* offMessage;
};

void PrintTo (const SectionCase& c, std::ostream* os) { *os << "model " << c.model << " section " << c.section; }

class SectionButtonTest : public EditorTest, public ::testing::WithParamInterface<SectionCase>
{
};

TEST_P (SectionButtonTest, PressTogglesTheSectionAndSaysSo)
{
    const auto& c = GetParam();
    setModel (c.model);
    setAllSections (false);
    const auto& section = kr417::sectionTable[static_cast<std::size_t> (c.section)];
    const auto& button = section.button;

    // Clicks the button's top-left pixel, then its bottom-right pixel (right() - 1, bottom() - 1),
    // so both corners must lie in the hit area; each click toggles the section.
    mouse.click (button.x, button.y);
    if (c.onMessage == nullptr)
    {
        // A model with no button at that place must leave the section off and show no message.
        EXPECT_EQ (value (section.parameterId), 0.0f);
        EXPECT_EQ (editor.lcd().ticksLeft(), 0);
        return;
    }
    EXPECT_EQ (value (section.parameterId), 1.0f);
    EXPECT_EQ (editor.lcd().text(), c.onMessage);
    mouse.click (button.right() - 1, button.bottom() - 1);
    EXPECT_EQ (value (section.parameterId), 0.0f);
    EXPECT_EQ (editor.lcd().text(), c.offMessage);
}

INSTANTIATE_TEST_SUITE_P (
    Rows, SectionButtonTest,
    ::testing::Values (SectionCase { 2, kr417::lfoSection, "LFO  EXPANDED", "LFO  303" },
                       SectionCase { 2, kr417::mixerSection, "MIXER  EXPANDED", "MIXER  303" },
                       SectionCase { 2, kr417::vcaSection, "VCA  EXPANDED", "VCA  303" },
                       SectionCase { 1, kr417::envSection, "ENV  EXPANDED", "ENV  303" },
                       SectionCase { 1, kr417::vcfSection, nullptr, nullptr },
                       SectionCase { 1, kr417::mixerSection, nullptr, nullptr },
                       SectionCase { 0, kr417::vcoSection, nullptr, nullptr }));

TEST_F (EditorTest, PolyBadgeTogglesAtItsEdges)
{
    mouse.click (588, 48);
    EXPECT_EQ (value ("poly"), 1.0f);
    EXPECT_EQ (editor.lcd().text(), "POLY  ON  -  6 VOICES");
    mouse.click (620, 62);
    EXPECT_EQ (value ("poly"), 0.0f);
    EXPECT_EQ (editor.lcd().text(), "POLY  OFF  -  MONO");
    // The badge takes clicks from (588, 48) to (620, 62); these two clicks are one pixel past its
    // right and bottom edges, so poly stays 0.
    mouse.click (621, 55);
    mouse.click (600, 63);
    EXPECT_EQ (value ("poly"), 0.0f);
}

// Counts the change gestures a parameter reports to its host.
class GestureCounter : public juce::AudioProcessorParameter::Listener
{
public:
    // Adds itself as a listener on construction and removes itself on destruction, so the
    // parameter must outlive the counter.
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override
    {
        // A change counts as inside a gesture only while exactly one is open; a change before a
        // begin, after an end, or during nested begins counts as outside.
        if (open != 1)
            ++changesOutsideGesture;
    }
    void parameterGestureChanged (int, bool starting) override
    {
        starting ? ++begun : ++ended;
        // open rises on each begin and falls on each end, so a balanced press and release brings
        // it back to 0.
        open += starting ? 1 : -1;
    }

    int begun = 0, ended = 0, open = 0, changesOutsideGesture = 0;

private:
    juce::AudioProcessorParameter& parameter;
};

TEST_F (EditorTest, FaderDragIsOneGesture)
{
    GestureCounter freq (*processor.parameterTree().getParameter ("vcf_freq"));
    mouse.press (freqX, 200);
    for (int y = 200; y > 170; y -= 5)
        mouse.drag (freqX, y);
    // The drags report changes but no further begins; the single gesture stays open until release.
    EXPECT_EQ (freq.begun, 1);
    EXPECT_EQ (freq.ended, 0);
    mouse.release();
    EXPECT_EQ (freq.begun, 1);
    EXPECT_EQ (freq.ended, 1);
    EXPECT_EQ (freq.changesOutsideGesture, 0);
}

TEST_F (EditorTest, KnobDragIsOneGesture)
{
    GestureCounter volume (*processor.parameterTree().getParameter ("volume"));
    const auto& knob = kr417::knobTable[volumeKnob];
    mouse.press (knob.centreX, knob.centreY);
    // A knob's gesture opens on the press itself, before any drag moves the value.
    EXPECT_EQ (volume.begun, 1);
    for (int dy = 0; dy < 60; dy += 7)
        mouse.drag (knob.centreX, knob.centreY - dy);
    mouse.release();
    EXPECT_EQ (volume.begun, 1);
    EXPECT_EQ (volume.ended, 1);
    EXPECT_EQ (volume.changesOutsideGesture, 0);
}

// Each click is one gesture of its own, so a host records one change and the history one step.
TEST_F (EditorTest, SwitchesSectionsAndPolyAreOneGestureEach)
{
    GestureCounter seqOn (*processor.parameterTree().getParameter ("seq_on"));
    GestureCounter poly (*processor.parameterTree().getParameter ("poly"));
    GestureCounter lfo (*processor.parameterTree().getParameter ("sec_lfo"));
    mouse.click (57, 360);
    mouse.click (600, 55);
    // 80, 110 is the LFO section button. Three controls each report their own begin/end pair.
    mouse.click (80, 110);
    for (const auto* counter : { &seqOn, &poly, &lfo })
    {
        EXPECT_EQ (counter->begun, 1);
        EXPECT_EQ (counter->ended, 1);
        EXPECT_EQ (counter->changesOutsideGesture, 0);
    }
}

TEST_F (EditorTest, GestureClosesOnTheParameterItOpenedOnAfterAModelChange)
{
    setModel (kr417::bassboyModel);
    GestureCounter cstep (*processor.parameterTree().getParameter ("bb_cstep"));
    GestureCounter pwm (*processor.parameterTree().getParameter ("pwm"));
    mouse.press (193, 209);
    // Changing the model mid-drag puts PWM where CSTEP was; the release must still end the gesture
    // on bb_cstep and send nothing to pwm.
    setModel (kr417::tb303Model); // automation during the drag
    mouse.release();
    EXPECT_EQ (cstep.begun, 1);
    EXPECT_EQ (cstep.ended, 1);
    EXPECT_EQ (pwm.begun + pwm.ended, 0);
}

TEST_F (EditorTest, ReleaseEndsEveryKindOfPress)
{
    const auto& knob = kr417::knobTable[volumeKnob];
    // One point each for a fader, a knob, a switch, a button and a keyboard key. A press must set
    // exactly one of the five indexes, and release must clear all five and disarm the MIDI drag.
    for (const auto& [x, y] : { std::pair { freqX, 200 }, std::pair { knob.centreX, knob.centreY },
                                std::pair { 57, 340 }, std::pair { 50, 400 }, std::pair { 70, 500 } })
    {
        mouse.press (x, y);
        EXPECT_EQ ((editor.gesture().draggedFader >= 0) + (editor.gesture().draggedKnob >= 0) + (editor.gesture().draggedSwitch >= 0)
                       + (editor.gesture().pressedButton >= 0) + (heldKeyIndex (editor) >= 0),
                   1)
            << x << ", " << y;
        mouse.release();
        for (const int member : { editor.gesture().draggedFader, editor.gesture().draggedKnob, editor.gesture().draggedSwitch, editor.gesture().pressedButton,
                                  heldKeyIndex (editor) })
            EXPECT_EQ (member, -1);
        EXPECT_FALSE (editor.gesture().midiDragArmed);
    }
}

TEST_F (EditorTest, PressOnNothingDoesNothing)
{
    // Compares the whole serialised state, so a change to any parameter fails the test, not just
    // one at the clicked point.
    const auto state = processor.parameterTree().copyState().toXmlString();
    mouse.click (400, 20);
    mouse.click (70, 521); // below the keyboard
    EXPECT_EQ (processor.parameterTree().copyState().toXmlString(), state);
    EXPECT_EQ (editor.lcd().ticksLeft(), 0);
    EXPECT_EQ (heldKeyIndex (editor), -1);
}

TEST_F (EditorTest, DecayStaysLiveWhileTheEnvelopeSectionIsOff)
{
    setAllSections (false);
    // ENV's attack at x 670 stays gated with every section off, while decay at 702 still responds;
    // 209 is mid-travel, giving 5.0.
    mouse.click (670, 209);
    EXPECT_EQ (value ("env_a"), 0.0f);
    mouse.click (702, 209);
    EXPECT_EQ (value ("env_d"), 5.0f);
}
} // namespace
