#include "support/LockCounter.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <thread>

// The stress test's "no lock on the audio thread" is only as good as the interposed functions:
// each kind of lock the framework and the standard library take must reach the counter, and
// only for the thread that counts.
TEST (ThreadLockCounter, CountsEveryKindOfLockTheCallingThreadTakesAndNoOtherThreads)
{
    if (! ThreadLockCounter::available)
        GTEST_SKIP() << "locks are not counted under a sanitizer, which interposes the pthread functions itself";

    std::mutex mutex;
    std::shared_mutex shared;
    std::condition_variable condition;
    juce::CriticalSection criticalSection;

    ThreadLockCounter counter;
    EXPECT_EQ (counter.count(), 0);
    {
        const std::lock_guard<std::mutex> lock (mutex);
    }
    EXPECT_EQ (counter.count(), 1);
    EXPECT_STREQ (counter.firstCall(), "pthread_mutex_lock");
    {
        const std::shared_lock<std::shared_mutex> lock (shared);
    }
    EXPECT_EQ (counter.count(), 2);
    {
        const juce::ScopedLock lock (criticalSection);
    }
    EXPECT_EQ (counter.count(), 3);
    {
        std::unique_lock<std::mutex> lock (mutex);
        condition.wait_for (lock, std::chrono::milliseconds (1)); // the lock, then the wait
    }
    EXPECT_EQ (counter.count(), 5);
    EXPECT_TRUE (mutex.try_lock());
    mutex.unlock();
    EXPECT_EQ (counter.count(), 6);

    std::thread other ([&]
    {
        for (int i = 0; i < 100; ++i)
            const std::lock_guard<std::mutex> lock (mutex);
    });
    other.join();
    EXPECT_LT (counter.count(), 10) << "the other thread's locks were counted"; // start and join may lock

}
