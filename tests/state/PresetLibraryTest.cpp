#include "TemporaryHome.h"
#include "core/KR417Processor.h"
#include "state/PresetLibrary.h"

#include <gtest/gtest.h>

namespace
{
juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getFileName());
    return names;
}

void constructAProcessor()
{
    KR417Processor processor;
}
} // namespace

TEST (PresetLibrary, ListsPresetFilesOnlySortedIgnoringLetterCase)
{
    TemporaryHome home;
    const auto folder = home.folder.getChildFile ("presets");
    for (const auto* name : { "c.kr417preset", "B.kr417preset", "a.kr417preset", "notes.txt", "a.KR417PRESETX" })
        folder.getChildFile (name).create();
    folder.getChildFile ("sub.kr417preset").createDirectory();
    folder.getChildFile ("sub.kr417preset").getChildFile ("deep.kr417preset").create();

    EXPECT_EQ (namesOf (PresetLibrary::listPresetFiles (folder)),
               juce::StringArray ({ "a.kr417preset", "B.kr417preset", "c.kr417preset" }));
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
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    for (const auto& c : cases)
        EXPECT_EQ (PresetLibrary::presetDisplayName (folder.getChildFile (c.fileName)), c.displayName) << c.fileName;
}

TEST (PresetLibrary, FolderIsInTheDocumentsFolderOrElseInTheUsersApplicationData)
{
    TemporaryHome home;
    EXPECT_EQ (PresetLibrary::presetFolder(), home.presetFolder());

    const auto fallback = PresetLibrary::presetFolderIn (juce::File());
    EXPECT_EQ (fallback, PresetLibrary::folderFallback().getChildFile ("KR-417 Presets"));
    EXPECT_TRUE (fallback.isAChildOf (home.folder)) << fallback.getFullPathName();
    EXPECT_NE (fallback.getParentDirectory(), home.folder.getChildFile ("Documents"));
}

TEST (PresetLibrary, FirstConstructionInstallsTheFactoryPresetsOnlyWhenTheFolderIsMissing)
{
    TemporaryHome home;
    const auto folder = home.presetFolder();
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
    ASSERT_TRUE (userCopy.replaceWithText (text.replace ("\"model\" value=\"2.0\"", "\"model\" value=\"0.0\"")));

    KR417Processor processor;
    EXPECT_EQ (processor.parameters.getRawParameterValue ("model")->load(), 2.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.programChangeName.isEmpty());
}
