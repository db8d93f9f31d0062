/*
 * Tests that kr417-render, run as a separate program through ScratchFolder, refuses hostile input
 * files and writes its outputs without damaging what was there. Parameterised cases build FIFOs,
 * links to /dev/zero and deeply nested XML for --preset and --state, and expect exit status 2, a
 * one-line message and no output file. Other tests cap the file size to cut a save short, point
 * outputs at FIFOs and character devices, or interrupt a long render with a signal. They then
 * compare the folder listing and the target's bytes with what was there before. FifoReader,
 * startRender and waitForEnd let a test drain a pipe or hold the child's process id while the
 * program runs.
 */
#include "RenderRun.h"
#include "support/FileSizeLimit.h"
#include "support/ProcessorHarness.h"

#include "state/PresetText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using renderrun::ScratchFolder;

// What kr417-render reads from outside is refused cleanly, and what it writes either arrives
// whole or leaves the old file as it was.
namespace
{
// Builds a PARAMS element holding depth levels of nested <a> elements. Each level adds 7 bytes
// ("<a>" plus "</a>"), so a depth of 50000 gives about 350000 bytes of text that is only nesting.
juce::String nestedPreset (int depth)
{
    juce::MemoryOutputStream text;
    text << "<PARAMS>";
    for (int i = 0; i < depth; ++i)
        text << "<a>";
    for (int i = 0; i < depth; ++i)
        text << "</a>";
    text << "</PARAMS>";
    return text.toString();
}

// Lays the text out as "VC2!", a 32-bit little-endian count of the UTF-8 bytes plus one for the
// terminating zero, the text, then the zero byte. This is the layout
// juce::AudioProcessor::copyXmlToBinary writes. For "<x/>" the count is 5 and the blob is 13 bytes
// long.
juce::MemoryBlock stateBlobOf (const juce::String& text)
{
    juce::MemoryOutputStream blob;
    blob.write ("VC2!", 4);
    blob.writeInt (static_cast<int> (text.getNumBytesAsUTF8() + 1));
    blob << text;
    blob.writeByte (0);
    return blob.getMemoryBlock();
}

// One hostile case: name becomes the test name, option is the flag the file is passed to, and make
// creates the hostile file at the given path.
struct HostileInput
{
    const char* name;
    const char* option; // --preset or --state
    void (*make) (const juce::File& file);
};

// Each hostile kind is made once for --preset and once for --state. Opening a FIFO for reading
// waits for a writer that never comes, /dev/zero never reaches end of file, and 50000 levels of
// nesting test how deep a parser will go.
const HostileInput hostileInputs[] {
    { "PresetFifo", "--preset", [] (const juce::File& f) { ::mkfifo (f.getFullPathName().toRawUTF8(), 0600); } },
    { "StateFifo", "--state", [] (const juce::File& f) { ::mkfifo (f.getFullPathName().toRawUTF8(), 0600); } },
    { "PresetLinkToDevZero", "--preset", [] (const juce::File& f) { juce::File ("/dev/zero").createSymbolicLink (f, true); } },
    { "StateLinkToDevZero", "--state", [] (const juce::File& f) { juce::File ("/dev/zero").createSymbolicLink (f, true); } },
    { "PresetNestedDeep", "--preset", [] (const juce::File& f) { f.replaceWithText (nestedPreset (50000)); } },
    { "StateNestedDeep", "--state",
      [] (const juce::File& f)
      {
          const auto blob = stateBlobOf (nestedPreset (50000));
          f.replaceWithData (blob.getData(), blob.getSize());
      } },
};

// Google Test calls this to print a parameter in failure output, so only the case name is shown
// rather than the struct's raw bytes.
void PrintTo (const HostileInput& input, std::ostream* out) { *out << input.name; }

class HostileRenderInput : public ::testing::TestWithParam<HostileInput>
{
};

// A state or preset whose delay time and sync are "nan": the values count as missing.
juce::String presetWithNanDelay()
{
    // fx_on and del_mix are set so that the nan values sit in a sound where the delay effect is
    // switched on.
    ProcessorHarness h;
    h.set ("fx_on", 1.0f);
    h.set ("del_mix", 10.0f);
    auto state = h.processor.createStateXml();
    // Overwrites the value attribute of both parameters in the XML, after the processor has
    // produced a valid state, so only the text carries "nan".
    for (const auto* id : { "del_time", "fx_sync" })
        state->getChildByAttribute ("id", id)->setAttribute ("value", "nan");
    return PresetText::toText (*state);
}

// Uses lstat, not stat, so a symbolic link left in place of the FIFO does not count as a FIFO.
bool isFifo (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
}

// Reads everything written into a FIFO, on a thread of its own. A second name for the FIFO lets
// finish() wake the reader even when nobody wrote to it.
struct FifoReader
{
    // Members are initialised in declaration order, and thread is declared last. spare, linked and
    // received therefore exist before the reader thread starts and touches them.
    explicit FifoReader (const juce::File& fifo)
        : spare (fifo.getSiblingFile ("spare-name")),
          linked (::link (fifo.getFullPathName().toRawUTF8(), spare.getFullPathName().toRawUTF8()) == 0),
          thread ([this, path = fifo.getFullPathName()]
                  {
                      // Opening a FIFO for reading blocks until some process opens it for writing.
                      const int fd = ::open (path.toRawUTF8(), O_RDONLY);
                      char chunk[4096];
                      // Reads until the writer closes its end (read returns 0) or an error occurs.
                      // If the open failed, the loop never runs.
                      for (ssize_t n; fd >= 0 && (n = ::read (fd, chunk, sizeof (chunk))) > 0;)
                          received.append (chunk, static_cast<size_t> (n));
                      if (fd >= 0)
                          ::close (fd);
                  })
    {
    }

