#pragma once

#include <functional>

// Ctrl-C, SIGTERM and SIGHUP end the application the way its close button does, so the sound
// is saved. The handler only writes a byte to a pipe; the message thread reads it and calls
// onQuit there, since nothing in a signal handler may touch files or the framework. The same
// signal a second time, while the first is being handled, ends the process at once.
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuit);
    ~QuitSignals(); // the signals' previous handlers come back

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

private:
    std::function<void()> quit;
};
