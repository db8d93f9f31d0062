/*
 * Checks how section switches change the painted panel per model. Faders and switches in a
 * switched-off section are hidden, and section buttons are redrawn lit only on models that have
 * them. Each test sets a model, section states and fader values through the fixture, paints the
 * panel, and compares rectangles against the skin's base, lower-section or lit images.
 * faderTravel() and switchSpan() give the rectangles where a fader cap or switch cap can appear.
 */
#include "EditorFixture.h"

#include "editor/layout/PanelModels.h"

namespace
{
// The fader's whole travel: where its cap can show.
juce::Rectangle<int> faderTravel (std::size_t fader)
{
    // The height is the travel plus one cap height, so the cap fits inside the rectangle at both
    // ends of its travel.
    return { kr417::faderTable[fader].x, kr417::faderTopY, kr417::faderCapWidth,
             kr417::faderTravel + kr417::faderCapHeight };
}

juce::Rectangle<int> switchSpan (std::size_t index)
{
    const auto& entry = kr417::switchTable[index];
    // The bottom is the last position's cap y plus the cap height, so the rectangle runs from the
    // first position's cap to the end of the last one.
    const int bottom = entry.capY[static_cast<std::size_t> (entry.positions - 1)] + entry.capSource.height;
    return { entry.capSource.x, entry.capY[0], entry.capSource.width, bottom - entry.capY[0] };
}

// Indices into kr417::faderTable and kr417::switchTable.
constexpr std::size_t vcoMod = 2, pwmOrCutoffStep = 4, envA = 14, envD = 15, envS = 16, envR = 17;
constexpr std::size_t pwmSourceSwitch = 0;

class SectionTest : public EditorTest
{
protected:
    void setAllFaders (float value)
    {
        for (std::size_t f = 0; f < kr417::faderTable.size(); ++f)
        {
            set (kr417::faderTable[f].parameterId, value);
            // A non-empty alternative id is also set, so a fader shows its cap on models that read
            // the alternative parameter.
            if (kr417::faderTable[f].bassboyParameterId[0] != '\0')
                set (kr417::faderTable[f].bassboyParameterId, value);
        }
    }

    bool capShows (const juce::Image& painted, const juce::Image& underlay, std::size_t fader)
    {
        // Any difference from the underlay inside the fader's travel counts as a drawn cap.
        return ! picture::sameRegion (painted, underlay, faderTravel (fader));
    }
};

TEST_F (SectionTest, Tb303EnvelopeOffHidesAttackSustainReleaseButNotDecay)
{
    setModel (kr417::tb303Model);
    setAllSections (true);
    set ("sec_env", 0.0f);
    setAllFaders (5.0f);
    const auto painted = paint();
    const auto& base = editor.currentSkin().baseImage;

    for (const auto fader : { envA, envS, envR })
    {
        // A 303 with its envelope section off reports attack, sustain and release inactive and
        // leaves their travel identical to the base image, while decay stays active and drawn.
        EXPECT_FALSE (editor.panelParameters().isFaderActive (static_cast<int> (fader)));
        EXPECT_FALSE (capShows (painted, base, fader)) << kr417::faderTable[fader].label;
    }
    EXPECT_TRUE (editor.panelParameters().isFaderActive (static_cast<int> (envD)));
    EXPECT_TRUE (capShows (painted, base, envD));
}

TEST_F (SectionTest, BassboyVcoOffHidesModAndPwmSourceButKeepsCutoffStep)
{
    setModel (kr417::bassboyModel);
    setAllSections (true);
    set ("sec_vco", 0.0f);
    setAllFaders (5.0f);
    const auto painted = paint();
    const auto& base = editor.currentSkin().baseImage;

    EXPECT_FALSE (capShows (painted, base, vcoMod));
    // With the VCO section off, the PWM source switch area is bare base image. Fader 4 still shows
    // a cap, because it now reads "bb_cstep".
    EXPECT_TRUE (picture::sameRegion (painted, base, switchSpan (pwmSourceSwitch)));
    EXPECT_TRUE (capShows (painted, base, pwmOrCutoffStep));
    EXPECT_EQ (editor.panelParameters().faderParameterId (static_cast<int> (pwmOrCutoffStep)), "bb_cstep");

    set ("sec_vco", 1.0f);
    const auto expanded = paint();
    // Once the section is on, comparison is against the lower-section layer, on which the cap and
    // the switch must both be drawn.
    const auto& layer = editor.currentSkin().sectionLowerImage;
    EXPECT_TRUE (capShows (expanded, layer, vcoMod));
    EXPECT_FALSE (picture::sameRegion (expanded, layer, switchSpan (pwmSourceSwitch)));
}

TEST_F (SectionTest, Mc202HasNoSectionsToSwitch)
{
    setModel (kr417::mc202Model);
    setAllFaders (5.0f);
    setAllSections (false);
    const auto allOff = paint();
    setAllSections (true);
    const auto allOn = paint();

    // The whole editor area must paint identically with all sections off and all on.
    EXPECT_TRUE (picture::sameRegion (allOff, allOn, { 0, 0, kr417::editorWidth, kr417::editorHeight }));
    EXPECT_FALSE (editor.panelParameters().sectionsAvailable());
    for (int section = 0; section < 6; ++section)
        EXPECT_FALSE (editor.panelParameters().isSectionOff (section));
    for (const auto& section : kr417::sectionTable)
        EXPECT_TRUE (picture::sameRegion (allOff, editor.currentSkin().baseImage, picture::rect (section.button)));
}

struct SectionCase
{
    // The model number passed to setModel.
    int model;
    int section;
    bool redrawn; // whether switching the section on changes the panel
};

// Makes each case show its model and section in test output in place of raw bytes.
void PrintTo (const SectionCase& c, std::ostream* os) { *os << "model " << c.model << " section " << c.section; }

class SectionLayerTest : public SectionTest, public ::testing::WithParamInterface<SectionCase>
{
};

TEST_P (SectionLayerTest, OnlyModelsWithTheSectionButtonRedrawIt)
{
    const auto [model, section, redrawn] = GetParam();
    setModel (model);
    // Faders at 0 and all sections off give a fixed starting picture, so the only change comes
    // from the one section switched on.
    setAllFaders (0.0f);
    setAllSections (false);
    const auto off = paint();
    set (kr417::sectionTable[static_cast<std::size_t> (section)].parameterId, 1.0f);
    const auto on = paint();
    const auto button = picture::rect (kr417::sectionTable[static_cast<std::size_t> (section)].button);
    // The button area must change exactly when the case says the model redraws it.
    EXPECT_EQ (! picture::sameRegion (off, on, button), redrawn);
    if (redrawn)
    {
        // A redrawn button must match the lit artwork pixel for pixel.
        EXPECT_TRUE (picture::sameRegion (on, editor.currentSkin().litImage, button));
    }
}

INSTANTIATE_TEST_SUITE_P (Buttons, SectionLayerTest,
                          ::testing::Values (SectionCase { 1, kr417::lfoSection, true }, SectionCase { 1, kr417::vcoSection, true },
                                             SectionCase { 1, kr417::mixerSection, false },
                                             SectionCase { 1, kr417::vcfSection, false }, SectionCase { 1, kr417::vcaSection, true },
                                             SectionCase { 1, kr417::envSection, true }, SectionCase { 2, kr417::mixerSection, true },
                                             SectionCase { 2, kr417::vcfSection, true }, SectionCase { 0, kr417::lfoSection, false },
                                             SectionCase { 0, kr417::envSection, false }));
} // namespace
