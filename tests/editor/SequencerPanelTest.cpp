/*
 * Tests the sequencer strip: the mode face, the readout texts under the knobs, the RANDOMIZE
 * button and dragging the pattern out as a MIDI file. Painting tests set parameters through the
 * fixture, paint the editor and compare regions with skin images or with text drawn through the
 * same pixel-text cache. The GrabMidi tests point TMPDIR at a fresh folder, so the drag file,
 * which kr417::patternMidiDragFile() places there, can be inspected and the folder removed
 * afterwards.
 */
#include "EditorFixture.h"

#include "editor/layout/PanelNames.h"
#include "editor/refresh/SequencerReadouts.h"
#include "state/PatternMidiExport.h"
#include "support/EngineInternals.h"

#include <cstdlib>

namespace
{
TEST_F (EditorTest, ModeFaceIsTheRowOfTheMode)
{
    EditorArtwork artwork;
    const auto face = picture::rect (kr417::modeFace);
    // The three pairs fit row = 25 × (mode − 1): mode 12 gives 275 and mode 16 gives 375.
    for (const auto& [mode, row] : { std::pair { 1, 0 }, std::pair { 12, 275 }, std::pair { 16, 375 } })
    {
        set ("seq_mode", float (mode));
        EXPECT_TRUE (picture::showsCopy (paint(), editor.currentSkin().baseImage, artwork.faceStrip(), face, { 0, row }))
            << "mode " << mode;
    }
}

struct ReadoutCase
{
    kr417::ReadoutFormat format;
    float value;
    const char* text;
};

void PrintTo (const ReadoutCase& c, std::ostream* os) { *os << c.text; }

class ReadoutTextTest : public ::testing::TestWithParam<ReadoutCase>
{
};

TEST_P (ReadoutTextTest, TruncatedValueOrItsName)
{
    // The cases show truncation, not rounding: 35.33 becomes "35%" and 16.9 becomes "16". A
    // division of 99 gives "1/1", and key 40 gives "B", the same as key 11.
    EXPECT_EQ (kr417::readoutText (GetParam().format, GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P (Rows, ReadoutTextTest,
                          ::testing::Values (ReadoutCase { kr417::ReadoutFormat::percent, 80.0f, "80%" },
                                             ReadoutCase { kr417::ReadoutFormat::percent, 35.33f, "35%" },
                                             ReadoutCase { kr417::ReadoutFormat::percent, 0.0f, "0%" },
                                             ReadoutCase { kr417::ReadoutFormat::number, 16.9f, "16" },
                                             ReadoutCase { kr417::ReadoutFormat::division, 3.0f, "1/16" },
                                             ReadoutCase { kr417::ReadoutFormat::division, 0.0f, "1/32t" },
                                             ReadoutCase { kr417::ReadoutFormat::division, 99.0f, "1/1" },
                                             ReadoutCase { kr417::ReadoutFormat::key, 1.0f, "C#" },
                                             ReadoutCase { kr417::ReadoutFormat::key, 11.0f, "B" },
                                             ReadoutCase { kr417::ReadoutFormat::key, 40.0f, "B" }));

TEST_F (EditorTest, ReadoutCellsShowTheirTextsUnderTheirKnobs)
{
    set ("seq_gate", 80.0f);
    set ("seq_div", 3.0f);
    set ("seq_key", 1.0f);
    set ("seq_notes", 7.0f);
    const auto painted = paint();

    // The same texts drawn alone over the bare panel, one cell each.
    juce::Image expected = editor.currentSkin().baseImage.createCopy();
    {
        juce::Graphics g (expected);
        for (const auto& [knob, text] : { std::pair { 1, "7" }, std::pair { 3, "80%" }, std::pair { 4, "1/16" },
                                          std::pair { 7, "C#" } })
        {
            // Boxes start 25 pixels left of each knob's centre, at 50 × 16, which matches the
            // painted readouts.
            const juce::Rectangle<int> box (kr417::knobTable[static_cast<std::size_t> (knob)].centreX - 25, 393, 50, 16);
            editor.panelText().cache.draw (g, editor.panelText().readoutFont, 16.0f, text, box, juce::Justification::centred,
                                  juce::Colours::white, PanelText::shadowColour);
        }
    }
    for (const int knob : { 1, 3, 4, 7 })
    {
        // The compared cell is one pixel wider and taller than the box, so it also covers the
        // shadow.
        const juce::Rectangle<int> cell (kr417::knobTable[static_cast<std::size_t> (knob)].centreX - 25, 393, 51, 17);
        EXPECT_TRUE (picture::sameRegion (painted, expected, cell)) << "knob " << knob;
        // The painted cell must also differ from the bare panel, so the equality above cannot pass
        // with both pictures blank.
        EXPECT_FALSE (picture::sameRegion (painted, editor.currentSkin().baseImage, cell)) << "knob " << knob;
    }
}

TEST_F (EditorTest, ReadoutNamesAreTheParametersChoices)
{
    const auto* division = dynamic_cast<juce::AudioParameterChoice*> (processor.parameterTree().getParameter ("seq_div"));
    const auto* key = dynamic_cast<juce::AudioParameterChoice*> (processor.parameterTree().getParameter ("seq_key"));
    ASSERT_NE (division, nullptr);
    ASSERT_NE (key, nullptr);
    EXPECT_EQ (division->choices, juce::StringArray (kr417::divisionNames.data(), int (kr417::divisionNames.size())));
    EXPECT_EQ (key->choices, juce::StringArray (kr417::keyNames.data(), int (kr417::keyNames.size())));
}

TEST_F (EditorTest, RandomizeRequestsNewPatternsAndSaysSo)
{
    // The flag is cleared first, so only the press below can have set it.
    internals (processor).generateRequested = false;
    mouse.press (50, 400);
    EXPECT_TRUE (internals (processor).generateRequested.load());
    EXPECT_EQ (editor.lcd().text(), "(  GENERATED  )");
    EXPECT_EQ (editor.lcd().ticksLeft(), 27);
    // While held, the button area shows the lit artwork. After release it shows the base artwork
    // again.
    EXPECT_TRUE (picture::sameRegion (paint(), editor.currentSkin().litImage, { 23, 384, 68, 38 }));
    mouse.release();
    EXPECT_TRUE (picture::sameRegion (paint(), editor.currentSkin().baseImage, { 23, 384, 68, 38 }));
}

// Points the system's temporary folder at a fresh one, where the drag file goes.
class GrabMidiTest : public EditorTest
{
protected:
    GrabMidiTest()
    {
        // An existing TMPDIR is kept so the destructor can restore it. An unset or empty one ends
        // up unset.
        if (const char* previous = std::getenv ("TMPDIR"))
            previousTemporary = previous;
        folder.createDirectory();
        ::setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~GrabMidiTest() override
    {
        if (previousTemporary.isEmpty())
            ::unsetenv ("TMPDIR");
        else
            ::setenv ("TMPDIR", previousTemporary.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File dragFile() const { return kr417::patternMidiDragFile(); }

    // createTempFile gives a unique path, and the constructor then makes it a directory.
    const juce::File folder { juce::File::createTempFile ("grab-midi") };
    juce::String previousTemporary;
    static constexpr int grabX = 28, grabY = 480;
};

TEST_F (GrabMidiTest, MoreThanEightPixelsStartOneDragPerPress)
{
    mouse.press (grabX, grabY);
    EXPECT_TRUE (editor.gesture().midiDragArmed);
    mouse.drag (grabX + 5, grabY);
    // The threshold is more than 8 pixels, so a distance of 8.49 read as 8 does not start a drag.
    mouse.drag (grabX + 6, grabY + 6); // 8.5 pixels, taken as 8
    EXPECT_TRUE (editor.drags.empty());
    EXPECT_FALSE (dragFile().exists());

    mouse.drag (grabX + 6, grabY + 7); // 9.2
    ASSERT_EQ (editor.drags.size(), 1u);
    // The first drag past the threshold writes the pattern's MIDI bytes to the drag file, hands
    // that file to the drag, and disarms the gesture.
    EXPECT_EQ (editor.drags[0], dragFile());
    EXPECT_EQ (editor.lcd().text(), "DRAG MIDI OUT");
    EXPECT_FALSE (editor.gesture().midiDragArmed);
    juce::MemoryBlock written;
    ASSERT_TRUE (dragFile().loadFileAsData (written));
    EXPECT_EQ (written, kr417::patternMidiBytes (processor.currentPatternNotes()));

    // Further moves in the same press start no second drag.
    mouse.drag (grabX + 40, grabY - 30);
    mouse.drag (grabX, grabY + 12);
    EXPECT_EQ (editor.drags.size(), 1u);

    mouse.release();
    // A new press on the grab area re-arms the drag, so a 10-pixel move starts the second one.
    mouse.press (grabX, grabY);
    mouse.drag (grabX, grabY + 10);
    EXPECT_EQ (editor.drags.size(), 2u);
}

TEST_F (GrabMidiTest, ReleasedWithoutMovementDoesNothing)
{
    // A click releases the press, so the later drag has no armed gesture behind it.
    mouse.click (grabX, grabY);
    mouse.drag (grabX + 20, grabY);
    EXPECT_TRUE (editor.drags.empty());
    EXPECT_FALSE (dragFile().exists());
    EXPECT_EQ (editor.lcd().ticksLeft(), 0);
}

TEST_F (GrabMidiTest, OnlyAPressOnGrabMidiArmsTheDrag)
{
    mouse.press (50, 400); // RANDOMIZE
    mouse.drag (50, 430);
    mouse.release();
    mouse.press (439, 200); // a fader
    mouse.drag (439, 230);
    mouse.release();
    EXPECT_TRUE (editor.drags.empty());
}

TEST_F (GrabMidiTest, FileThatCannotBeWrittenIsReportedAndNotDragged)
{
    // A directory holding a file now occupies the drag file's name, so the export cannot write
    // there.
    ASSERT_TRUE (dragFile().getChildFile ("keep").create()); // a folder with something in it
    mouse.press (grabX, grabY);
    mouse.drag (grabX, grabY + 10);
    EXPECT_TRUE (editor.drags.empty());
    EXPECT_EQ (editor.lcd().text(), "MIDI EXPORT FAILED");
    EXPECT_TRUE (dragFile().getChildFile ("keep").existsAsFile());
    // The folder's only entry is that directory, which shows no temporary file was left behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary left
}

TEST_F (GrabMidiTest, LinkPlantedAtTheNameIsReplacedNotFollowed)
{
    const auto victim = folder.getChildFile ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("precious"));
    // Makes the drag file's name a symbolic link to victim.txt before the drag.
    ASSERT_TRUE (victim.createSymbolicLink (dragFile(), true));
    mouse.press (grabX, grabY);
    mouse.drag (grabX, grabY + 10);
    ASSERT_EQ (editor.drags.size(), 1u);
    // The link's target keeps its text, and the name now holds a real file, not the link.
    EXPECT_EQ (victim.loadFileAsString(), "precious");
    EXPECT_FALSE (dragFile().isSymbolicLink());
    EXPECT_TRUE (dragFile().existsAsFile());
}
} // namespace

// "1/32t", the longest step name, stays inside its cell: nothing is drawn on the cell's edge columns.
TEST_F (EditorTest, LongestDivisionNameFitsItsCell)
{
    // Division choice 0 is "1/32t".
    set ("seq_div", 0.0f);
    const auto painted = paint();
    const auto base = editor.currentSkin().baseImage;
    const int left = kr417::knobTable[4].centreX - 25;
    // A column counts as drawn if any of its 16 readout rows differs from the bare panel.
    const auto columnDrawn = [&] (int x)
    {
        for (int y = 393; y < 393 + 16; ++y)
            if (painted.getPixelAt (x, y) != base.getPixelAt (x, y))
                return true;
        return false;
    };
    // The box's first and last columns, left and left + 49, must stay bare.
    EXPECT_FALSE (columnDrawn (left));
    EXPECT_FALSE (columnDrawn (left + 49));
    int drawnColumns = 0;
    for (int x = left; x < left + 50; ++x)
        drawnColumns += columnDrawn (x) ? 1 : 0;
    // More than 20 drawn columns shows the name is really painted, not missing.
    EXPECT_GT (drawnColumns, 20) << "the name is there";
}
