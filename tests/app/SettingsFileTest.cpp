/*
 * Tests SettingsFile, which reads and writes the standalone application's properties file. Files
 * it cannot or should not parse (a fifo, a folder, very deep or very large XML, the compressed
 * form, a wrong root, text that is not XML) give no keys and exactly one "Settings not read"
 * report, and they are left untouched. A saved sound with a hostile size, or a deep device setup,
 * drops only that one key. A read-only file or a full disk gives one "Settings not saved" report
 * however many saves fail. Each test works in its own Scratch folder, catches reports with
 * Problems, and compares fingerprints before and after.
 */
#include "app/SettingsFile.h"
#include "support/ScratchDisk.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

// The standalone application's settings file, read before the framework sees any of it.
namespace
{
// A fresh folder for one test, removed with everything in it when the test ends.
struct Scratch
{
    Scratch() { folder.createDirectory(); }
    ~Scratch() { folder.deleteRecursively(); }
    // The temporary file's name is only used as a folder path; the constructor body creates it. It
    // is declared before file, so file can be built from it.
    const juce::File folder { juce::File::createTempFile ("settings-file") };
    const juce::File file = folder.getChildFile ("KR-417 Squelchforge.settings");
};

// Collects only the titles of reports, so tests can compare the whole list and see that a problem
// was reported exactly once.
struct Problems
{
    SettingsFile::Reporter reporter()
    {
        // Captures this, so the Problems object must outlive the SettingsFile it is given to; the
        // tests keep it in an outer scope for that reason.
        return [this] (const juce::String& title, const juce::String&) { titles.add (title); };
    }
    juce::StringArray titles;
};

// Depth 3 gives "<a><a><a></a></a></a>": elements nested depth levels deep, with no text.
juce::String nested (int depth) { return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth); }

juce::String settingsText (const juce::String& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + values + "</PROPERTIES>\n";
}

// Combines the file mode, which covers type and permissions, with the bytes, so any change of
// kind, permission or content shows. Data is read only for a regular file, which keeps a fifo from
// blocking and a folder from being read. If stat fails, the mode stays 0.
juce::String fingerprint (const juce::File& file)
{
    struct stat info {};
    ::stat (file.getFullPathName().toRawUTF8(), &info);
    juce::MemoryBlock data;
    if (S_ISREG (info.st_mode))
        file.loadFileAsData (data);
    return juce::String (static_cast<int> (info.st_mode)) + " " + data.toBase64Encoding();
}

struct UnreadableCase
{
    const char* name;
    std::function<void (const juce::File&)> make;
};

void PrintTo (const UnreadableCase& c, std::ostream* out) { *out << c.name; }

// Inside a VALUE, nested (30000) is raw markup, so the file itself is 30,000 levels deep. The
// large case is 40,000 lines of 35 bytes, about 1.4 MB, all with the same key.
const UnreadableCase unreadableFiles[] {
    { "Fifo", [] (const juce::File& f) { ::mkfifo (f.getFullPathName().toRawUTF8(), 0644); } },
    { "Folder", [] (const juce::File& f) { f.createDirectory(); } },
    { "Nested30000Deep", [] (const juce::File& f) { f.replaceWithText (settingsText ("<VALUE name=\"x\">" + nested (30000) + "</VALUE>")); } },
    { "LargerThanAnySettings", [] (const juce::File& f)
      { f.replaceWithText (settingsText (juce::String::repeatedString ("<VALUE name=\"k\" val=\"0123456789\"/>\n", 40000))); } },
    { "CompressedForm", [] (const juce::File& f)
      {
          juce::MemoryOutputStream out;
          out.writeInt (static_cast<int> (juce::ByteOrder::makeInt ('C', 'P', 'R', 'P')));
          {
              // Writing in an inner scope lets the gzip stream finish into out before its bytes
              // are copied to the file. The stream holds 8 × 1 MiB of 'A', so a small file
              // inflates to 8,388,608 bytes.
              juce::GZIPCompressorOutputStream zipped (out, 9);
              zipped.writeInt (1);
              for (int i = 0; i < 8; ++i)
                  zipped.writeRepeatedByte ('A', 1 << 20);
          }
          f.replaceWithData (out.getData(), out.getDataSize());
      } },
    { "NotSettings", [] (const juce::File& f) { f.replaceWithText ("<PARAMS/>"); } },
    { "NotXml", [] (const juce::File& f) { f.replaceWithText ("windowX=10"); } },
};

