/*
 * Writes a target either in place (a FIFO or character device) or through a hidden temporary file
 * beside it that commit renames over the target. open picks the path and registers any temporary
 * file with PendingTemporaryFiles; write and setPosition move bytes while tracking the position
 * and the highest byte written; commit syncs, checks the size, closes and renames. The first
 * failure is kept, and each later step checks it first, so one message reaches the caller. A
 * writer destroyed without a successful commit discards the temporary file.
 */
#include "state/CheckedFileWriter.h"

#include "state/PendingTemporaryFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
juce::String systemError() { return std::strerror (errno); }

// Only forwards to the writer it refers to; flush does nothing because commit does the syncing,
// and as it holds a reference it must not outlive the writer.
class WriterStream : public juce::OutputStream
{
public:
    explicit WriterStream (CheckedFileWriter& w) : writer (w) {}

    void flush() override {}
    bool setPosition (juce::int64 newPosition) override { return writer.setPosition (newPosition); }
    juce::int64 getPosition() override { return writer.getPosition(); }
    bool write (const void* data, size_t size) override { return writer.write (data, size); }

private:
    CheckedFileWriter& writer;
};
} // namespace

CheckedFileWriter::CheckedFileWriter (const juce::File& target, WriteCall call, Existing existing)
    : targetFile (target), writeCall (call != nullptr ? call : &::write), existingPolicy (existing)
{
}

CheckedFileWriter::~CheckedFileWriter() { discard(); }

// Can run more than once: fd goes to -1 and the path is cleared, so a second call closes and
// unlinks nothing. When writing in place the path is empty and the device is only closed.
void CheckedFileWriter::discard()
{
    if (fd >= 0)
        ::close (fd);
    fd = -1;
    if (temporaryPath.isNotEmpty())
        ::unlink (temporaryPath.toRawUTF8());
    forgetTemporaryFile();
}

void CheckedFileWriter::forgetTemporaryFile()
{
    PendingTemporaryFiles::remove (std::exchange (pendingToken, -1));
    temporaryPath.clear();
}

namespace
{
// Read-only for everyone by its mode, or not writable for this user. Root may write any file,
// so the mode decides: a file made read-only is not replaced behind its owner's back.
bool isReadOnly (const juce::String& path, const struct stat& info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access (path.toRawUTF8(), W_OK) != 0;
}
} // namespace

bool CheckedFileWriter::fail (const juce::String& what)
{
    if (failure.isEmpty())
        failure = "cannot write " + targetFile.getFullPathName().quoted() + ": " + what;
    return false;
}

juce::Result CheckedFileWriter::open()
{
    const auto path = targetFile.getFullPathName();
    const bool replaceEntry = existingPolicy == Existing::replaceEntry;
    struct stat existing {};
    // With replaceEntry, lstat sees the entry itself, so a symbolic link is renamed over rather
    // than followed; otherwise stat follows links to what they name.
    bool exists = (replaceEntry ? ::lstat (path.toRawUTF8(), &existing) : ::stat (path.toRawUTF8(), &existing)) == 0;

    // rmdir fails on a folder that holds anything, leaving exists true so the folder check below
    // refuses it.
    if (exists && replaceEntry && S_ISDIR (existing.st_mode) && ::rmdir (path.toRawUTF8()) == 0)
        exists = false; // an empty folder held nothing

    if (exists && ! replaceEntry && (S_ISCHR (existing.st_mode) || S_ISFIFO (existing.st_mode)))
    {
        // A FIFO without a reader refuses at once instead of waiting for one.
        fd = ::open (path.toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return juce::Result::fail ("cannot write " + path.quoted() + ": "
                                       + (errno == ENXIO ? juce::String ("nothing reads from it") : systemError()));
        ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);
        // temporaryPath stays empty on this path, which makes setPosition refuse and commit only
        // close the descriptor.
        return juce::Result::ok();
    }
    if (exists && S_ISDIR (existing.st_mode))
        return juce::Result::fail ("cannot write " + path.quoted() + ": it is a folder");
    // Under replaceEntry any other kind of entry, a link included, goes on to be replaced by the
    // rename.
    if (exists && ! replaceEntry && ! S_ISREG (existing.st_mode))
        return juce::Result::fail ("cannot write " + path.quoted() + ": it is not a regular file");
    if (exists && S_ISREG (existing.st_mode) && isReadOnly (path, existing))
        return juce::Result::fail ("cannot write " + path.quoted() + ": it is read-only");

    const auto folder = targetFile.getParentDirectory();
    if (! folder.isDirectory())
        return juce::Result::fail ("cannot write " + path.quoted() + ": " + folder.getFullPathName().quoted()
                                   + (folder.exists() ? " is not a folder" : " does not exist"));

    // Hidden, beside the target (the same file system, so the rename cannot copy), unique, and
    // short and of one length whatever the target's name: any name the file system takes for
    // the target must leave room for it.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        const auto random = static_cast<juce::uint64> (juce::Random::getSystemRandom().nextInt64());
        temporaryPath = folder.getChildFile (".kr417-" + juce::String::toHexString (random).paddedLeft ('0', 16) + ".tmp")
                            .getFullPathName();
        fd = ::open (temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // EEXIST means the random name is taken and only that case retries; 100 attempts bound the
        // loop, and any other error ends it at once.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        // errno still holds the failed open's error here, so it is read before anything else can
        // change it.
        const auto message = systemError();
        temporaryPath.clear();
        return juce::Result::fail ("cannot write " + path.quoted() + ": " + message);
    }
    pendingToken = PendingTemporaryFiles::add (temporaryPath.toRawUTF8());
    // Under replaceEntry the new file keeps the mode it was created with instead.
    if (exists && ! replaceEntry)
        ::fchmod (fd, existing.st_mode & 07777); // a replaced file keeps its permissions
    return juce::Result::ok();
}

