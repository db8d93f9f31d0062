/*
 * Exercises PresetBrowser, which steps through, lists, loads and saves the preset files of one
 * folder for a KR417Processor and answers each action with a short upper-case message.
 * BrowserFixture gives each test a processor, a browser bound to a presets folder, and addPreset,
 * which saves the current state with only the volume changed. Reading the volume back then shows
 * which file was loaded. Tests set presetName to choose where stepping starts and read it
 * afterwards for the file that became current. ScopedFileSizeLimit makes writes fail on demand for
 * the save tests.
 */
#include "StateTestData.h"
#include "TemporaryHome.h"
#include "state/PresetBrowser.h"
#include "state/PresetText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{
// Members are built in the order written, and browser takes processor and folder, so both must
// stay declared above it.
struct BrowserFixture : ::testing::Test
{
    TemporaryHome home;
    KR417Processor processor;
    juce::File folder = home.folder.getChildFile ("presets");
    PresetBrowser browser { processor, folder };

    // A preset whose volume tells it apart.
    void addPreset (const juce::String& name, float volume)
    {
        auto state = processor.createStateXml();
        state->getChildByAttribute ("id", "volume")->setAttribute ("value", volume);
        // A fresh fixture's folder need not exist yet, so it is created before the first write.
        folder.createDirectory();
        ASSERT_TRUE (PresetText::write (*state, folder.getChildFile (name + ".kr417preset")));
    }

    float volume() { return processor.parameterTree().getRawParameterValue ("volume")->load(); }
};

struct MenuLine
{
    int id;
    juce::String text;
    bool ticked, separator;
};

// Copies each popup item in menu order, separators included, into plain values the tests can
// compare.
std::vector<MenuLine> linesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        lines.push_back ({ item.itemID, item.text, item.isTicked, item.isSeparator });
    }
    return lines;
}

