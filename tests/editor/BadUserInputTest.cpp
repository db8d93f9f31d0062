#include "EditorFixture.h"

#include "state/PatternMidiExport.h"
#include "state/FactoryArchive.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"
#include "state/TemporaryHome.h"
#include "support/ScratchDisk.h"

#include <cmath>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// What users do to the instrument's folders while it runs: a preset folder that is a file,
// read-only or deleted, a temporary folder that cannot be written, a full disk. The documents
// folder and the temporary folder are each a small disk of their own (when the tests may
// mount), so "read-only" and "full" are the real thing, for root too.
namespace
{
constexpr int previousX = 650, previousY = 45, nextX = 650, nextY = 65;
constexpr int grabX = 28, grabY = 480;
constexpr int freqFaderX = 439, freqFaderY = 200;

// Sets TMPDIR for one test, or unsets it; restores it afterwards.
class ScopedTemporaryFolder
{
public:
    ScopedTemporaryFolder()
    {
        if (const char* previous = std::getenv ("TMPDIR"))
            previousValue = juce::String (previous);
    }
    ~ScopedTemporaryFolder()
    {
        if (previousValue)
            ::setenv ("TMPDIR", previousValue->toRawUTF8(), 1);
        else
            ::unsetenv ("TMPDIR");
    }
    void set (const juce::String& value) { ::setenv ("TMPDIR", value.toRawUTF8(), 1); }

private:
    std::optional<juce::String> previousValue;
};

// Every file below the home folder (hidden ones too, links not followed) with a hash of its
// bytes; the dot folders at the top belong to the desktop's libraries (dconf keeps a cache
// there), not to the instrument.
std::map<std::string, std::size_t> filesBelow (const juce::File& home)
{
    std::map<std::string, std::size_t> files;
    for (const auto& file : home.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        if (const auto name = file.getRelativePathFrom (home); ! name.startsWithChar ('.'))
            files[name.toStdString()] = std::hash<std::string>() (file.loadFileAsString().toStdString());
    return files;
}

// Public, so that the table's arrangements below can reach it.
class BadUserInput : public ::testing::Test
{
public:
    BadUserInput() { temporaryVariable.set (temporary.folder.getFullPathName()); }

    ~BadUserInput() override
    {
        home.folder.setReadOnly (false, true); // where file modes stood in for a read-only mount
    }

    juce::File presetFolder() const { return home.presetFolder(); }
    juce::File preset (const juce::String& name) const { return presetFolder().getChildFile (name + ".kr417preset"); }

    // A folder that refuses writes, for root too: the tmpfs remounted read-only; without mount
    // rights, the folder's mode (which stops anyone but root). Empty, or why it cannot be had.
    static juce::String makeReadOnly (ScratchDisk& disk, const juce::File& folder)
    {
        if (disk.mounted())
            return disk.makeReadOnly() ? juce::String() : disk.reason();
        folder.setReadOnly (true, true);
        return ScratchDisk::refusesNewFiles (folder) ? juce::String()
                                                     : "file modes do not stop this user, and " + disk.reason();
    }

    void changeProgramByMidi (int program)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
        juce::AudioBuffer<float> buffer (2, 64);
        processor.processBlock (buffer, midi);
        processor.loadPendingProgram();
        editor.lookForChanges();
    }

    void dragGrabMidi()
    {
        mouse.press (grabX, grabY);
        mouse.drag (grabX, grabY + 10);
        mouse.release();
    }

    // A held note for a quarter of a second: finite, and loud enough to hear.
    void expectItPlays()
    {
        processor.prepareToPlay (48000.0, 512);
        juce::MidiBuffer noteOn;
        noteOn.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), 0);
        double sumOfSquares = 0.0;
        int samples = 0;
        for (int block = 0; block < 24; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi = block == 0 ? noteOn : juce::MidiBuffer();
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                {
                    const float x = buffer.getSample (c, i);
                    ASSERT_TRUE (std::isfinite (x));
                    sumOfSquares += double (x) * x;
                    ++samples;
                }
        }
        EXPECT_GT (std::sqrt (sumOfSquares / samples), 0.01);
    }

    // The editor follows the mouse and paints.
    void expectTheEditorWorks()
    {
        mouse.press (freqFaderX, freqFaderY);
        mouse.drag (freqFaderX, 169);
        mouse.release();
        EXPECT_FLOAT_EQ (value ("vcf_freq"), 10.0f);
        EXPECT_EQ (editor.lcd().text(), "FREQ  10.0");
        juce::Image image (juce::Image::RGB, kr417::editorWidth, kr417::editorHeight, true);
        juce::Graphics g (image);
        editor.paint (g);
    }

    // A new instance, as a host makes when it opens a project, starts with the default preset.
    static void expectANewInstanceStartsWithTheDefaultSound()
    {
        KR417Processor fresh;
        const auto preset = FactoryArchive::readPreset (PresetLibrary::defaultPresetFileName);
        ASSERT_NE (preset, nullptr);
        for (const auto* param : preset->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            EXPECT_NEAR (fresh.parameterTree().getRawParameterValue (id)->load(), param->getDoubleAttribute ("value"), 1.0e-5)
                << id;
        }
    }

    float value (const char* id) const { return processor.parameterTree().getRawParameterValue (id)->load(); }

    TemporaryHome home;
    ScratchDisk documents { home.folder.getChildFile ("Documents") };
    ScratchDisk temporary { home.folder.getChildFile ("tmp") };
    ScopedTemporaryFolder temporaryVariable;
    KR417Processor processor; // installs the factory presets onto the documents disk
    RecordingEditor editor { processor };
    Mouse mouse { editor };
};

