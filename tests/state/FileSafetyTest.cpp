/*
 * Tests three guards on preset files. XmlShape::walk judges XML text against nesting and size
 * limits before it is parsed. BoundedInput reads only regular files up to maximumFileBytes.
 * CheckedFileWriter replaces a file so that a failure leaves the old one and no leftovers behind.
 * Failures are brought about by passing writeFile a function that takes the place of write(2), and
 * Scratch gives each test an empty folder whose listing shows anything left behind.
 */
#include "state/BoundedInput.h"
#include "state/CheckedFileWriter.h"
#include "state/XmlShape.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// The one place that bounds what is read and checks what is written.
namespace
{
// Built in one allocation: this table is made when every test process of the suite starts.
juce::String nested (int depth)
{
    // nested (3) gives "<a><a><a></a></a></a>", three levels deep.
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}

struct NestingCase
{
    const char* name;
    juce::String text;
    // Whether XmlShape::walk must return withinLimits for the text.
    bool accepted;
};

// Depth 3 is the limit in this table: the walk must agree with the parser on where elements
// begin and end, whatever hides a '<' or a '>'.
const NestingCase nestingCases[] {
    { "SelfClosingRoot", "<PARAMS/>", true },
    { "StateShape", "<?xml version=\"1.0\"?>\r\n\r\n<PARAMS banks=\"AB+/\">\r\n  <PARAM id=\"x\" value=\"1.0\"/>\r\n</PARAMS>\r\n", true },
    { "AtTheLimit", nested (3), true },
    { "OneBeyondTheLimit", nested (4), false },
    { "FiftyThousandDeep", nested (50000), false },
    { "CommentsAndInstructionsAround", "<!-- c --><?pi x?><a><!-- <b><b><b><b> --><?pi <b><b><b>?></a>", true },
    { "CdataHidesTags", "<a><![CDATA[<b><b><b><b>]]></a>", true },
    { "QuotesHideTags", "<a x=\"<b><b>\" y='/>'><b><c/></b></a>", true },
    { "SlashInsideAQuoteDoesNotClose", "<a><b x=\"/>\"><c x='/>'><d/></c></b></a>", true },
    { "QuotedClosersDoNotHideDepth", "<a><b x=\"/>\"><c x='/>'><d></d></c></b></a>", false },
    { "ClosingTagSkipsToItsEnd", "<a><b></b junk></a>", true },
    { "NamedAndNumberedReferences", "<a x=\"&amp;&lt;&#60;&#x3c;\">&gt;&quot;&apos;</a>", true },
    { "DocumentType", "<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;</a>", false },
    { "UnknownEntity", "<a>&deep;</a>", false },
    { "ReferenceWithoutSemicolon", "<a>&amp</a>", false },
    { "UnquotedAttribute", "<a x=1></a>", false },
    { "AttributeWithoutValue", "<a x></a>", false },
    { "StrayQuoteInATag", "<a \"><b><b><b><b>", false },
    { "RootNeverCloses", "<a><b/>", false },
    { "CutInsideATag", "<a><b x=\"1", false },
    { "UnterminatedComment", "<a><!-- </a>", false },
    { "SpaceAfterTheBracket", "< a></a>", false },
    { "Empty", "", false },
    { "TextOnly", "just text", false },
    { "TrailingTextIgnored", "<a></a> anything <b><b><b><b>", true },
};

// Lets GoogleTest print a case by its name rather than by its bytes.
void PrintTo (const NestingCase& c, std::ostream* out) { *out << c.name; }

class Nesting : public ::testing::TestWithParam<NestingCase>
{
};

// A temporary folder for one test.
struct Scratch
{
    // createTempFile only picks an unused name; the folder is created here and removed with all
    // its contents when the test ends.
    Scratch() { folder.createDirectory(); }
    ~Scratch() { folder.deleteRecursively(); }

    std::vector<juce::String> names() const
    {
        std::vector<juce::String> result;
        // Symlinks are listed but not followed, so a link counts under its own name.
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            result.push_back (f.getFileName());
        // Sorted so that two listings compare equal whatever order the directory returns.
        std::sort (result.begin(), result.end());
        return result;
    }

