#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <sys/types.h>

// Every file the instrument writes goes through here. A regular file (or a new one) is written
// to a temporary file beside it, checked to the last byte, flushed to disk and only then renamed
// over the target; on any failure the temporary file goes and the old file stays whole. A FIFO
// or a character device is written in place, never replaced, unless the caller asks for the
// name to hold only a file of its own. A read-only file is refused, not replaced. Pending
// temporary files are registered with PendingTemporaryFiles, so a tool that is interrupted can
// remove them.
class CheckedFileWriter
{
public:
    // The system call that moves bytes out; tests put a failing one in its place.
    using WriteCall = ssize_t (*) (int fd, const void* data, size_t size);

    enum class Existing
    {
        writeDevicesInPlace, // a user's chosen output: a FIFO or a device there is written to
        replaceEntry         // a name something may have been planted at: whatever is there, a
                             // link included, is replaced by the new regular file and never
                             // written through; an empty folder goes; a read-only file stays
    };

    explicit CheckedFileWriter (const juce::File& target, WriteCall writeCall = nullptr,
                                Existing existing = Existing::writeDevicesInPlace);
    ~CheckedFileWriter(); // without a commit the target is left as it was
    CheckedFileWriter (const CheckedFileWriter&) = delete;
    CheckedFileWriter& operator= (const CheckedFileWriter&) = delete;

    // Creates the temporary file (or opens the device), so that an unwritable target shows
    // before any work is done.
    juce::Result open();

    // False once anything failed; the first failure is what commit reports.
    bool write (const void* data, size_t size);
    // That first failure ("cannot write PATH: reason"), empty while all is well.
    const juce::String& failureMessage() const { return failure; }
    // Seeking works only when replacing a regular file; a device is written straight through.
    bool setPosition (juce::int64 position);
    juce::int64 getPosition() const { return position; }

    // Everything on disk and the right size, then renamed into place.
    juce::Result commit();

    // A stream onto this writer, for writers that want one (the WAV writer). It must be deleted
    // before the commit; it never owns the writer.
    std::unique_ptr<juce::OutputStream> createStream();

    const juce::File& target() const { return targetFile; }

    // The whole file in one call.
    static juce::Result writeFile (const juce::File& target, const void* data, size_t size, WriteCall writeCall = nullptr,
                                   Existing existing = Existing::writeDevicesInPlace);

private:
    bool fail (const juce::String& what);
    void discard();
    void forgetTemporaryFile();

    juce::File targetFile;
    juce::String temporaryPath; // empty when writing in place
    int pendingToken = -1;
    WriteCall writeCall;
    Existing existingPolicy;
    int fd = -1;
    juce::int64 position = 0, end = 0;
    juce::String failure;
};
