/*
 * Tests StateFile::save and load on real files in a scratch folder for each test. A saved state
 * loads back into the processor. Special, missing and oversized files are refused with an error
 * naming the path, and the parameters stay as they were. A save does not replace a read-only file.
 * On a full disk it keeps the old bytes and gives a message mentioning space, and on a fifo with
 * no reader it fails without blocking.
 */
#include "app/StateFile.h"
#include "support/ProcessorHarness.h"
#include "support/ScratchDisk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

// The files of "Save current state..." and "Load a saved state...".
namespace
{
struct Scratch
{
    Scratch() { folder.createDirectory(); }
    ~Scratch() { folder.deleteRecursively(); }
    // The temporary file's name is used as a folder path, which the constructor creates.
    const juce::File folder { juce::File::createTempFile ("state-file") };
};

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

struct LoadCase
{
    const char* name;
    std::function<juce::File (const juce::File& folder)> make;
};

void PrintTo (const LoadCase& c, std::ostream* out) { *out << c.name; }

// /dev/zero never ends, and opening a fifo with no writer for reading would wait. The last case is
// 2 << 20 = 2,097,152 zero bytes.
const LoadCase refusedLoads[] {
    { "DevZero", [] (const juce::File&) { return juce::File ("/dev/zero"); } },
    { "FifoWithoutWriter", [] (const juce::File& folder)
      {
          const auto fifo = folder.getChildFile ("state.fifo");
          ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644);
          return fifo;
      } },
    { "Folder", [] (const juce::File& folder) { return folder; } },
    { "Missing", [] (const juce::File& folder) { return folder.getChildFile ("none"); } },
    { "LargerThanAnyState", [] (const juce::File& folder)
      {
          const auto big = folder.getChildFile ("big.state");
          big.replaceWithData (juce::MemoryBlock (2 << 20, true).getData(), 2 << 20);
          return big;
      } },
};

class RefusedStateFile : public ::testing::TestWithParam<LoadCase>
{
};
} // namespace

TEST (StateFile, ASavedStateLoadsBack)
{
    Scratch scratch;
    const auto file = scratch.folder.getChildFile ("my.state");
    ProcessorHarness h;
    h.set ("vcf_freq", 7.5f);
    ASSERT_TRUE (StateFile::save (h.processor, file).wasOk());
    h.set ("vcf_freq", 1.0f);
    ASSERT_TRUE (StateFile::load (h.processor, file).wasOk());
    EXPECT_FLOAT_EQ (h.get ("vcf_freq"), 7.5f);
}

// Each of these froze the window or read until memory ran out; now it is refused at once and
// the sound stays.
TEST_P (RefusedStateFile, IsRefusedAndTheSoundStays)
{
    Scratch scratch;
    const auto file = GetParam().make (scratch.folder);
    ProcessorHarness h;
    // A marker value: if the refused load changed anything, the check below would not find 3.25.
    h.set ("vcf_freq", 3.25f);
    const auto loaded = StateFile::load (h.processor, file);
    EXPECT_TRUE (loaded.failed());
    EXPECT_TRUE (loaded.getErrorMessage().contains (file.getFullPathName())) << loaded.getErrorMessage();
    EXPECT_FLOAT_EQ (h.get ("vcf_freq"), 3.25f);
}

INSTANTIATE_TEST_SUITE_P (StateFile, RefusedStateFile, ::testing::ValuesIn (refusedLoads),
                          [] (const auto& c) { return std::string (c.param.name); });

TEST (StateFile, AReadOnlyFileIsNotReplaced)
{
    Scratch scratch;
    const auto file = scratch.folder.getChildFile ("pinned.state");
    ASSERT_TRUE (file.replaceWithText ("the old state"));
    ::chmod (file.getFullPathName().toRawUTF8(), 0444);
    ProcessorHarness h;
    const auto saved = StateFile::save (h.processor, file);
    EXPECT_TRUE (saved.failed());
    // The message must say why the save failed, not only that it did.
    EXPECT_TRUE (saved.getErrorMessage().contains ("read-only")) << saved.getErrorMessage();
    EXPECT_EQ (file.loadFileAsString(), "the old state");
    struct stat info {};
    ::stat (file.getFullPathName().toRawUTF8(), &info);
    // The permissions are still 0444 after the failed save, so it did not leave the file writable.
    EXPECT_EQ (info.st_mode & 0777, 0444u);
}

// A save on a full disk emptied the file it replaced (4,782 bytes became 0) and said nothing.
TEST (StateFile, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    Scratch scratch;
    ScratchDisk disk (scratch.folder.getChildFile ("disk"), 64 * 1024);
    if (! disk.mounted())
        GTEST_SKIP() << disk.reason();
    const auto file = disk.folder.getChildFile ("my.state");
    ProcessorHarness h;
    h.set ("vcf_freq", 7.5f);
    ASSERT_TRUE (StateFile::save (h.processor, file).wasOk());
    const auto before = contentOf (file);
    // More than 1000 bytes, so a file emptied by the failed save could not pass for the old one.
    ASSERT_GT (before.getSize(), 1000u);
    ASSERT_TRUE (disk.fill (0)) << disk.reason();

    h.set ("vcf_freq", 1.0f);
    const auto saved = StateFile::save (h.processor, file);
    EXPECT_TRUE (saved.failed());
    // Matched ignoring case, since only the word matters.
    EXPECT_TRUE (saved.getErrorMessage().containsIgnoreCase ("space")) << saved.getErrorMessage();
    EXPECT_EQ (contentOf (file), before);
}

TEST (StateFile, AFifoWithoutReaderIsRefusedAtOnce)
{
    Scratch scratch;
    const auto fifo = scratch.folder.getChildFile ("state.fifo");
    // Asserting that mkfifo worked ensures a failure below comes from save, not from setup.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    ProcessorHarness h;
    EXPECT_TRUE (StateFile::save (h.processor, fifo).failed());
    struct stat info {};
    // The path is still a fifo, so the save did not replace it with a regular file.
    EXPECT_TRUE (::stat (fifo.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode));
}