    const juce::File folder { juce::File::createTempFile ("file-safety") };
};

// Failing system calls put in place of write(2).
ssize_t writesHalfThenDiskFull (int fd, const void* data, size_t size)
{
    static bool half = true;
    // The flag persists across calls and flips on each one. With 5000 bytes, the first call writes
    // 2500 and returns that count and the next fails with ENOSPC, so the writer meets a short
    // write followed by an error.
    half = ! half;
    if (! half)
        return ::write (fd, data, std::max<size_t> (size / 2, 1));
    errno = ENOSPC;
    return -1;
}

// Returns 0 without setting an error; the test expects failure, so writeFile must stop rather than
// call again forever.
ssize_t writesNothing (int, const void*, size_t) { return 0; }

ssize_t failsAtOnce (int, const void*, size_t)
{
    errno = EIO;
    return -1;
}
} // namespace

TEST_P (Nesting, TheWalkAgreesWithTheParser)
{
    // In SlashInsideAQuoteDoesNotClose, the self-closing <d/> under a, b and c passes. In
    // QuotedClosersDoNotHideDepth, the open <d></d> in the same place is refused, so only elements
    // left open count against the depth of 3.
    const auto verdict = XmlShape::walk (GetParam().text, { 3, 1000, 1 << 20 });
    EXPECT_EQ (verdict == XmlShape::Verdict::withinLimits, GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P (FileSafety, Nesting, ::testing::ValuesIn (nestingCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// What the walk accepts, the parser reads without an error.
TEST (FileSafety, AcceptedTextParsesCleanly)
{
    // Each accepted case must also parse, so the walk never passes text that the parser then fails
    // on.
    for (const auto& c : nestingCases)
        if (c.accepted)
        {
            SCOPED_TRACE (c.name);
            const auto element = BoundedInput::parseXml (c.text);
            ASSERT_NE (element, nullptr);
        }
}

TEST (FileSafety, TheSizeLimitIsExact)
{
    Scratch scratch;
    const auto file = scratch.folder.getChildFile ("preset");
    // 3 bytes of <a>, maximumFileBytes - 7 spaces and 4 bytes of </a> add up to exactly
    // maximumFileBytes.
    const auto body = "<a>" + juce::String::repeatedString (" ", static_cast<int> (BoundedInput::maximumFileBytes) - 7) + "</a>";
    ASSERT_TRUE (file.replaceWithText (body));
    ASSERT_EQ (file.getSize(), BoundedInput::maximumFileBytes);
    EXPECT_NE (BoundedInput::readXmlFile (file), nullptr);

    // One more byte puts the file over the limit, and both readers must refuse it.
    ASSERT_TRUE (file.appendText (" "));
    EXPECT_EQ (BoundedInput::readFile (file), std::nullopt);
    EXPECT_EQ (BoundedInput::readXmlFile (file), nullptr);
}

TEST (FileSafety, OnlyRegularFilesAreRead)
{
    Scratch scratch;
    const auto fifo = scratch.folder.getChildFile ("fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = scratch.folder.getChildFile ("link");
    // /dev/zero never reaches end of file, so following this link would read without end.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (link, true));
    const auto linkToFile = scratch.folder.getChildFile ("link-to-file");
    scratch.folder.getChildFile ("real").replaceWithText ("<a/>");
    ASSERT_TRUE (scratch.folder.getChildFile ("real").createSymbolicLink (linkToFile, true));

    // A FIFO, a link to a device, two devices, a folder and a missing path must all give nullopt.
    for (const auto& refused : { fifo, link, juce::File ("/dev/zero"), juce::File ("/dev/null"), scratch.folder,
                                 scratch.folder.getChildFile ("missing") })
        EXPECT_EQ (BoundedInput::readFile (refused), std::nullopt) << refused.getFullPathName();
    EXPECT_NE (BoundedInput::readXmlFile (linkToFile), nullptr) << "a link to a regular file is followed";
}

TEST (FileSafety, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    // Each function fails in its own way: a short write then a full disk, no progress, or an
    // immediate error.
    const CheckedFileWriter::WriteCall failures[] { writesHalfThenDiskFull, writesNothing, failsAtOnce };
    for (auto failure : failures)
    {
        Scratch scratch;
        const auto target = scratch.folder.getChildFile ("keep.kr417preset");
        ASSERT_TRUE (target.replaceWithText ("the old preset"));
        const auto before = scratch.names();
        // 5000 zero bytes, enough for the half-write case to split the data into a short write and
        // a failing one.
        const juce::MemoryBlock data (5000, true);

        const auto result = CheckedFileWriter::writeFile (target, data.getData(), data.getSize(), failure);

        EXPECT_TRUE (result.failed());
        // The message must name the file that was being written.
        EXPECT_TRUE (result.getErrorMessage().contains (target.getFullPathName())) << result.getErrorMessage();
        EXPECT_EQ (target.loadFileAsString(), "the old preset");
        // An unchanged listing shows that no temporary file was left beside the target.
        EXPECT_EQ (scratch.names(), before);
    }
}

TEST (FileSafety, ASuccessfulWriteReplacesTheFileWholeAndKeepsItsPermissions)
{
    Scratch scratch;
    const auto target = scratch.folder.getChildFile ("keep.kr417preset");
    ASSERT_TRUE (target.replaceWithText ("old"));
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0640), 0);

    const juce::String text ("a new preset");
    ASSERT_TRUE (CheckedFileWriter::writeFile (target, text.toRawUTF8(), text.getNumBytesAsUTF8()).wasOk());

    EXPECT_EQ (target.loadFileAsString(), text);
    struct stat info {};
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    // Masking with 07777 keeps the permission bits plus setuid, setgid and sticky, so 0640 must
    // survive the replacement exactly.
    EXPECT_EQ (info.st_mode & 07777, 0640u);
    // Only the target remains, so no temporary file is left beside it.
    EXPECT_EQ (scratch.names(), std::vector<juce::String> { "keep.kr417preset" });
}

TEST (FileSafety, DevicesAreWrittenInPlace)
{
    const juce::String text ("bytes");
    // /dev/null accepts any write, while a write to /dev/full fails with ENOSPC on Linux.
    EXPECT_TRUE (CheckedFileWriter::writeFile (juce::File ("/dev/null"), text.toRawUTF8(), text.getNumBytesAsUTF8()).wasOk());
    EXPECT_TRUE (CheckedFileWriter::writeFile (juce::File ("/dev/full"), text.toRawUTF8(), text.getNumBytesAsUTF8()).failed());
    for (const char* device : { "/dev/null", "/dev/full" })
    {
        struct stat info {};
        ASSERT_EQ (::stat (device, &info), 0);
        // Both must still be character devices afterwards, not regular files put in their place.
        EXPECT_TRUE (S_ISCHR (info.st_mode)) << device;
    }

    // A FIFO nobody reads is refused at once rather than waited on.
    Scratch scratch;
    const auto fifo = scratch.folder.getChildFile ("fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_TRUE (CheckedFileWriter::writeFile (fifo, text.toRawUTF8(), text.getNumBytesAsUTF8()).failed());
}

// Root may write anything, so the mode decides: a file its owner made read-only is refused
// rather than replaced (a rename would otherwise swap it for a writable one).
TEST (FileSafety, AReadOnlyFileIsRefusedAndKept)
{
    Scratch scratch;
    const auto target = scratch.folder.getChildFile ("kept.kr417preset");
    ASSERT_TRUE (target.replaceWithText ("the old preset"));
    // 0444 makes the file read-only for everyone, including its owner.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0444), 0);

    const juce::String text ("a new preset");
    const auto result = CheckedFileWriter::writeFile (target, text.toRawUTF8(), text.getNumBytesAsUTF8());

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("read-only")) << result.getErrorMessage();
    EXPECT_EQ (target.loadFileAsString(), "the old preset");
    struct stat info {};
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0444u);
    EXPECT_EQ (scratch.names(), std::vector<juce::String> { "kept.kr417preset" });
}

// Every name the file system takes can be written, every time: the temporary file beside the
// target has a short name of its own, whatever the target's name and length.
TEST (FileSafety, NamesUpToTheFileSystemsLimitAreWritten)
{
    Scratch scratch;
    const juce::String text ("a preset");
    // The lengths run from a single character up to 255, the usual longest file name on common
    // Linux file systems.
    for (const int length : { 1, 200, 233, 234, 240, 255 })
    {
        SCOPED_TRACE (length);
        const auto name = juce::String::repeatedString ("n", length - 1) + "x";
        const auto target = scratch.folder.getChildFile (name);
        // Eight writes in a row to the same target, so every write after the first replaces an
        // existing file.
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            const auto result = CheckedFileWriter::writeFile (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        }
        EXPECT_EQ (target.loadFileAsString(), text);
        // Exactly the target remains after all eight writes, with no temporary file.
        EXPECT_EQ (scratch.names(), std::vector<juce::String> { name });
        // Deleted so that the next length starts from an empty folder.
        target.deleteFile();
    }
}
