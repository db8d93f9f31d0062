/*
 * Tests PresetLibrary's static helpers and the factory install that building a KR417Processor
 * performs. Listing is checked for which files count, their order even for names differing only in
 * case, and folders that cannot exist. Other tests cover display names with dots in odd places,
 * and the choice of folder from XDG_DOCUMENTS_DIR or a fallback under the home. The last two cover
 * factory presets copied only into a missing folder, and a default sound that ignores the user's
 * copy. Tests reading the home or environment create a TemporaryHome first, whose presetFolder()
 * is the folder expected by default.
 */
#include "TemporaryHome.h"
#include "core/KR417Processor.h"
#include "state/PresetLibrary.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

namespace
{
// File names with extensions, in the order the listing returned.
juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getFileName());
    return names;
}

// Built and destroyed at once; only what construction leaves on disk matters.
void constructAProcessor()
{
    KR417Processor processor;
}
} // namespace

TEST (PresetLibrary, ListsPresetFilesOnlySortedIgnoringLetterCase)
{
    TemporaryHome home;
    const auto folder = home.folder.getChildFile ("presets");
    // Only the three regular files whose extension matches exactly are listed; notes.txt and the
    // KR417PRESETX file do not match.
    for (const auto* name : { "c.kr417preset", "B.kr417preset", "a.kr417preset", "notes.txt", "a.KR417PRESETX" })
        folder.getChildFile (name).create();
    // A folder with the preset extension is skipped, and so is the file inside it: the listing
    // does not descend.
    folder.getChildFile ("sub.kr417preset").createDirectory();
    folder.getChildFile ("sub.kr417preset").getChildFile ("deep.kr417preset").create();

    // Sorted ignoring case: a, B, c, though B would come first by code point.
    EXPECT_EQ (namesOf (PresetLibrary::listPresetFiles (folder)),
               juce::StringArray ({ "a.kr417preset", "B.kr417preset", "c.kr417preset" }));
}

// Names that differ only in letter case keep their order, by the exact name, whatever order the
// folder lists them in and whatever else it holds: a host's program number keeps its sound.
TEST (PresetLibrary, NamesDifferingOnlyInCaseKeepTheirOrder)
{
    // Each order places the case variants of one name differently among unrelated names.
    const std::vector<std::vector<const char*>> creationOrders {
        { "CaseBass", "casebass" },
        { "casebass", "CaseBass" },
        { "casebass", "zz", "CaseBass", "aa" },
        { "aa", "CaseBass", "CASEBASS", "casebass", "bb", "cASEBASS" },
    };
    for (const auto& order : creationOrders)
    {
        // A fresh home per order, so no earlier files mix in.
        TemporaryHome home;
        const auto folder = home.folder.getChildFile ("presets");
        juce::StringArray cased;
        for (const auto* name : order)
        {
            folder.getChildFile (juce::String (name) + ".kr417preset").create();
            if (juce::String (name).equalsIgnoreCase ("casebass"))
                cased.add (juce::String (name) + ".kr417preset");
        }
        // Exact-name order puts upper case first: CASEBASS, CaseBass, cASEBASS, casebass.
        cased.sort (false); // by the exact name

        juce::StringArray listed;
        // Only the variants are compared, so where aa, bb and zz fall does not matter.
        for (const auto& name : namesOf (PresetLibrary::listPresetFiles (folder)))
            if (name.startsWithIgnoreCase ("casebass"))
                listed.add (name);
        EXPECT_EQ (listed.joinIntoString (" "), cased.joinIntoString (" "))
            << "created in the order " << juce::StringArray (order.data(), static_cast<int> (order.size())).joinIntoString (" ");
    }
}

TEST (PresetLibrary, ListsNothingWhereNoFolderCanBe)
{
    TemporaryHome home;
    const auto notAFolder = home.folder.getChildFile ("file");
    notAFolder.create();
    EXPECT_TRUE (PresetLibrary::listPresetFiles (notAFolder).isEmpty());
    EXPECT_TRUE (PresetLibrary::listPresetFiles (notAFolder.getChildFile ("below")).isEmpty());
}

TEST (PresetLibrary, DisplayNameIsTheFileNameUpToItsLastDot)
{
    // The name ends at the last dot. A name whose only dot is its first character stays whole, and
    // ".a.b" loses only ".b".
    const struct
    {
        const char* fileName;
        const char* displayName;
    } cases[] = {
        { "303 Subtle Acc.kr417preset", "303 Subtle Acc" },
        { "My.Bass.kr417preset", "My.Bass" },
        { "NoDot", "NoDot" },
        { ".hidden", ".hidden" },
        { ".a.b", ".a" },
    };
    // Any parent works; the files are never created, so the name comes from the path alone.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    for (const auto& c : cases)
        EXPECT_EQ (PresetLibrary::presetDisplayName (folder.getChildFile (c.fileName)), c.displayName) << c.fileName;
}