class UnreadableSettings : public ::testing::TestWithParam<UnreadableCase>
{
};
} // namespace

// Each of these aborted, crashed, hung or took minutes at the application's start.
TEST_P (UnreadableSettings, AreKeptAsTheyAreAndSaidOnce)
{
    Scratch scratch;
    GetParam().make (scratch.file);
    const auto before = fingerprint (scratch.file);
    Problems problems;
    {
        SettingsFile settings (scratch.file, problems.reporter());
        EXPECT_TRUE (settings.getAllProperties().getAllKeys().isEmpty());
        settings.setValue ("windowX", 10);
        // Saving is refused, so the file read as unreadable is never overwritten with the new
        // windowX.
        EXPECT_FALSE (settings.saveIfNeeded());
    }
    EXPECT_EQ (problems.titles, juce::StringArray ("Settings not read"));
    EXPECT_EQ (fingerprint (scratch.file), before);
}

INSTANTIATE_TEST_SUITE_P (SettingsFile, UnreadableSettings, ::testing::ValuesIn (unreadableFiles),
                          [] (const auto& c) { return std::string (c.param.name); });

// The framework sizes a memory block from the number before the dot: these aborted every start.
TEST (SettingsFile, ASavedSoundWithAHostileSizeIsLeftOut)
{
    // Covers negative sizes, sizes past the 32-bit range, a leading sign, a space before the dot,
    // 1048577, and no dot at all. Only filterState is dropped, windowX survives, and nothing is
    // reported.
    for (const char* state : { "-1.VMjLgTpD", "3000000000.x", "-2147483648.x", "99999999999999999999.x", "+5.AAAA",
                               "5 .AAAA", "1048577.AAAA", "AAAA" })
    {
        Scratch scratch;
        scratch.file.replaceWithText (settingsText ("<VALUE name=\"filterState\" val=\"" + juce::String (state)
                                                    + "\"/>\n<VALUE name=\"windowX\" val=\"42\"/>\n"));
        Problems problems;
        SettingsFile settings (scratch.file, problems.reporter());
        EXPECT_FALSE (settings.containsKey ("filterState")) << state;
        EXPECT_EQ (settings.getIntValue ("windowX"), 42) << state;
        EXPECT_TRUE (problems.titles.isEmpty()) << state;
    }
    Scratch scratch;
    scratch.file.replaceWithText (settingsText ("<VALUE name=\"filterState\" val=\"3.AAAA\"/>\n"));
    // A null reporter is accepted. A plain size such as 3 is kept as written.
    SettingsFile settings (scratch.file, nullptr);
    EXPECT_EQ (settings.getValue ("filterState"), "3.AAAA");
}

// The framework parses the device setup with its recursive parser: deep text in the value
// crashed the start even though the file itself is shallow (30,000 levels; a file that large is
// refused as a whole, so this one stays below the size limit).
TEST (SettingsFile, ADeepDeviceSetupIsLeftOut)
{
    Scratch scratch;
    juce::XmlElement document ("PROPERTIES");
    auto* deep = document.createNewChildElement ("VALUE");
    deep->setAttribute ("name", "audioSetup");
    // Set as an attribute, the 3000-deep markup is stored as escaped text, so the file stays two
    // levels deep and only parsing the value would go deep.
    deep->setAttribute ("val", nested (3000));
    auto* shallow = document.createNewChildElement ("VALUE");
    shallow->setAttribute ("name", "other");
    shallow->setAttribute ("val", "<DEVICESETUP deviceType=\"ALSA\"/>");
    scratch.file.replaceWithText (document.toString());

    SettingsFile settings (scratch.file, nullptr);
    EXPECT_FALSE (settings.containsKey ("audioSetup"));
    // Dropping the deep value leaves its sibling's device setup readable as XML.
    ASSERT_NE (settings.getXmlValue ("other"), nullptr);
}