// Files above this size cannot be written while it is in force; root ignores file modes, but
// not this.
class ScopedFileSizeLimit
{
public:
    // SIGXFSZ is ignored so a write past the limit fails with an error instead of ending the test
    // process. Only the soft limit is lowered, and the old limit and handler are kept for the
    // destructor.
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace

TEST_F (BrowserFixture, StepsThroughTheFolderAndWrapsAtBothEnds)
{
    addPreset ("b", 2.0f);
    addPreset ("A", 1.0f);
    addPreset ("c", 3.0f);
    // A name matching no listed file makes +1 start at the first file and -1 at the last.
    browser.presetName = "matches no file";

    // Listing ignores case, so the order is A, b, c. Messages show the name upper-cased while
    // presetName keeps the file's own case, as the final check for "b" shows.
    const struct
    {
        int direction;
        const char* message;
        float volume;
    } steps[] = {
        { +1, "LOADED  A", 1.0f }, // nothing matched: next is the first
        { -1, "LOADED  C", 3.0f }, // wraps below the first
        { +1, "LOADED  A", 1.0f }, // wraps past the last
        { +1, "LOADED  B", 2.0f },
    };
    // Trace: with no match, +1 gives A (volume 1); -1 from A wraps to c (3); +1 from c wraps to A;
    // +1 gives b (2).
    for (const auto& step : steps)
    {
        EXPECT_EQ (browser.stepPreset (step.direction), step.message);
        EXPECT_FLOAT_EQ (volume(), step.volume);
    }
    EXPECT_EQ (browser.presetName, "b");

    browser.presetName = "none";
    EXPECT_EQ (browser.stepPreset (-1), "LOADED  C");
}

TEST_F (BrowserFixture, EmptyOrImpossibleFolderSaysNoPresetsSaved)
{
    // With nothing to load, the step still leaves the folder created.
    EXPECT_EQ (browser.stepPreset (+1), "NO PRESETS SAVED");
    EXPECT_TRUE (folder.isDirectory()); // the editor's commands create the folder

    const auto file = home.folder.getChildFile ("file");
    file.create();
    // A folder below a regular file can be neither created nor listed, and the answer matches the
    // empty case.
    PresetBrowser nowhere (processor, file.getChildFile ("presets"));
    EXPECT_EQ (nowhere.stepPreset (-1), "NO PRESETS SAVED");
}

TEST_F (BrowserFixture, MenuOffersSavingThenEveryFileWithTheCurrentOneTicked)
{
    auto empty = browser.buildMenu();
    const auto emptyLines = linesOf (empty.popup);
    ASSERT_EQ (emptyLines.size(), 1u);
    EXPECT_EQ (emptyLines[0].id, PresetBrowser::saveItemId);
    EXPECT_EQ (emptyLines[0].text, "Save preset...");

    addPreset ("Beta", 2.0f);
    addPreset ("alpha", 1.0f);
    browser.presetName = "Beta";
    auto menu = browser.buildMenu();
    const auto lines = linesOf (menu.popup);
    // Layout: save item, separator, then the files in case-insensitive order with ids from 100, so
    // alpha is 100 and Beta 101. Only the name equal to presetName is ticked.
    ASSERT_EQ (lines.size(), 4u);
    EXPECT_TRUE (lines[1].separator);
    EXPECT_EQ (lines[2].id, 100);
    EXPECT_EQ (lines[2].text, "alpha");
    EXPECT_FALSE (lines[2].ticked);
    EXPECT_EQ (lines[3].id, 101);
    EXPECT_EQ (lines[3].text, "Beta");
    EXPECT_TRUE (lines[3].ticked);

    // A choice refers to the files as they were listed, even if the folder changed since.
    folder.getChildFile ("Beta.kr417preset").deleteFile();
    EXPECT_EQ (menu.fileForResult (101), folder.getChildFile ("Beta.kr417preset"));
    EXPECT_FALSE (menu.fileForResult (0).has_value());
    EXPECT_FALSE (menu.fileForResult (PresetBrowser::saveItemId).has_value());
    EXPECT_FALSE (menu.fileForResult (102).has_value());
}

// The arrows step past a file that cannot be read, to the next one that can, and say which
// one they passed; from the only readable file they find none and keep the sound.
TEST_F (BrowserFixture, TheArrowsStepPastAnUnreadableFileAndSaySo)
{
    addPreset ("A", 1.0f);
    addPreset ("C", 3.0f);
    // B sits between A and C and holds no text, so it cannot be read.
    folder.getChildFile ("B.kr417preset").create(); // empty

    // From A, +1 passes B to C; from C, -1 passes B back to A; from C, +1 wraps to A without
    // meeting B.
    const struct
    {
        const char* from;
        int direction;
        const char* message;
        const char* name;
        float volume;
    } steps[] = {
        { "A", +1, "B  UNREADABLE", "C", 3.0f },
        { "C", -1, "B  UNREADABLE", "A", 1.0f },
        { "C", +1, "LOADED  A", "A", 1.0f },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.from) + (step.direction > 0 ? " next" : " previous"));
        browser.presetName = step.from;
        EXPECT_EQ (browser.stepPreset (step.direction), step.message);
        EXPECT_EQ (browser.presetName, step.name);
        EXPECT_FLOAT_EQ (volume(), step.volume);
    }

    // With C unreadable too, +1 from A meets only unreadable files. The message names B, the first
    // one passed, and presetName and the state stay as they were.
    folder.getChildFile ("C.kr417preset").replaceWithText ("not a preset");
    browser.presetName = "A";
    const auto before = processor.createStateXml();
    EXPECT_EQ (browser.stepPreset (+1), "B  UNREADABLE");
    EXPECT_EQ (browser.presetName, "A");
    EXPECT_TRUE (processor.createStateXml()->isEquivalentTo (before.get(), false));
}

