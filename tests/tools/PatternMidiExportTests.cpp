/*
 * Checks that the current pattern is written as a standard MIDI file, both by the plain export to
 * a chosen path and by the drag-file writer that works in a temporary folder. ExportFixture loads
 * the fixture patterns and settings into a processor harness and makes a fresh scratch folder, and
 * each test passes `currentPatternNotes()` to a `kr417` writer and reads the notes back with
 * `readExportedNotes`. Parameterised cases first plant something at the target name: a file,
 * links, a FIFO or a folder. The test then checks that the name ends up holding a new regular file
 * and that what was planted is left alone. SharedTemporaryFolder points `TMPDIR` at a
 * world-writable sticky folder so that `patternMidiDragFile()` resolves inside it, and the tests
 * that need root act as a second user through `fork` and `setuid` or `chown`.
 */
#include "ExportedMidi.h"
#include "PatternFixture.h"
#include "support/ProcessorHarness.h"

#include "state/PatternMidiExport.h"
#include "sequencer/PatternMidiFile.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// Every test gets a processor holding the fixture patterns and settings, plus an empty folder of
// its own that is removed with all its contents afterwards.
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
    // `getNonexistentChildFile` picks a name that does not exist yet, so a leftover folder from an
    // earlier run is never reused.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kr417-export-test", "", false);
    // Not created here; each test decides what, if anything, stands at this path before writing.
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
    // Twelve sixteenth steps make three quarters, so the pattern must repeat four times (48 steps)
    // to fill three 16-step bars.
    h.set ("seq_length", 12.0f); // 3 quarters: four repetitions fill three bars
    // Steps given a gate in the played-step display are taken in place of the stored pattern; only
    // steps 0 and 1 get one, so each repetition yields two notes.
    internals (h.processor).stepDisplay[0].note = 60;
    internals (h.processor).stepDisplay[0].accent = 1;
    internals (h.processor).stepDisplay[0].gate = 1;
    internals (h.processor).stepDisplay[1].note = 62;
    internals (h.processor).stepDisplay[1].slide = 1;
    internals (h.processor).stepDisplay[1].gate = 1;

    ASSERT_TRUE (kr417::exportPatternMidi (h.processor.currentPatternNotes(), target));

    std::vector<FileNote> expected;
    for (int bar = 0; bar < 4; ++bar)
    {
        // At 240 ticks per step, repetition `bar` starts at `bar` × 2880 ticks, e.g. 0, 2880,
        // 5760, 8640. Step 0 ends 5 ticks after step 1 begins, and the accented step gets velocity
        // 118 against 92 for the plain one.
        const int start = bar * 12 * 240;
        expected.push_back ({ 60, 118, start, start + 245 }); // tied into the slid step 1
        expected.push_back ({ 62, 92, start + 240, start + 324 });
    }
    EXPECT_EQ (readExportedNotes (target), expected);
}

TEST_F (ExportFixture, ReplacesWhateverWasAtThePath)
{
    ASSERT_TRUE (kr417::exportPatternMidi (h.processor.currentPatternNotes(), target));
    // The size of a fresh export is the reference: a smaller or larger file after overwriting
    // would mean stale bytes were kept or something was appended.
    const auto freshSize = target.getSize();

    target.replaceWithText (juce::String::repeatedString ("stale ", 1000));
    ASSERT_TRUE (kr417::exportPatternMidi (h.processor.currentPatternNotes(), target));
    EXPECT_EQ (target.getSize(), freshSize);

    // An empty directory at the target name must be replaced as well; the four notes read back
    // show a real file was written there.
    ASSERT_TRUE (target.deleteFile() && target.createDirectory()); // an empty folder in the way
    ASSERT_TRUE (kr417::exportPatternMidi (h.processor.currentPatternNotes(), target));
    EXPECT_EQ (readExportedNotes (target).size(), 4u);
}

TEST_F (ExportFixture, ReportsAFileThatCannotBeWritten)
{
    // The parent folder `missing` does not exist, so the export must report failure instead of
    // creating folders.
    EXPECT_FALSE (kr417::exportPatternMidi (h.processor.currentPatternNotes(), folder.getChildFile ("missing").getChildFile ("p.mid")));
}


// What someone may have left at the drag file's name in a shared temporary folder. Whatever it
// is, the name afterwards holds a new regular file with the pattern, and nothing it pointed to
// is touched.
struct PlantedCase
{
    const char* name;
    // Receives the drag file's path and a file holding known text, which the links below point at.
    void (*plant) (const juce::File& at, const juce::File& victim);
};