// A user may pin a start-up sound by making the file read-only: it stays, and is said at start.
TEST (SettingsFile, AReadOnlyFileIsReadKeptAndSaidOnce)
{
    Scratch scratch;
    scratch.file.replaceWithText (settingsText ("<VALUE name=\"filterState\" val=\"3.AAAA\"/>\n"));
    ::chmod (scratch.file.getFullPathName().toRawUTF8(), 0444);
    const auto before = fingerprint (scratch.file);
    Problems problems;
    {
        SettingsFile settings (scratch.file, problems.reporter());
        EXPECT_EQ (settings.getValue ("filterState"), "3.AAAA");
        settings.setValue ("filterState", "4.AAAAAA");
        // Both saves fail, but the single report expected below shows the second failure is not
        // reported again.
        EXPECT_FALSE (settings.saveIfNeeded());
        EXPECT_FALSE (settings.saveIfNeeded());
    }
    EXPECT_EQ (problems.titles, juce::StringArray ("Settings not saved"));
    EXPECT_EQ (fingerprint (scratch.file), before);
}

TEST (SettingsFile, AFullDiskKeepsTheOldFileAndIsSaidOnce)
{
    Scratch scratch;
    // A 64 KiB disk of its own, so filling it does not touch the real disk; the test is skipped
    // where it cannot be mounted.
    ScratchDisk disk (scratch.folder.getChildFile ("disk"), 64 * 1024);
    if (! disk.mounted())
        GTEST_SKIP() << disk.reason();
    const auto file = disk.folder.getChildFile ("KR-417 Squelchforge.settings");
    file.replaceWithText (settingsText ("<VALUE name=\"filterState\" val=\"3.AAAA\"/>\n"));
    ASSERT_TRUE (disk.fill (0)) << disk.reason();
    const auto before = fingerprint (file);
    Problems problems;
    {
        SettingsFile settings (file, problems.reporter());
        // Reading from a full disk is no problem to report.
        EXPECT_TRUE (problems.titles.isEmpty());
        // 20,000 zero bytes become 26,668 base64 characters, far more than the full disk can take.
        settings.setValue ("filterState", juce::MemoryBlock (20000, true).toBase64Encoding());
        EXPECT_FALSE (settings.saveIfNeeded());
        settings.setValue ("windowX", 5);
        EXPECT_FALSE (settings.saveIfNeeded());
    }
    EXPECT_EQ (problems.titles, juce::StringArray ("Settings not saved"));
    EXPECT_EQ (fingerprint (file), before);
}

// Files written by the framework's settings class before read as before, and the other way round.
TEST (SettingsFile, ReadsAndWritesTheFrameworksForm)
{
    Scratch scratch;
    juce::PropertiesFile::Options options;
    // A negative delay turns off the framework's timed saving, so only the explicit save() writes.
    options.millisecondsBeforeSaving = -1;
    const auto setup = "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"a &amp; b\"/>";
    {
        juce::PropertiesFile framework (scratch.file, options);
        framework.setValue ("audioSetup", juce::parseXML (setup).get());
        framework.setValue ("filterState", "3.AAAA");
        // The ampersand in the setup and the angle brackets in this path check that escaping
        // survives the trip both ways.
        framework.setValue ("lastStateFile", "/home/x/my <state>.bin");
        ASSERT_TRUE (framework.save());
    }
    {
        SettingsFile settings (scratch.file, nullptr);
        EXPECT_EQ (settings.getValue ("filterState"), "3.AAAA");
        EXPECT_EQ (settings.getValue ("lastStateFile"), "/home/x/my <state>.bin");
        auto xml = settings.getXmlValue ("audioSetup");
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("audioOutputDeviceName"), "a & b");
        settings.setValue ("sequencerTempo", 125.0);
        ASSERT_TRUE (settings.saveIfNeeded());
    }
    juce::PropertiesFile framework (scratch.file, options);
    EXPECT_EQ (framework.getValue ("filterState"), "3.AAAA");
    EXPECT_EQ (framework.getValue ("lastStateFile"), "/home/x/my <state>.bin");
    EXPECT_EQ (framework.getDoubleValue ("sequencerTempo"), 125.0);
    auto xml = framework.getXmlValue ("audioSetup");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("audioOutputDeviceName"), "a & b");
}