TEST_F (BrowserFixture, LoadingAFileThatIsNoWholePresetChangesNothingAndSaysSo)
{
    addPreset ("Whole", 3.0f);
    const auto whole = folder.getChildFile ("Whole.kr417preset").loadFileAsString();
    // Damaged in different ways: empty, not XML, cut inside an attribute, and a whole preset cut
    // at half its length.
    const juce::String damaged[] = {
        "",
        "not xml at all",
        "<PARAMS banks=",
        whole.substring (0, whole.length() / 2), // cut short among the children
    };
    const auto before = processor.createStateXml();
    const auto file = folder.getChildFile ("Damaged.kr417preset");
    for (const auto& text : damaged)
    {
        file.replaceWithText (text);
        EXPECT_EQ (browser.loadPresetFile (file), "DAMAGED  UNREADABLE") << text;
        // presetName keeps the name the processor starts with, so a failed load does not rename
        // the current sound.
        EXPECT_EQ (browser.presetName, "303 Subtle Acc");
        EXPECT_TRUE (processor.createStateXml()->isEquivalentTo (before.get(), false)) << text;
    }
    // Except a file that is gone since it was listed: that is said.
    EXPECT_EQ (browser.loadPresetFile (folder.getChildFile ("Missing.kr417preset")), "PRESET NOT FOUND");
}

TEST_F (BrowserFixture, SavingGivesTheChosenNameThePresetExtension)
{
    // The start file is MyPatch in the preset folder, not the current presetName.
    EXPECT_EQ (browser.saveDialogStartFile(), folder.getChildFile ("MyPatch.kr417preset"));

    juce::Random random (3);
    // Seeded pattern data makes the file carry more than default patterns, and the round trip
    // below compares all of it.
    processor.replacePatterns (StateTestData::randomBlob (random));
    // The .txt extension is replaced, not appended: message and presetName use "My Bass", and no
    // .txt file appears.
    EXPECT_EQ (browser.saveCurrentStateAs (folder.getChildFile ("My Bass.txt")), "SAVED  MY BASS");
    EXPECT_EQ (browser.presetName, "My Bass");
    EXPECT_FALSE (folder.getChildFile ("My Bass.txt").exists());

    const auto saved = PresetText::read (folder.getChildFile ("My Bass.kr417preset"));
    ASSERT_NE (saved, nullptr);
    EXPECT_TRUE (saved->isEquivalentTo (processor.createStateXml().get(), false));
}

// The save dialog asks about the name typed; a name the extension turns into an existing
// preset needs a question of its own.
TEST_F (BrowserFixture, SavingUnderANameTheDialogDidNotAskAboutIsNoticed)
{
    addPreset ("Bass", 4.0f);
    // True when the name, once given the preset extension, is a different file that already
    // exists: Bass and Bass.txt both become Bass.kr417preset. The exact name is false because the
    // dialog already asked about it, and Lead has no file.
    EXPECT_TRUE (PresetBrowser::replacesAnotherFile (folder.getChildFile ("Bass")));
    EXPECT_TRUE (PresetBrowser::replacesAnotherFile (folder.getChildFile ("Bass.txt")));
    EXPECT_FALSE (PresetBrowser::replacesAnotherFile (folder.getChildFile ("Bass.kr417preset")));
    EXPECT_FALSE (PresetBrowser::replacesAnotherFile (folder.getChildFile ("Lead")));
}

TEST_F (BrowserFixture, AFailedSaveKeepsTheExistingFileAndSaysSo)
{
    addPreset ("Keep", 4.0f);
    const auto target = folder.getChildFile ("Keep.kr417preset");
    const auto original = target.loadFileAsString();
    // The text must exceed the 1000-byte limit below, so writing it in full cannot succeed.
    ASSERT_GT (original.length(), 1000);
    browser.presetName = "Other";

    {
        ScopedFileSizeLimit limit (1000);
        EXPECT_EQ (browser.saveCurrentStateAs (target), "SAVE FAILED");
    }
    EXPECT_EQ (target.loadFileAsString(), original);
    // One file means the failed save left only the original, with no partly written copy beside
    // it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary left behind
    EXPECT_EQ (browser.presetName, "Other");

    const auto file = home.folder.getChildFile ("file");
    file.create();
    // A target below a regular file fails too, with the same message.
    EXPECT_EQ (browser.saveCurrentStateAs (file.getChildFile ("x.kr417preset")), "SAVE FAILED");
}