constexpr auto dragged = "DRAG MIDI OUT"; // the drag went ahead; any other line: no drag

struct BadInputCase
{
    const char* name;
    // Makes the bad condition; returns why it cannot be had here (the test then skips), or nothing.
    juce::String (*arrange) (BadUserInput& test);
    // The LCD line after each user action: the next-preset arrow, a MIDI program change to 0,
    // saving the sound as the new "Mine" and over the existing "303 Driver", GRAB MIDI.
    const char* arrow;
    const char* programChange;
    const char* saveNew;
    const char* saveOver;
    const char* drag;
    // Files below the test's home that the saves write (each then holds the sound).
    std::vector<const char*> written;
};

// The bad conditions.
namespace Arrange
{
juce::String presetFolderIsAFile (BadUserInput& test)
{
    test.presetFolder().deleteRecursively();
    return test.presetFolder().replaceWithText ("a file where the folder was") ? juce::String() : "no file made";
}

juce::String presetFolderIsReadOnly (BadUserInput& test)
{
    return BadUserInput::makeReadOnly (test.documents, test.presetFolder());
}

juce::String presetFolderDeleted (BadUserInput& test)
{
    return test.presetFolder().deleteRecursively() ? juce::String() : "not deleted";
}

// Deleted while the instrument runs and a program change finds nothing; then the user
// puts a folder back with presets of their own.
juce::String presetFolderDeletedThenRecreated (BadUserInput& test)
{
    const auto kept = test.preset ("303 Driver").loadFileAsString();
    test.presetFolder().deleteRecursively();
    test.changeProgramByMidi (3);
    if (test.editor.lcd().text().startsWith ("PC"))
        return "a program loaded from a deleted folder";
    test.presetFolder().createDirectory();
    test.preset ("Back").replaceWithText (kept);
    test.preset ("303 Driver").replaceWithText (kept);
    return {};
}

// With an earlier drag's file still there, which must stay as it is.
juce::String temporaryFolderIsReadOnly (BadUserInput& test)
{
    test.temporary.folder.getChildFile ("kr417_pattern.mid").replaceWithText ("an earlier drag");
    return BadUserInput::makeReadOnly (test.temporary, test.temporary.folder);
}

// Both disks full: 4 KiB left beside the presets (a preset is about 5 KB), nothing left
// in the temporary folder.
juce::String diskFull (BadUserInput& test)
{
    test.temporary.folder.getChildFile ("kr417_pattern.mid").replaceWithText ("an earlier drag");
    if (! test.documents.mounted() || ! test.temporary.mounted())
        return (test.documents.mounted() ? test.temporary.reason() : test.documents.reason())
             + "; the injected write failures of FileSafety and BrowserFixture stand in";
    if (! test.documents.fill (4096) || ! test.temporary.fill (0))
        return test.documents.reason() + " " + test.temporary.reason();
    return {};
}
} // namespace Arrange

constexpr auto savedMine = "Documents/KR-417 Presets/Mine.kr417preset";
constexpr auto savedDriver = "Documents/KR-417 Presets/303 Driver.kr417preset";