    // Opening the spare name for writing without blocking wakes a reader still waiting in open,
    // and closing it at once gives that reader end of file. If the reader has already gone, the
    // open fails for lack of a reader and is skipped. Because the spare is a hard link, this still
    // reaches the FIFO even if the original name was replaced. After join, received is complete
    // and no longer shared with the thread.
    juce::MemoryBlock finish()
    {
        if (const int fd = ::open (spare.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
            ::close (fd);
        thread.join();
        // Removes only the extra link name; the FIFO itself stays under its first name for the
        // test to inspect.
        spare.deleteFile();
        return received;
    }

    juce::File spare;
    // False when the hard link could not be made; finish could then not wake a reader stuck in
    // open, so the test asserts on it first.
    bool linked;
    // Written only by the reader thread; read only after finish has joined it.
    juce::MemoryBlock received;
    std::thread thread;
};

// Sorted names of every entry, folders included and links not followed, so two listings taken at
// different times compare equal however the directory orders them.
std::vector<juce::String> filesIn (const juce::File& folder)
{
    std::vector<juce::String> names;
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        names.push_back (file.getFileName());
    std::sort (names.begin(), names.end());
    return names;
}
} // namespace

// Each run renders only one bar. Besides exit status 2 and the tool's prefix on the message, no
// out.wav may appear.
TEST_P (HostileRenderInput, IsRefusedWithOneLineAndExitTwo)
{
    ScratchFolder scratch;
    const auto input = scratch / "input";
    GetParam().make (input);

    const auto result = scratch.render ({ GetParam().option, input.getFullPathName(), "--bars", "1", "-o", scratch.path ("out.wav") });

    EXPECT_EQ (result.exitCode, 2) << result.output;
    EXPECT_TRUE (result.output.startsWith ("kr417-render: ")) << result.output;
    EXPECT_FALSE ((scratch / "out.wav").exists());
}

// The name generator turns each case's name into the test name, for example
// HostileRenderInput/PresetFifo.
INSTANTIATE_TEST_SUITE_P (RenderFiles, HostileRenderInput, ::testing::ValuesIn (hostileInputs),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (RenderFiles, ANanDelayInAPresetOrStateRendersWithTheValuesLeftOut)
{
    ScratchFolder scratch;
    const auto preset = scratch / "nan.kr417preset";
    preset.replaceWithText (presetWithNanDelay());
    const auto state = scratch / "nan.state";
    const auto blob = stateBlobOf (presetWithNanDelay());
    state.replaceWithData (blob.getData(), blob.getSize());

    // The same nan sound is tried as a preset text file and as a binary state blob, and each is
    // saved again as a preset.
    for (const auto& [option, file] : { std::pair { "--preset", preset }, std::pair { "--state", state } })
    {
        const auto resaved = scratch / "resaved.kr417preset";
        const auto result = scratch.render ({ option, file.getFullPathName(), "--bars", "1", "--save-preset",
                                              resaved.getFullPathName(), "-o", scratch.path ("out.wav") });
        // A crash also reads as exit status 0 here: only the finished files show success.
        EXPECT_EQ (result.exitCode, 0) << option << ": " << result.output;
        EXPECT_TRUE ((scratch / "out.wav").existsAsFile()) << option << ": " << result.output;
        ASSERT_TRUE (resaved.existsAsFile()) << option << ": " << result.output;
        // The resaved preset may not contain "nan" in any case, so the missing values must be
        // written some other way.
        EXPECT_FALSE (resaved.loadFileAsString().containsIgnoreCase ("nan")) << option;
        // Both outputs are deleted so the next option's checks see only files it wrote itself.
        resaved.deleteFile();
        (scratch / "out.wav").deleteFile();
    }
}

// A save on a nearly full disk: the write is cut short at 4096 bytes. The old preset stays whole
// and the failure is reported.
TEST (RenderFiles, ASaveCutShortKeepsTheOldFileAndFails)
{
    ScratchFolder scratch;
    const auto keep = scratch / "keep.kr417preset";
    {
        // The harness lives only in this block; it builds the preset to keep and is gone before
        // any render runs.
        ProcessorHarness h;
        h.set ("volume", 3.0f);
        ASSERT_TRUE (PresetText::write (*h.processor.createStateXml(), keep));
    }
    juce::MemoryBlock before;
    keep.loadFileAsData (before);
    // The preset must be larger than the 4096-byte limit used below, or the save would not be cut
    // short at all.
    ASSERT_GT (before.getSize(), 4096u);
    const auto earlierWav = scratch / "earlier.wav";
    earlierWav.replaceWithText ("an earlier render");
    const auto earlierMidi = scratch / "earlier.mid";
    earlierMidi.replaceWithText ("an earlier export");
    // The listing is taken after all three targets exist. Each attempt must leave it unchanged, so
    // a stray temporary file or a deleted target shows up.
    const auto listing = filesIn (scratch.folder);

    struct Attempt
    {
        const char* option;
        juce::File target;
        rlim_t limit;
    };
    // 4096 bytes for the preset and WAV, 64 for the MIDI export. Each limit must lie below what
    // that option writes, or nothing is cut short.
    for (const auto& attempt : { Attempt { "--save-preset", keep, 4096 }, Attempt { "-o", earlierWav, 4096 },
                                 Attempt { "--export-midi", earlierMidi, 64 } })
    {
        SCOPED_TRACE (attempt.option);
        juce::MemoryBlock old;
        attempt.target.loadFileAsData (old);
        renderrun::Run result;
        {
            // The block limits nearlyFull to this one render. The test's own reads after it then
            // run without the limit.
            const FileSizeLimit nearlyFull (attempt.limit);
            result = scratch.render ({ "--preset", "303 Driver", "--bars", "1", attempt.option,
                                       attempt.target.getFullPathName() });
        }
        // Exit status 1 marks a failed write, apart from the status 2 the other tests expect for
        // refused input.
        EXPECT_EQ (result.exitCode, 1) << result.output;
        EXPECT_TRUE (result.output.contains (attempt.target.getFileName())) << result.output;
        juce::MemoryBlock now;
        attempt.target.loadFileAsData (now);
        EXPECT_EQ (now, old) << "the old file was changed";
        EXPECT_EQ (filesIn (scratch.folder), listing) << "a temporary file was left behind";
    }
}

// A FIFO or a character device is written in place, never replaced by a regular file.
TEST (RenderFiles, AFifoTargetIsWrittenInPlace)
{
    // Each option gets a fresh FIFO at the same path. It is deleted at the end of every pass, so
    // mkfifo never meets an existing name.
    ScratchFolder scratch;
    for (const auto* option : { "--save-preset", "--export-midi", "-o" })
    {
        SCOPED_TRACE (option);
        const auto fifo = scratch / "pipe";
        ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
        // The reader starts before the render, so the program's open for writing finds a reader
        // and does not wait forever.
        FifoReader reader (fifo);
        ASSERT_TRUE (reader.linked);
        const auto result = scratch.render ({ "--preset", "303 Driver", "--bars", "1", option, fifo.getFullPathName() });
        const auto received = reader.finish();

        EXPECT_EQ (result.exitCode, 0) << result.output;
        EXPECT_TRUE (isFifo (fifo)) << "the FIFO was replaced";
        // Checks only that a real amount of data came through the pipe, more than 40 bytes.
        EXPECT_GT (received.getSize(), 40u);
        fifo.deleteFile();

        if (juce::String (option) == "-o")
        {
            // The header cannot be revisited in a pipe: it must be right from the start.
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatReader> wavReader (
                wav.createReaderFor (new juce::MemoryInputStream (received, false), true));
            ASSERT_NE (wavReader, nullptr);
            // 96000 samples at 48000 Hz is 2 s, which at 120 bpm (0.5 s per beat) is one bar of
            // four beats.
            EXPECT_EQ (wavReader->lengthInSamples, 96000) << "one bar at 120 bpm and 48 kHz";
            // The RIFF size at byte offset 4 counts everything after the "RIFF" tag and the size
            // field, so it must equal the stream length minus 8.
            EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (received.getData()) + 4),
                       received.getSize() - 8) << "the RIFF size";
        }
    }
}

// A character device, wherever its node lies, is written to and stays a device: as root, a
// replaced /dev/null would break the whole system.
TEST (RenderFiles, CharacterDevicesAreWrittenInPlace)
{
    ScratchFolder scratch;
    const auto copyOfNull = scratch / "null-copy";
    // Tries to make a second node with /dev/null's device number inside the scratch folder. This
    // only succeeds with privilege, so madeCopy records whether it worked.
    const bool madeCopy = ::mknod (copyOfNull.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)) == 0;

