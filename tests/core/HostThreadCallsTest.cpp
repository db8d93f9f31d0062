#include "core/KR417Processor.h"
#include "state/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// An LV2 host, and a VST3 host before an editor opens, calls the state and program functions on
// a thread of its own, while the plug-in's message thread (one the framework starts inside the
// plug-in) runs the processor's timers and loads the programs selected a moment before. Run
// under ThreadSanitizer it shows any race between the two; in every build the state restored
// last must be the state the processor ends with.
namespace
{
// The framework's own message thread of a plug-in: it takes the role from the test's main thread
// for as long as it runs, and gives it back.
class PluginMessageThread : private juce::Thread
{
public:
    PluginMessageThread() : juce::Thread ("plug-in message thread")
    {
        startThread();
        running.wait (10000);
    }

    ~PluginMessageThread() override
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        stopThread (10000);
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    // Waits until every message posted before this call has been handled.
    void drain()
    {
        juce::WaitableEvent handled;
        juce::MessageManager::callAsync ([&handled] { handled.signal(); });
        handled.wait (10000);
    }

private:
    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        running.signal();
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

    juce::WaitableEvent running;
};
} // namespace

TEST (HostThreadCalls, StateRestoresRacingProgramLoadsOnThePluginsMessageThread)
{
    TemporaryHome home; // the processor installs the factory presets there
    PluginMessageThread messageThread;
    {
        KR417Processor processor;
        processor.prepareToPlay (48000.0, 512);
        processor.setCurrentProgram (3);
        messageThread.drain();
        juce::MemoryBlock state;
        processor.getStateInformation (state);

        // The pause lets each program load start before, during or after the restore.
        juce::Random random (417);
        for (int round = 0; round < 200; ++round)
        {
            processor.setCurrentProgram (round % 18);
            std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (1500)));
            processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            ASSERT_GT (saved.getSize(), 0u);
        }
        messageThread.drain();

        juce::MemoryBlock after;
        processor.getStateInformation (after);
        EXPECT_EQ (after, state);
    }
    messageThread.drain(); // nothing of the processor's is left to run
}