const BadInputCase badInputCases[] {
    // name, arrange, arrow, program change, save new, save over, drag, files written
    { "PresetFolderIsAFile", Arrange::presetFolderIsAFile, "NO PRESETS SAVED", "", "SAVE FAILED", "SAVE FAILED",
      dragged, {} },
    { "PresetFolderIsReadOnly", Arrange::presetFolderIsReadOnly, "LOADED  BASSBINCH GRIT", "PC  101 VIBES",
      "SAVE FAILED", "SAVE FAILED", dragged, {} },
    { "PresetFolderDeleted", Arrange::presetFolderDeleted, "NO PRESETS SAVED", "", "SAVED  MINE", "SAVED  303 DRIVER",
      dragged, { savedMine, savedDriver } },
    { "PresetFolderDeletedThenRecreated", Arrange::presetFolderDeletedThenRecreated, "LOADED  303 DRIVER",
      "PC  303 DRIVER", "SAVED  MINE", "SAVED  303 DRIVER", dragged, { savedMine, savedDriver } },
    { "TemporaryFolderIsReadOnly", Arrange::temporaryFolderIsReadOnly, "LOADED  BASSBINCH GRIT", "PC  101 VIBES",
      "SAVED  MINE", "SAVED  303 DRIVER", "MIDI EXPORT FAILED", { savedMine, savedDriver } },
    { "DiskFull", Arrange::diskFull, "LOADED  BASSBINCH GRIT", "PC  101 VIBES", "SAVE FAILED", "SAVE FAILED",
      "MIDI EXPORT FAILED", {} },
};

void PrintTo (const BadInputCase& c, std::ostream* out) { *out << c.name; }

class BadUserInputCase : public BadUserInput, public ::testing::WithParamInterface<BadInputCase>
{
};
} // namespace

// Each bad condition, then what a user does: the arrows, a program change, two saves, a drag.
// The instrument keeps playing and working, shows what happened, keeps the sound and patterns
// through every failure, and changes no file it was not asked to write.
TEST_P (BadUserInputCase, KeepsWorkingLosesNothingAndSaysWhatHappened)
{
    const auto& c = GetParam();
    if (const auto why = c.arrange (*this); why.isNotEmpty())
        GTEST_SKIP() << why;
    const auto before = filesBelow (home.folder);

    mouse.click (nextX, nextY);
    EXPECT_EQ (editor.lcd().text(), juce::String (c.arrow));

    const auto shownBefore = editor.lcd().text();
    changeProgramByMidi (0);
    EXPECT_EQ (editor.lcd().text(), *c.programChange != 0 ? juce::String (c.programChange) : shownBefore);

    const auto sound = processor.createStateXml();
    EXPECT_EQ (editor.presetCommands().browser().saveCurrentStateAs (preset ("Mine")), juce::String (c.saveNew));
    EXPECT_EQ (editor.presetCommands().browser().saveCurrentStateAs (preset ("303 Driver")), juce::String (c.saveOver));

    dragGrabMidi();
    EXPECT_EQ (editor.lcd().text(), juce::String (c.drag));
    const auto dragFile = kr417::patternMidiDragFile();
    const bool dragWanted = juce::String (c.drag) == dragged;
    ASSERT_EQ (editor.drags.size(), dragWanted ? 1u : 0u);
    if (dragWanted)
    {
        EXPECT_EQ (editor.drags[0].getFullPathName(), dragFile.getFullPathName());
        juce::MemoryBlock written;
        EXPECT_TRUE (dragFile.loadFileAsData (written));
        EXPECT_EQ (written, kr417::patternMidiBytes (processor.currentPatternNotes()));
    }

    // Nothing lost: neither a failed save nor a drag touches the sound or the patterns.
    EXPECT_TRUE (processor.createStateXml()->isEquivalentTo (sound.get(), false));

    // Nothing changed that was not asked for, and no temporary file left anywhere.
    auto after = filesBelow (home.folder);
    auto unchanged = before;
    for (const auto* name : c.written)
    {
        const auto saved = PresetText::read (home.folder.getChildFile (name));
        EXPECT_TRUE (saved != nullptr && saved->isEquivalentTo (sound.get(), false)) << name;
        after.erase (name);
        unchanged.erase (name);
    }
    if (dragWanted)
    {
        after.erase (dragFile.getRelativePathFrom (home.folder).toStdString());
        unchanged.erase (dragFile.getRelativePathFrom (home.folder).toStdString());
    }
    EXPECT_EQ (after, unchanged);

    expectItPlays();
    expectTheEditorWorks();
    expectANewInstanceStartsWithTheDefaultSound();
}