    for (const auto* option : { "-o", "--save-preset", "--export-midi", "--snapshot" })
        for (const auto& device : { juce::File ("/dev/null"), copyOfNull })
        {
            // Without the copy, only /dev/null itself is tried for each option.
            if (device == copyOfNull && ! madeCopy)
                continue;
            SCOPED_TRACE (juce::String (option) + " " + device.getFullPathName());
            // No preset is given, so the render uses the program's start-up sound.
            const auto result = scratch.render ({ "--bars", "1", option, device.getFullPathName() });
            EXPECT_EQ (result.exitCode, 0) << result.output;
            struct stat info {};
            // lstat, so a symbolic link or regular file put in the node's place fails the check
            // rather than being followed.
            ASSERT_EQ (::lstat (device.getFullPathName().toRawUTF8(), &info), 0);
            EXPECT_TRUE (S_ISCHR (info.st_mode)) << "the device node was replaced";
            // Besides still being a character device, the node must keep its device number, so a
            // different device put in its place also fails.
            EXPECT_EQ (info.st_rdev, makedev (1, 3));
        }
    // The skip comes after all the /dev/null runs, so their results still count.
    if (! madeCopy)
        GTEST_SKIP() << "mknod needs root: only /dev/null itself was tried";
}

namespace
{
// kr417-render started directly, so that the test holds its process id; its output is dropped.
pid_t startRender (const ScratchFolder& scratch, const juce::StringArray& arguments)
{
    // /usr/bin/env sets HOME to the scratch folder's home before running the program, so the run
    // sees no real home folder.
    juce::StringArray command { "/usr/bin/env", "HOME=" + scratch.home.getFullPathName(), KR417_RENDER_PATH };
    command.addArray (arguments);
    // The std::string copies outlive posix_spawn, which needs writable char* arguments ending in a
    // null pointer.
    std::vector<std::string> text;
    for (const auto& argument : command)
        text.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& argument : text)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Standard output and error of the long render go to /dev/null, so nothing needs to drain them
    // while the test waits.
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // A test run in the background inherits an ignored SIGINT, which the program rightly keeps
    // ignoring: give it the default actions and no blocked signals, as a terminal would.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t defaults, none;
    sigemptyset (&defaults);
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP, SIGPIPE })
        sigaddset (&defaults, signalNumber);
    sigemptyset (&none);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    posix_spawnattr_setsigmask (&attributes, &none);
    // Without these flags, posix_spawn ignores the default-signal set and the mask set above.
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, and the child gets the test's
    // environment through environ.
    const int failed = posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    // -1 on failure; the caller asserts a positive pid.
    return failed == 0 ? pid : -1;
}

