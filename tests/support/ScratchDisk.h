#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

// A real small disk for tests of full and read-only file systems: a tmpfs of its own, mounted
// on a fresh folder. File modes do not stop root, a read-only mount does; and a full tmpfs
// fails writes as a full disk does. Mounting needs root (the CI runs tests as root); without it
// mounted() is false and reason() says why, so a test can skip with that message.
class ScratchDisk
{
public:
    explicit ScratchDisk (const juce::File& mountPoint, size_t bytes = 512 * 1024) : folder (mountPoint)
    {
        folder.createDirectory();
        const auto options = "size=" + juce::String (static_cast<juce::int64> (bytes)) + ",mode=0755";
        if (::mount ("kr417-scratch", path(), "tmpfs", MS_NOSUID | MS_NODEV, options.toRawUTF8()) == 0)
            isMounted = true;
        else
            whyNot = "cannot mount a small tmpfs here (" + juce::String (std::strerror (errno))
                   + "); this needs root with the right to mount";
    }

    ~ScratchDisk()
    {
        if (isMounted)
            ::umount2 (path(), MNT_DETACH);
    }

    ScratchDisk (const ScratchDisk&) = delete;
    ScratchDisk& operator= (const ScratchDisk&) = delete;

    bool mounted() const { return isMounted; }
    const juce::String& reason() const { return whyNot; }

    // From now on the whole disk refuses every write, for root too. False, with the reason,
    // when the remount failed or a write still gets through.
    bool makeReadOnly()
    {
        if (! isMounted)
            return false;
        if (::mount ("kr417-scratch", path(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
        {
            whyNot = "cannot remount the tmpfs read-only (" + juce::String (std::strerror (errno)) + ")";
            return false;
        }
        if (! refusesNewFiles (folder))
        {
            whyNot = "the read-only tmpfs still took a new file";
            return false;
        }
        return true;
    }

    // Fills the disk with one hidden file until the system says it is full, then gives back
    // `spare` bytes (whole pages), so that a larger write fails part of the way through. False,
    // with the reason, when the disk never filled or more than that is left.
    bool fill (size_t spare)
    {
        const auto filler = folder.getChildFile (".filler").getFullPathName();
        const int fd = ::open (filler.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return failFill ("cannot create the filler file");
        static const char page[4096] {};
        off_t size = 0;
        for (;;)
        {
            const auto n = ::write (fd, page, sizeof (page));
            if (n <= 0)
                break;
            size += n;
        }
        const bool full = errno == ENOSPC;
        const bool trimmed = ::ftruncate (fd, size - static_cast<off_t> (spare)) == 0;
        ::close (fd);
        if (! full || ! trimmed)
            return failFill ("the filler never met a full disk");
        if (freeBytes() > spare)
            return failFill ("more room is left than asked for: " + juce::String (freeBytes()) + " bytes");
        return true;
    }

    juce::uint64 freeBytes() const
    {
        struct statvfs info {};
        return ::statvfs (path(), &info) == 0 ? juce::uint64 (info.f_bavail) * info.f_frsize : 0;
    }

    // Whether a new file in the folder is refused (the file is removed again if not).
    static bool refusesNewFiles (const juce::File& folder)
    {
        const auto probe = folder.getChildFile (".write-probe").getFullPathName();
        const int fd = ::open (probe.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return true;
        ::close (fd);
        ::unlink (probe.toRawUTF8());
        return false;
    }

    const juce::File folder;

private:
    const char* path() const { return folder.getFullPathName().toRawUTF8(); }

    bool failFill (const juce::String& why)
    {
        whyNot = "cannot fill the tmpfs: " + why;
        return false;
    }

    bool isMounted = false;
    juce::String whyNot;
};