INSTANTIATE_TEST_SUITE_P (BadUserInput, BadUserInputCase, ::testing::ValuesIn (badInputCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// A choice from a menu listed before the folder was deleted finds no file, and says so.
TEST_F (BadUserInput, AMenuChoiceFromAFolderDeletedSinceSaysSo)
{
    const auto menu = editor.presetCommands().browser().buildMenu();
    ASSERT_TRUE (presetFolder().deleteRecursively());
    const auto sound = processor.createStateXml();

    editor.presetMenuChosen (menu, PresetBrowser::firstPresetItemId + 6);

    EXPECT_EQ (editor.lcd().text(), "PRESET NOT FOUND");
    EXPECT_EQ (editor.presetCommands().presetName(), "303 Subtle Acc");
    EXPECT_TRUE (processor.createStateXml()->isEquivalentTo (sound.get(), false));
    EXPECT_FALSE (presetFolder().exists());
}

// A first start on a disk with room for two presets: the files that are there are whole, no
// temporary file is left, and the instrument starts with its default sound all the same.
TEST_F (BadUserInput, AFirstStartOnAFullDiskLeavesOnlyWholePresets)
{
    if (! documents.mounted())
        GTEST_SKIP() << documents.reason();
    ASSERT_TRUE (presetFolder().deleteRecursively());
    ASSERT_TRUE (documents.fill (5 * 4096)) << documents.reason();

    expectANewInstanceStartsWithTheDefaultSound();

    const auto files = presetFolder().findChildFiles (juce::File::findFiles, false, "*");
    EXPECT_GT (files.size(), 0);
    EXPECT_LT (files.size(), FactoryArchive::presetNames().size());
    for (const auto& file : files)
    {
        const auto factory = FactoryArchive::readPreset (file.getFileName());
        ASSERT_NE (factory, nullptr) << file.getFileName();
        const auto unpacked = PresetText::read (file);
        EXPECT_TRUE (unpacked != nullptr && unpacked->isEquivalentTo (factory.get(), false)) << file.getFileName();
    }
}

// TMPDIR that names no folder: the drag goes through the system's own temporary folder, as the
// C library's temporary files do; an empty TMPDIR never puts the file in the root folder. One
// test for the three, so no other test process shares the system folder's file with it.
TEST_F (BadUserInput, ATemporaryFolderThatIsNoFolderFallsBackToTheSystems)
{
    const juce::File systemDragFile ("/tmp/kr417-" + juce::String (static_cast<juce::int64> (::geteuid()))
                                     + "/kr417_pattern.mid");
    const juce::File rootDragFile ("/kr417_pattern.mid");
    const bool systemFileExisted = systemDragFile.exists(), rootFileExisted = rootDragFile.exists();
    const auto aFile = home.folder.getChildFile ("a file");
    ASSERT_TRUE (aFile.replaceWithText ("not a folder"));

    for (const auto& value : { home.folder.getChildFile ("no such folder").getFullPathName(), aFile.getFullPathName(),
                               juce::String() })
    {
        SCOPED_TRACE ("TMPDIR=" + value.quoted());
        temporaryVariable.set (value);
        editor.drags.clear();
        dragGrabMidi();
        EXPECT_EQ (editor.lcd().text(), "DRAG MIDI OUT");
        ASSERT_LE (editor.drags.size(), 1u);
        EXPECT_EQ (editor.drags.size(), 1u);
        if (! editor.drags.empty())
        {
            EXPECT_EQ (editor.drags[0].getFullPathName(), systemDragFile.getFullPathName());
        }
        juce::MemoryBlock written;
        EXPECT_TRUE (systemDragFile.loadFileAsData (written));
        EXPECT_EQ (written, kr417::patternMidiBytes (processor.currentPatternNotes()));
        if (! rootFileExisted)
        {
            EXPECT_FALSE (rootDragFile.exists()) << "the drag file went to the root folder";
        }
        EXPECT_EQ (aFile.loadFileAsString(), "not a folder");
    }
    if (! systemFileExisted)
        systemDragFile.deleteFile();
    if (! rootFileExisted)
        rootDragFile.deleteFile();
}