// The child's wait status once it has ended; killed outright when it outlives the limit.
std::optional<int> waitForEnd (pid_t pid, int limitMs)
{
    // Polls without blocking every 10 ms. With a limit of 30000 ms that is at most 3000 polls
    // before the child is killed.
    for (int waited = 0; waited < limitMs; waited += 10)
    {
        int status = 0;
        if (::waitpid (pid, &status, WNOHANG) == pid)
            return status;
        juce::Thread::sleep (10);
    }
    ::kill (pid, SIGKILL);
    ::waitpid (pid, nullptr, 0);
    // The child has been killed and reaped, so no zombie is left. nullopt tells the caller the
    // limit ran out.
    return std::nullopt;
}

// The first hidden file in the folder that has grown past a size, waiting for it up to a limit.
juce::File waitForTemporaryFile (const juce::File& folder, juce::int64 size)
{
    // 6000 tries of 10 ms each, so the wait gives up after about 60 s.
    for (int attempt = 0; attempt < 6000; ++attempt)
    {
        // Only names matching ".kr417-*.tmp" count, and the first one larger than size is
        // returned.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, ".kr417-*.tmp"))
            if (file.getSize() > size)
                return file;
        juce::Thread::sleep (10);
    }
    // An empty File means no temporary file grew past the size in time.
    return {};
}