// XDG_DOCUMENTS_DIR in the environment names the documents folder when it is an absolute folder
// other than the root, /proc or /sys; any other value leaves the usual one.
TEST (PresetLibrary, DocumentsFolderFollowsXdgDocumentsDirInTheEnvironment)
{
    TemporaryHome home;
    const auto chosen = home.folder.getChildFile ("My Docs");
    const struct
    {
        juce::String value;
        bool honoured;
    } cases[] {
        { chosen.getFullPathName(), true },   { chosen.getFullPathName() + "/", true },
        { "relative/docs", false },           { "", false },
        { "/", false },                       { "//", false },
        { "/proc", false },                   { "/proc/self/cwd", false },
        { "/sys", false },                    { "/sys/kernel", false },
        { "/./proc", false },                 { "/tmp/../sys", false },
    };
    // Copied because later setenv calls may change the string getenv returned.
    const char* previous = std::getenv ("XDG_DOCUMENTS_DIR");
    const juce::String kept = previous != nullptr ? previous : "";
    for (const auto& c : cases)
    {
        ::setenv ("XDG_DOCUMENTS_DIR", c.value.toRawUTF8(), 1);
        // An accepted value, with or without a trailing slash, puts the folder at "KR-417 Presets"
        // inside it. The /./proc and /tmp/../sys cases show the path is resolved before /proc and
        // /sys are refused.
        EXPECT_EQ (PresetLibrary::presetFolder(), c.honoured ? chosen.getChildFile ("KR-417 Presets") : home.presetFolder())
            << c.value;
    }
    // The earlier value, or its absence, is put back for later tests.
    if (previous != nullptr)
        ::setenv ("XDG_DOCUMENTS_DIR", kept.toRawUTF8(), 1);
    else
        ::unsetenv ("XDG_DOCUMENTS_DIR");
}

TEST (PresetLibrary, FolderIsInTheDocumentsFolderOrElseInTheUsersApplicationData)
{
    TemporaryHome home;
    EXPECT_EQ (PresetLibrary::presetFolder(), home.presetFolder());

    // An empty documents folder sends presetFolderIn to folderFallback, which the checks place
    // under the home but not in its Documents folder.
    const auto fallback = PresetLibrary::presetFolderIn (juce::File());
    EXPECT_EQ (fallback, PresetLibrary::folderFallback().getChildFile ("KR-417 Presets"));
    EXPECT_TRUE (fallback.isAChildOf (home.folder)) << fallback.getFullPathName();
    EXPECT_NE (fallback.getParentDirectory(), home.folder.getChildFile ("Documents"));
}

TEST (PresetLibrary, FirstConstructionInstallsTheFactoryPresetsOnlyWhenTheFolderIsMissing)
{
    TemporaryHome home;
    const auto folder = home.presetFolder();
    // The folder must be missing for construction to install anything.
    ASSERT_FALSE (folder.exists());

    constructAProcessor();
    ASSERT_TRUE (folder.isDirectory());
    EXPECT_EQ (PresetLibrary::listPresetFiles (folder).size(), 18);

    // A file the user deleted, or changed, stays that way.
    folder.getChildFile ("Bubblin.kr417preset").deleteFile();
    folder.getChildFile ("101 Vibes.kr417preset").replaceWithText ("mine");
    constructAProcessor();
    EXPECT_EQ (PresetLibrary::listPresetFiles (folder).size(), 17);
    EXPECT_EQ (folder.getChildFile ("101 Vibes.kr417preset").loadFileAsString(), "mine");

    // Removing the whole folder makes the next construction install all 18 again.
    folder.deleteRecursively();
    constructAProcessor();
    EXPECT_EQ (PresetLibrary::listPresetFiles (folder).size(), 18);
}

TEST (PresetLibrary, TheDefaultSoundComesFromTheArchiveNotFromTheUsersFile)
{
    TemporaryHome home;
    constructAProcessor();
    const auto userCopy = home.presetFolder().getChildFile ("303 Subtle Acc.kr417preset");
    const auto text = userCopy.loadFileAsString();
    ASSERT_TRUE (text.contains ("\"model\" value=\"2.0\""));
    // The user's copy of the default preset now says model 0.0 instead of 2.0.
    ASSERT_TRUE (userCopy.replaceWithText (text.replace ("\"model\" value=\"2.0\"", "\"model\" value=\"0.0\"")));

    KR417Processor processor;
    // A new processor still has model 2.0, program 0 and no program-change name, so its first
    // sound did not come from the edited file.
    EXPECT_EQ (processor.parameterTree().getRawParameterValue ("model")->load(), 2.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (internals (processor).programChangeName.isEmpty());
}
