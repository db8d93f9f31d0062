#include "RenderRun.h"
#include "support/ScratchDisk.h"

#include <gtest/gtest.h>

#include <map>

using renderrun::ScratchFolder;

// kr417-render's outputs on a preset folder or a disk that users broke: each write is refused
// with one line that names the file and the reason, and every file that was there stays as it
// was. The documents folder is a small tmpfs of its own, so read-only and full are real.
namespace
{
struct BrokenCase
{
    const char* name;
    // Breaks the disk or the preset folder; returns why it cannot be had here, or nothing.
    juce::String (*arrange) (ScratchDisk& documents, const juce::File& presetFolder);
    juce::StringArray arguments; // "@" stands for the documents folder
    int exitCode;
    const char* reason;
};

juce::String presetFolderIsAFile (ScratchDisk&, const juce::File& presetFolder)
{
    presetFolder.deleteRecursively();
    return presetFolder.replaceWithText ("a file where the folder was") ? juce::String() : "no file made";
}

juce::String readOnly (ScratchDisk& documents, const juce::File&)
{
    return documents.makeReadOnly() ? juce::String() : documents.reason();
}

juce::String full (ScratchDisk& documents, const juce::File&)
{
    return documents.fill (0) ? juce::String() : documents.reason();
}

const BrokenCase brokenCases[] {
    { "SaveIntoAPresetFolderThatIsAFile", presetFolderIsAFile, { "--save-preset", "Mine" }, 2, "is not a folder" },
    { "SaveIntoAReadOnlyPresetFolder", readOnly, { "--save-preset", "Mine" }, 2, "Read-only file system" },
    { "SaveOverAPresetInAReadOnlyFolder", readOnly, { "--save-preset", "303 Driver" }, 2, "read-only" },
    { "SaveOverAPresetOnAFullDisk", full, { "--save-preset", "303 Driver" }, 1, "No space left on device" },
    { "ExportMidiOntoAFullDisk", full, { "--export-midi", "@/pattern.mid" }, 1, "No space left on device" },
    { "RenderOntoAFullDisk", full, { "--bars", "1", "-o", "@/take.wav" }, 1, "No space left on device" },
};

void PrintTo (const BrokenCase& c, std::ostream* out) { *out << c.name; }

class BrokenFolder : public ::testing::TestWithParam<BrokenCase>
{
};

// Each file below the folder (hidden ones too) with a hash of its bytes.
std::map<std::string, std::size_t> filesBelow (const juce::File& folder)
{
    std::map<std::string, std::size_t> files;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        files[file.getRelativePathFrom (folder).toStdString()] = std::hash<std::string>() (file.loadFileAsString().toStdString());
    return files;
}
} // namespace

TEST_P (BrokenFolder, IsReportedInOneLineAndChangesNothing)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    const auto documentsFolder = scratch.home.getChildFile ("Documents");
    ScratchDisk documents (documentsFolder);
    if (! documents.mounted())
        GTEST_SKIP() << documents.reason()
                     << "; RenderFiles.ASaveCutShortKeepsTheOldFileAndFails covers a short write through a file size limit";

    // A first run installs the factory presets; earlier outputs sit on the same disk.
    ASSERT_EQ (scratch.render ({ "--list-presets" }).exitCode, 0);
    ASSERT_TRUE (documentsFolder.getChildFile ("pattern.mid").replaceWithText ("an earlier export"));
    ASSERT_TRUE (documentsFolder.getChildFile ("take.wav").replaceWithText ("an earlier render"));
    if (const auto why = c.arrange (documents, scratch.presetFolder()); why.isNotEmpty())
        GTEST_SKIP() << why;
    const auto before = filesBelow (documentsFolder);

    juce::StringArray arguments;
    for (const auto& argument : c.arguments)
        arguments.add (argument.replace ("@", documentsFolder.getFullPathName()));
    const auto result = scratch.render (arguments);

    EXPECT_EQ (result.exitCode, c.exitCode) << result.output;
    const auto lines = juce::StringArray::fromLines (result.output.trim());
    ASSERT_EQ (lines.size(), 1) << result.output;
    EXPECT_TRUE (lines[0].startsWith ("kr417-render: cannot write")) << result.output;
    EXPECT_TRUE (lines[0].contains (c.reason)) << result.output;
    EXPECT_EQ (filesBelow (documentsFolder), before);
}

INSTANTIATE_TEST_SUITE_P (RenderFiles, BrokenFolder, ::testing::ValuesIn (brokenCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
