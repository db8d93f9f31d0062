#include "ExportedMidi.h"
#include "PatternFixture.h"
#include "support/ProcessorHarness.h"

#include "sequencer/PatternMidiExport.h"
#include "sequencer/PatternMidiFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

namespace
{
struct ExportFixture : ::testing::Test
{
    ExportFixture()
    {
        h.processor.replacePatterns (patternfixture::patterns());
        for (const auto& [id, value] : patternfixture::settings)
            h.set (id, value);
        folder.createDirectory();
    }
    ~ExportFixture() override { folder.deleteRecursively(); }

    ProcessorHarness h;
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kr417-export-test", "", false);
    juce::File target = folder.getChildFile ("pattern.mid");
};
} // namespace

TEST_F (ExportFixture, StoredPatternBecomesAPlainOneBarFile)
{
    ASSERT_TRUE (kr417::exportPatternMidi (h.processor.currentPatternNotes(), target));

    EXPECT_EQ (readExportedNotes (target), patternfixture::expectedNotes());
}

TEST_F (ExportFixture, PlayedStepsWinOverTheStoredPatternAndRepeatToWholeBars)
{
    h.set ("seq_length", 12.0f); // 3 quarters: four repetitions fill three bars
    h.processor.stepDisplay[0].note = 60;
    h.processor.stepDisplay[0].accent = 1;
    h.processor.stepDisplay[0].gate = 1;
    h.processor.stepDisplay[1].note = 62;
    h.processor.stepDisplay[1].slide = 1;
    h.processor.stepDisplay[1].gate = 1;

    ASSERT_TRUE (kr417::exportPatternMidi (h.processor.currentPatternNotes(), target));

    std::vector<FileNote> expected;
    for (int bar = 0; bar < 4; ++bar)
    {
        const int start = bar * 12 * 240;
        expected.push_back ({ 60, 118, start, start + 245 }); // tied into the slid step 1
        expected.push_back ({ 62, 92, start + 240, start + 324 });
    }
    EXPECT_EQ (readExportedNotes (target), expected);
}

TEST_F (ExportFixture, ReplacesWhateverWasAtThePath)
{
    ASSERT_TRUE (kr417::exportPatternMidi (h.processor.currentPatternNotes(), target));
    const auto freshSize = target.getSize();

    target.replaceWithText (juce::String::repeatedString ("stale ", 1000));
    ASSERT_TRUE (kr417::exportPatternMidi (h.processor.currentPatternNotes(), target));
    EXPECT_EQ (target.getSize(), freshSize);

    ASSERT_TRUE (target.deleteFile() && target.createDirectory()); // an empty folder in the way
    ASSERT_TRUE (kr417::exportPatternMidi (h.processor.currentPatternNotes(), target));
    EXPECT_EQ (readExportedNotes (target).size(), 4u);
}

TEST_F (ExportFixture, ReportsAFileThatCannotBeWritten)
{
    EXPECT_FALSE (kr417::exportPatternMidi (h.processor.currentPatternNotes(), folder.getChildFile ("missing").getChildFile ("p.mid")));
}

TEST (PatternMidiExport, DragFileIsTheFixedNameInTheTemporaryFolder)
{
    EXPECT_EQ (kr417::patternMidiDragFile(),
               juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kr417_pattern.mid"));
}

// What someone may have left at the drag file's name in a shared temporary folder. Whatever it
// is, the name afterwards holds a new regular file with the pattern, and nothing it pointed to
// is touched.
struct PlantedCase
{
    const char* name;
    void (*plant) (const juce::File& at, const juce::File& victim);
};

void PrintTo (const PlantedCase& c, std::ostream* os) { *os << c.name; }

class DragFileTest : public ExportFixture, public ::testing::WithParamInterface<PlantedCase>
{
};

TEST_P (DragFileTest, NameEndsUpHoldingANewRegularFileOfOurs)
{
    const auto victim = folder.getChildFile ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("precious"));
    GetParam().plant (target, victim);

    ASSERT_TRUE (kr417::writePatternMidiDragFile (h.processor.currentPatternNotes(), target));

    EXPECT_FALSE (target.isSymbolicLink());
    struct stat entry {};
    ASSERT_EQ (::lstat (target.getFullPathName().toRawUTF8(), &entry), 0);
    EXPECT_TRUE (S_ISREG (entry.st_mode));
    EXPECT_EQ (readExportedNotes (target), patternfixture::expectedNotes());
    EXPECT_EQ (victim.loadFileAsString(), "precious");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2); // no temporary left
}

INSTANTIATE_TEST_SUITE_P (
    Planted, DragFileTest,
    ::testing::Values (
        PlantedCase { "nothing", [] (const juce::File&, const juce::File&) {} },
        PlantedCase { "stale_file", [] (const juce::File& at, const juce::File&) { at.replaceWithText ("stale"); } },
        PlantedCase { "link_to_a_file", [] (const juce::File& at, const juce::File& victim)
                      { victim.createSymbolicLink (at, true); } },
        PlantedCase { "dangling_link", [] (const juce::File& at, const juce::File& victim)
                      { victim.getSiblingFile ("nowhere").createSymbolicLink (at, true); } },
        PlantedCase { "link_to_a_folder", [] (const juce::File& at, const juce::File& victim)
                      { victim.getParentDirectory().createSymbolicLink (at, true); } },
        PlantedCase { "fifo", [] (const juce::File& at, const juce::File&)
                      { ::mkfifo (at.getFullPathName().toRawUTF8(), 0600); } },
        PlantedCase { "empty_folder", [] (const juce::File& at, const juce::File&) { at.createDirectory(); } }));

TEST_F (ExportFixture, DragFileBehindAFolderWithContentsIsNotWritten)
{
    ASSERT_TRUE (target.getChildFile ("keep").create());
    EXPECT_FALSE (kr417::writePatternMidiDragFile (h.processor.currentPatternNotes(), target));
    EXPECT_TRUE (target.getChildFile ("keep").existsAsFile());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}