// Lets GoogleTest print the case name instead of raw struct bytes.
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

    // `lstat` does not follow links, so `S_ISREG` checks the entry at the name itself rather than
    // whatever a planted link pointed to.
    EXPECT_FALSE (target.isSymbolicLink());
    struct stat entry {};
    ASSERT_EQ (::lstat (target.getFullPathName().toRawUTF8(), &entry), 0);
    EXPECT_TRUE (S_ISREG (entry.st_mode));
    EXPECT_EQ (readExportedNotes (target), patternfixture::expectedNotes());
    // In the `link_to_a_file` case, a write that followed the link would have overwritten this
    // text.
    EXPECT_EQ (victim.loadFileAsString(), "precious");
    // The two entries are `victim.txt` and `pattern.mid`; any temporary file left beside them
    // would raise the count.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2); // no temporary left
}

// `x.createSymbolicLink (at, true)` makes a link at `at` pointing to `x`, replacing whatever is
// there.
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

// A folder that still holds files must not be cleared away: the write fails, the file inside
// survives, and the folder remains the only entry.
TEST_F (ExportFixture, DragFileBehindAFolderWithContentsIsNotWritten)
{
    ASSERT_TRUE (target.getChildFile ("keep").create());
    EXPECT_FALSE (kr417::writePatternMidiDragFile (h.processor.currentPatternNotes(), target));
    EXPECT_TRUE (target.getChildFile ("keep").existsAsFile());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

namespace
{
// A temporary folder shared by all users, as /tmp is: writable by everyone, sticky.
struct SharedTemporaryFolder
{
    // Mode `01777` makes the folder writable by everyone, with the sticky bit set. The old
    // `TMPDIR` is kept so the destructor can restore it. A variable that was set but empty is
    // unset rather than restored.
    SharedTemporaryFolder()
    {
        folder.createDirectory();
        ::chmod (folder.getFullPathName().toRawUTF8(), 01777);
        if (const char* previousValue = ::getenv ("TMPDIR"))
            previous = previousValue;
        ::setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~SharedTemporaryFolder()
    {
        if (previous.isEmpty())
            ::unsetenv ("TMPDIR");
        else
            ::setenv ("TMPDIR", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    // Made directly under `/tmp`, not under the user's temporary folder, which `TMPDIR` may
    // redirect.
    const juce::File folder { juce::File ("/tmp").getNonexistentChildFile ("kr417-shared-tmp", "", false) };
    juce::String previous;
};

// A folder (not a link) of this user's that no one else may enter.
bool isPrivateFolder (const juce::File& folder)
{
    // `lstat` makes a link to a folder fail the `S_ISDIR` test; `mode & 077 == 0` means group and
    // others have no permissions at all.
    struct stat info {};
    return ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

constexpr uid_t secondUser = 65534; // "nobody"

struct PlantedFolderCase
{
    const char* name;
    // Cases that `chown` to another user can only be set up by root and are skipped otherwise.
    bool needsRoot;
    void (*plant) (const juce::File& at, const juce::File& elsewhere);
};

void PrintTo (const PlantedFolderCase& c, std::ostream* os) { *os << c.name; }

class DragFolderTest : public ExportFixture, public ::testing::WithParamInterface<PlantedFolderCase>
{
};
} // namespace

// The drag file lies in a folder of the user's own inside the temporary folder, also when
// something already stands at that folder's name; nothing planted there is used or touched.
TEST_P (DragFolderTest, TheDragFileLivesInAPrivateFolder)
{
    if (GetParam().needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant a folder as a second user";
    SharedTemporaryFolder shared;
    // With `TMPDIR` redirected, the first call shows where the drag folder normally goes; it is
    // then deleted so the case can plant something at that name.
    const auto usual = kr417::patternMidiDragFile().getParentDirectory();
    ASSERT_TRUE (usual.isAChildOf (shared.folder));
    usual.deleteRecursively();
    const auto elsewhere = folder.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    GetParam().plant (usual, elsewhere);

    // Asked again after the plant, the path must still lie in the shared folder but in a folder
    // that is private to this user.
    const auto file = kr417::patternMidiDragFile();
    EXPECT_TRUE (file.isAChildOf (shared.folder));
    EXPECT_TRUE (isPrivateFolder (file.getParentDirectory())) << file.getFullPathName();
    ASSERT_TRUE (kr417::writePatternMidiDragFile (h.processor.currentPatternNotes(), file));
    EXPECT_EQ (readExportedNotes (file), patternfixture::expectedNotes());
    // In the link case, a file written through the link would land in `elsewhere`.
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

INSTANTIATE_TEST_SUITE_P (
    Planted, DragFolderTest,
    ::testing::Values (
        PlantedFolderCase { "nothing", false, [] (const juce::File&, const juce::File&) {} },
        PlantedFolderCase { "a_file", false, [] (const juce::File& at, const juce::File&) { at.replaceWithText ("x"); } },
        PlantedFolderCase { "a_link_to_a_folder", false, [] (const juce::File& at, const juce::File& elsewhere)
                            { elsewhere.createSymbolicLink (at, true); } },
        PlantedFolderCase { "a_folder_open_to_all", false, [] (const juce::File& at, const juce::File&)
                            {
                                at.createDirectory();
                                ::chmod (at.getFullPathName().toRawUTF8(), 0777);
                            } },
        PlantedFolderCase { "another_users_folder", true, [] (const juce::File& at, const juce::File&)
                            {
                                at.createDirectory();
                                ::chmod (at.getFullPathName().toRawUTF8(), 0700);
                                // The folder is mode 0700 and owned by the second user, so this
                                // user could neither enter nor use it.
                                if (::chown (at.getFullPathName().toRawUTF8(), secondUser, secondUser) != 0)
                                    ADD_FAILURE() << "chown";
                            } }));

// A drag file made read-only by its user is refused, not replaced, as every other write is.
TEST_F (ExportFixture, AReadOnlyDragFileIsKept)
{
    SharedTemporaryFolder shared;
    const auto file = kr417::patternMidiDragFile();
    ASSERT_TRUE (file.replaceWithText ("pinned"));
    // Mode 0444 marks the file read-only, and the writer must fail rather than delete and recreate
    // it.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
    EXPECT_FALSE (kr417::writePatternMidiDragFile (h.processor.currentPatternNotes(), file));
    EXPECT_EQ (file.loadFileAsString(), "pinned");
}

// Two users drag in turn through one shared temporary folder: neither fails, and neither
// touches the other's file. The second user is a child process that takes another user id.
TEST_F (ExportFixture, TwoUsersDragsNeverMeet)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user (" << secondUser << ")";
    SharedTemporaryFolder shared;
    const auto notes = h.processor.currentPatternNotes();
    const auto expected = kr417::patternMidiBytes (notes);

    const auto secondUserDrags = [&]
    {
        // The child changes its group before its user, since after `setuid` to a non-root id it
        // could no longer change its group. `_exit` ends the child without unwinding, so the
        // parent's fixture and shared-folder destructors do not run in it.
        const pid_t child = ::fork();
        if (child == 0)
        {
            const bool written = ::setgid (secondUser) == 0 && ::setuid (secondUser) == 0
                              && kr417::writePatternMidiDragFile (notes, kr417::patternMidiDragFile()).wasOk();
            ::_exit (written ? 0 : 1);
        }
        // This is the raw status from `waitpid`, which is 0 only when the child exited normally
        // with code 0.
        int status = -1;
        ::waitpid (child, &status, 0);
        return status;
    };
    // Searches the shared folder recursively and uses `lstat` ownership to find every file that
    // belongs to the second user.
    const auto filesOfTheSecondUser = [&]
    {
        std::vector<juce::File> found;
        for (const auto& f : shared.folder.findChildFiles (juce::File::findFiles, true, "*"))
        {
            struct stat info {};
            if (::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 && info.st_uid == secondUser)
                found.push_back (f);
        }
        return found;
    };

    // The order matters: the second user writes first, then root writes through the same shared
    // folder. Exactly one file of theirs must remain, holding the bytes that `patternMidiBytes`
    // gives for these notes.
    EXPECT_EQ (secondUserDrags(), 0);
    ASSERT_TRUE (kr417::writePatternMidiDragFile (notes, kr417::patternMidiDragFile()));
    const auto theirs = filesOfTheSecondUser();
    ASSERT_EQ (theirs.size(), 1u) << "root's drag replaced the second user's file";
    juce::MemoryBlock bytes;
    theirs[0].loadFileAsData (bytes);
    EXPECT_EQ (bytes, expected);

    // Now root's drag file already exists, and the second user's next drag must still succeed and
    // leave them one file.
    EXPECT_EQ (secondUserDrags(), 0) << "root's drag file stopped the second user's drag";
    EXPECT_EQ (filesOfTheSecondUser().size(), 1u);
}
