/*
 * Tests the previous and next preset arrows and the preset menu against the factory presets
 * installed in a temporary home folder. Mouse presses at fixed panel points go through the editor,
 * and the results are read from the preset name, the LCD text and the loaded parameter values.
 * Every test starts from the preset named "303 Subtle Acc".
 */
#include "EditorFixture.h"

#include "state/PresetLibrary.h"
#include "state/TemporaryHome.h"

namespace
{
// An editor over a processor that installed the factory presets into a throwaway home.
class PresetButtonsTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the home exists before the processor installs
    // presets into it, the editor wraps the processor, and the mouse drives the editor.
    TemporaryHome home;
    KR417Processor processor;
    RecordingEditor editor { processor };
    Mouse mouse { editor };
};

constexpr int previousX = 650, previousY = 45, nextX = 650, nextY = 65;

TEST_F (PresetButtonsTest, ArrowsStepThroughTheSortedFolder)
{
    // From "303 Subtle Acc", next lands on "BassBinch Grit". The button index reads 2 while the
    // button is held and -1 after release.
    mouse.press (nextX, nextY);
    EXPECT_EQ (editor.gesture().pressedButton, 2);
    EXPECT_EQ (editor.presetCommands().presetName(), "BassBinch Grit"); // letter case is ignored in the order
    EXPECT_EQ (editor.lcd().text(), "LOADED  BASSBINCH GRIT");
    mouse.release();
    EXPECT_EQ (editor.gesture().pressedButton, -1);

    // Two steps back from "BassBinch Grit" pass "303 Subtle Acc" and reach "303 Gnargnar".
    mouse.click (previousX, previousY);
    mouse.click (previousX, previousY);
    EXPECT_EQ (editor.presetCommands().presetName(), "303 Gnargnar");
    EXPECT_EQ (editor.lcd().text(), "LOADED  303 GNARGNAR");
}

TEST_F (PresetButtonsTest, LoadedPresetSetsTheSound)
{
    mouse.click (previousX, previousY);
    const auto file = home.presetFolder().getChildFile ("303 Gnargnar.kr417preset");
    const auto preset = juce::parseXML (file);
    ASSERT_NE (preset, nullptr);
    // Each PARAM element's value in the preset file must match the live raw parameter to within
    // 1e-5.
    for (const auto* param : preset->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        EXPECT_NEAR (processor.parameterTree().getRawParameterValue (id)->load(), param->getDoubleAttribute ("value"), 1.0e-5)
            << id;
    }
}

TEST_F (PresetButtonsTest, EmptyFolderSaysSo)
{
    for (const auto& file : PresetLibrary::listPresetFiles (home.presetFolder()))
        ASSERT_TRUE (file.deleteFile());
    // With no files, both arrows show the message and keep the current preset name.
    mouse.click (nextX, nextY);
    EXPECT_EQ (editor.lcd().text(), "NO PRESETS SAVED");
    mouse.click (previousX, previousY);
    EXPECT_EQ (editor.lcd().text(), "NO PRESETS SAVED");
    EXPECT_EQ (editor.presetCommands().presetName(), "303 Subtle Acc");
}

TEST_F (PresetButtonsTest, MenuChoiceLoadsTheFileAsItWasListed)
{
    const auto menu = editor.presetCommands().browser().buildMenu();
    ASSERT_EQ (menu.files.size(), 18);
    // A result of 0 (dismissed) and 118 (100 plus the 18 listed files) both load nothing, and the
    // LCD shows no timed message.
    editor.presetMenuChosen (menu, 0); // dismissed
    editor.presetMenuChosen (menu, 100 + 18);
    EXPECT_EQ (editor.lcd().ticksLeft(), 0);
    EXPECT_EQ (editor.presetCommands().presetName(), "303 Subtle Acc");

    editor.presetMenuChosen (menu, 100 + 2);
    EXPECT_EQ (editor.presetCommands().presetName(), "202 Grumbly");
    EXPECT_EQ (editor.lcd().text(), "LOADED  202 GRUMBLY");
}
} // namespace