// The parameter is the signal sent to the running render.
class InterruptedRender : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (InterruptedRender, LeavesNoTemporaryFileBehind)
{
    const int signalNumber = GetParam();
    ScratchFolder scratch;
    // An hour of audio at 22050 Hz is long enough that the signal arrives while the WAV is still
    // streaming. A preset is also requested, so its output must not appear either.
    const pid_t pid = startRender (scratch, { "--seconds", "3600", "--sample-rate", "22050", "--bits", "16", "-o",
                                              scratch.path ("out.wav"), "--save-preset", scratch.path ("out.kr417preset") });
    ASSERT_GT (pid, 0);

    // Well into the render: the audio is streaming into its temporary file.
    const auto temporary = waitForTemporaryFile (scratch.folder, 256 * 1024);
    ::kill (pid, signalNumber);
    const auto status = waitForEnd (pid, 30000);
    ASSERT_NE (temporary, juce::File()) << "the render never started writing";
    ASSERT_TRUE (status.has_value()) << "the signal did not end the render";

    // The program must end by the very signal it was sent, not by a normal exit after cleaning up.
    EXPECT_TRUE (WIFSIGNALED (*status) && WTERMSIG (*status) == signalNumber) << "status " << *status;
    // Only the home folder may remain: no temporary file, out.wav or saved preset.
    EXPECT_EQ (filesIn (scratch.folder), std::vector<juce::String> { "home" });
}

// sigabbrev_np gives the short signal names, so the tests are named INT, TERM and HUP.
INSTANTIATE_TEST_SUITE_P (RenderFiles, InterruptedRender, ::testing::Values (SIGINT, SIGTERM, SIGHUP),
                          [] (const auto& testCase) { return std::string (sigabbrev_np (testCase.param)); });

// Every write to /dev/full fails with a full-disk error. The save must fail with status 1 and name
// the device, and the device must still be a character device afterwards.
TEST (RenderFiles, AFullDeviceReportsTheFailure)
{
    ScratchFolder scratch;
    const auto result = scratch.render ({ "--preset", "303 Driver", "--save-preset", "/dev/full" });
    EXPECT_EQ (result.exitCode, 1) << result.output;
    EXPECT_TRUE (result.output.contains ("/dev/full")) << result.output;
    struct stat info {};
    ASSERT_EQ (::stat ("/dev/full", &info), 0);
    EXPECT_TRUE (S_ISCHR (info.st_mode));
}
