#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
std::atomic<int> xErrors { 0 };

int countXError (Display*, XErrorEvent* event)
{
    if (xErrors++ < 5)
        std::printf ("X error %d for request %d.%d\n", event->error_code, event->request_code, event->minor_code);
    return 0;
}

// A crash in a hosted plug-in or in the framework's hosting says where it happened.
void printBacktrace (void*)
{
    std::fputs (juce::SystemStats::getStackBacktrace().toRawUTF8(), stderr);
    std::_Exit (1);
}
} // namespace

// Starts the framework as a DAW built on it starts: a JUCE application makes Xlib safe for the
// several threads that use it (ours, and each hosted plug-in's message thread) and takes X errors
// instead of letting Xlib end the process. A console program gets neither from the framework.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    XInitThreads();
    XSetErrorHandler (countXError);
    juce::SystemStats::setApplicationCrashHandler (printBacktrace);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }
    if (xErrors > 0)
        std::printf ("%d X errors during the run\n", xErrors.load());
    return result;
}