bool CheckedFileWriter::write (const void* data, size_t size)
{
    if (failure.isNotEmpty())
        return false;
    if (fd < 0)
        return fail ("it is not open");

    const auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto n = writeCall (fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail (systemError());
        if (n == 0)
            return fail ("no space left for the rest of the file");
        bytes += n;
        size -= static_cast<size_t> (n);
        position += n;
        end = std::max (end, position);
    }
    return true;
}

bool CheckedFileWriter::setPosition (juce::int64 newPosition)
{
    // Refuses on a device (empty temporaryPath) and after any failure, without recording a new
    // one.
    if (failure.isNotEmpty() || fd < 0 || temporaryPath.isEmpty())
        return false;
    if (::lseek (fd, static_cast<off_t> (newPosition), SEEK_SET) < 0)
        return fail (systemError());
    position = newPosition;
    return true;
}

juce::Result CheckedFileWriter::commit()
{
    if (failure.isEmpty() && fd < 0)
        fail ("it is not open");

    if (failure.isEmpty() && temporaryPath.isEmpty())
    {
        if (::close (std::exchange (fd, -1)) != 0)
            fail (systemError());
        return failure.isEmpty() ? juce::Result::ok() : juce::Result::fail (failure);
    }

    struct stat written {};
    if (failure.isEmpty() && ::fsync (fd) != 0)
        fail (systemError());
    // Compared with end, not position: writing 100 bytes, seeking to 4 and writing 4 more leaves
    // position at 8 but end at 100, the file's real length.
    if (failure.isEmpty() && (::fstat (fd, &written) != 0 || written.st_size != end))
        fail ("the file on disk is not the size written");
    if (failure.isEmpty() && ::close (std::exchange (fd, -1)) != 0)
        fail (systemError());
    if (failure.isEmpty() && ::rename (temporaryPath.toRawUTF8(), targetFile.getFullPathName().toRawUTF8()) != 0)
        fail (systemError());

    if (failure.isNotEmpty())
    {
        discard();
        return juce::Result::fail (failure);
    }
    // After the rename the temporary path names the target, so it is forgotten instead of
    // unlinked; the destructor's discard then has nothing to remove.
    forgetTemporaryFile();

    // The rename itself reaches the disk with the folder.
    if (const int folder = ::open (targetFile.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC); folder >= 0)
    {
        ::fsync (folder);
        ::close (folder);
    }
    return juce::Result::ok();
}

std::unique_ptr<juce::OutputStream> CheckedFileWriter::createStream() { return std::make_unique<WriterStream> (*this); }

juce::Result CheckedFileWriter::writeFile (const juce::File& target, const void* data, size_t size, WriteCall call,
                                          Existing existing)
{
    CheckedFileWriter writer (target, call, existing);
    if (const auto opened = writer.open(); opened.failed())
        return opened;
    // The result is left unchecked: a failure stays in the writer, and commit reports it and
    // removes the temporary file.
    writer.write (data, size);
    return writer.commit();
}
