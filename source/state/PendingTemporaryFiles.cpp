#include "state/PendingTemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace PendingTemporaryFiles
{
namespace
{
enum SlotState : int
{
    unused,
    filling, // being written or cleared: the handler must not read the path
    pending
};

struct Slot
{
    std::atomic<int> state { unused };
    char path[4096];
};

static_assert (std::atomic<int>::is_always_lock_free, "the signal handler reads these");

constexpr int slotCount = 16; // a command writes a handful of files at once
Slot slots[slotCount];

void removePendingAndEnd (int signalNumber)
{
    const int savedErrno = errno;
    for (auto& slot : slots)
        if (slot.state.load() == pending)
            ::unlink (slot.path);
    errno = savedErrno;
    // The handler was installed to reset itself, so the signal, delivered again once this
    // handler returns, ends the program with the usual status.
    ::raise (signalNumber);
}
} // namespace

int add (const char* path)
{
    const auto length = std::strlen (path);
    if (length >= sizeof (Slot::path))
        return -1;
    for (int i = 0; i < slotCount; ++i)
    {
        int expected = unused;
        if (slots[i].state.compare_exchange_strong (expected, filling))
        {
            std::memcpy (slots[i].path, path, length + 1);
            slots[i].state.store (pending);
            return i;
        }
    }
    return -1;
}

void remove (int token)
{
    if (token >= 0 && token < slotCount)
        slots[token].state.store (unused);
}

void removeOnTerminatingSignals()
{
    struct sigaction action {};
    action.sa_handler = removePendingAndEnd;
    sigemptyset (&action.sa_mask);
    action.sa_flags = static_cast<int> (SA_RESETHAND);
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP, SIGPIPE })
    {
        // A signal the caller ignores (nohup, a background job) stays ignored.
        struct sigaction current {};
        if (::sigaction (signalNumber, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            ::sigaction (signalNumber, &action, nullptr);
    }
}
} // namespace PendingTemporaryFiles
