/*
 * A pipe turns the quit signals into one call on the message thread: the constructor opens a
 * non-blocking pipe, registers its read end with the event loop and installs onSignal, which only
 * writes a byte; the destructor restores the saved actions before closing the pipe.
 */
#include "app/QuitSignals.h"

#include <juce_events/juce_events.h>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr std::array<int, 3> quitSignals { SIGINT, SIGTERM, SIGHUP };

// One pipe for the process; the handler only writes to it, which is safe in a signal handler.
int pipeEnds[2] { -1, -1 };
std::array<struct sigaction, quitSignals.size()> previousActions {};

void onSignal (int)
{
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
}
} // namespace

QuitSignals::QuitSignals (std::function<void()> onQuit) : quit (std::move (onQuit))
{
    // Without a pipe no handler is installed, so the signals keep their previous actions.
    if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [this] (int fd)
    {
        char bytes[16];
        // The read end is non-blocking, so this drains every queued byte and then stops;
        // exchanging quit for null means several signals still call onQuit only once.
        while (::read (fd, bytes, sizeof (bytes)) > 0)
        {
        }
        if (quit != nullptr)
            std::exchange (quit, nullptr)();
    });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = static_cast<int> (SA_RESTART | SA_RESETHAND); // a second signal takes the default way out
    for (size_t i = 0; i < quitSignals.size(); ++i)
        ::sigaction (quitSignals[i], &action, &previousActions[i]);
}

QuitSignals::~QuitSignals()
{
    if (pipeEnds[0] < 0)
        return;
    for (size_t i = 0; i < quitSignals.size(); ++i)
        ::sigaction (quitSignals[i], &previousActions[i], nullptr);
    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}
