/*
 * Checks the editor's shared state through the EditorTest fixture: its starting size and gesture
 * indices, parameter lookup by id, which sections each model has, which parameter and label each
 * fader takes, and the LFO LED's phase. Tests change values with the fixture's set, setModel and
 * setAllSections helpers and read them back through editor.panelParameters(). lookForChanges is
 * the call that advances the LED and the LCD countdown.
 */
#include "EditorFixture.h"

#include "editor/layout/PanelModels.h"

namespace
{
TEST_F (EditorTest, StartsWithTheInitialState)
{
    EXPECT_EQ (editor.getWidth(), 800);
    EXPECT_EQ (editor.getHeight(), 540);
    EXPECT_EQ (editor.getNumChildComponents(), 1); // the step view, showing the keyboard strip
    // Every hover, drag and press index, and the held key index, must start at -1.
    for (const int member : { editor.gesture().hoveredFader, editor.gesture().hoveredSwitch, editor.gesture().draggedFader, editor.gesture().draggedKnob,
                              editor.gesture().draggedSwitch, editor.gesture().pressedButton, heldKeyIndex (editor) })
        EXPECT_EQ (member, -1);
    EXPECT_EQ (editor.presetCommands().presetName(), "303 Subtle Acc");
    EXPECT_EQ (editor.lcd().ticksLeft(), 0);
    // A lookForChanges with no program change must leave the LCD countdown at zero.
    editor.lookForChanges();
    EXPECT_EQ (editor.lcd().ticksLeft(), 0) << "no program change to announce";
}

TEST_F (EditorTest, MissingParameterReadsZeroAndIgnoresWrites)
{
    // An unknown id reads as 0 and a write to it is dropped, so the second read gives 0, not 3.
    EXPECT_EQ (editor.panelParameters().getParameterValue ("no_such_id"), 0.0f);
    editor.panelParameters().setParameterValue ("no_such_id", 3.0f);
    EXPECT_EQ (editor.panelParameters().getParameterValue ("no_such_id"), 0.0f);
}

TEST_F (EditorTest, SetParameterValueSnapsToLegalValues)
{
    // seq_mode turns 3.6 into 4.0, while vcf_freq keeps 7.5 within float tolerance and pwm_src
    // keeps the whole 2.0 it was given.
    editor.panelParameters().setParameterValue ("seq_mode", 3.6f);
    EXPECT_EQ (editor.panelParameters().getParameterValue ("seq_mode"), 4.0f);
    editor.panelParameters().setParameterValue ("vcf_freq", 7.5f);
    EXPECT_NEAR (editor.panelParameters().getParameterValue ("vcf_freq"), 7.5f, 1.0e-5f);
    editor.panelParameters().setParameterValue ("pwm_src", 2.0f);
    EXPECT_EQ (editor.panelParameters().getParameterValue ("pwm_src"), 2.0f);
}

TEST_F (EditorTest, ModelDecidesSkinAndSections)
{
    for (const int model : { 0, 1, 2 })
    {
        setModel (model);
        EXPECT_EQ (editor.panelParameters().currentModel(), model);
        // Model 0 is the only one of the three without sections.
        EXPECT_EQ (editor.panelParameters().sectionsAvailable(), model != 0);
    }
}

TEST_F (EditorTest, SectionOffOnlyWhereSectionsExist)
{
    setModel (kr417::tb303Model);
    setAllSections (false);
    EXPECT_FALSE (editor.panelParameters().isSectionOff (kr417::noSection));
    EXPECT_TRUE (editor.panelParameters().isSectionOff (kr417::vcfSection));
    set ("sec_vcf", 1.0f);
    EXPECT_FALSE (editor.panelParameters().isSectionOff (kr417::vcfSection));
    setModel (kr417::mc202Model);
    set ("sec_vcf", 0.0f);
    EXPECT_FALSE (editor.panelParameters().isSectionOff (kr417::vcfSection));
}

struct FaderNameCase
{
    int model;
    int fader;
    const char* parameterId;
    const char* label;
    bool activeWithSectionsOff;
};

// Names a failing row by model and fader in test output, instead of a byte dump of the struct.
void PrintTo (const FaderNameCase& c, std::ostream* os) { *os << "model " << c.model << " fader " << c.fader; }

class FaderNameTest : public EditorTest, public ::testing::WithParamInterface<FaderNameCase>
{
};

TEST_P (FaderNameTest, BassboyFadersHaveTheirOwnParametersAndStayLive)
{
    const auto& c = GetParam();
    setModel (c.model);
    setAllSections (false);
    EXPECT_EQ (editor.panelParameters().faderParameterId (c.fader), c.parameterId);
    EXPECT_EQ (editor.panelParameters().faderLabel (c.fader), c.label);
    EXPECT_EQ (editor.panelParameters().isFaderActive (c.fader), c.activeWithSectionsOff);
}

// Fader 4 maps to bb_cstep and stays live on model 1; on model 2 it maps to pwm and goes inactive;
// on model 0, which has no sections, the same pwm fader stays active.
INSTANTIATE_TEST_SUITE_P (
    Rows, FaderNameTest,
    ::testing::Values (FaderNameCase { 1, 4, "bb_cstep", "CSTEP", true }, FaderNameCase { 2, 4, "pwm", "PWM", false },
                       FaderNameCase { 0, 4, "pwm", "PWM", true }, FaderNameCase { 1, 7, "bb_tri", "TRI", true },
                       FaderNameCase { 2, 7, "mix_sub", "SUB", false }, FaderNameCase { 1, 12, "bb_drive", "DRIVE", true },
                       FaderNameCase { 1, 13, "bb_dist", "DIST", true }, FaderNameCase { 2, 13, "vcf_kybd", "KYBD", false },
                       FaderNameCase { 1, 2, "vco_mod", "VCO MOD", false }, FaderNameCase { 1, 0, "lfo_rate", "LFO RATE", false },
                       FaderNameCase { 2, 9, "vcf_freq", "FREQ", true }, FaderNameCase { 1, 15, "env_d", "D", true }));

TEST_F (EditorTest, LfoLedBlinksWithTheRate)
{
    // At rate 10, the first lookForChanges moves the phase by (10 × 0.7 + 0.3) / 30 = 7.3 / 30 ≈
    // 0.243.
    set ("lfo_rate", 10.0f);
    editor.lookForChanges();
    EXPECT_NEAR (editor.lfoLed().phase, (10.0 * 0.7 + 0.3) / 30.0, 1.0e-6);
    // Ten more calls make eleven steps, about 2.677 in all; the phase wraps into 0 to 1, leaving
    // 2.677 − 2 ≈ 0.677.
    for (int i = 0; i < 10; ++i)
        editor.lookForChanges();
    EXPECT_GE (editor.lfoLed().phase, 0.0f);
    EXPECT_LE (editor.lfoLed().phase, 1.0f);
    EXPECT_NEAR (editor.lfoLed().phase, 11.0 * 7.3 / 30.0 - 2.0, 1.0e-5);
}
} // namespace
