#pragma once

// Counts the calls that take a lock or wait for another thread (pthread mutexes, read-write and
// spin locks, condition-variable waits, semaphores, futex waits made through syscall(), and
// sched_yield, which a contended spin lock calls) that the calling thread makes while one of
// these lives on it; other threads are not counted. Linking LockCounter.cpp into a test program
// interposes those functions for the whole program. ThreadSanitizer and AddressSanitizer
// interpose them themselves, so under either nothing is interposed and nothing counted.
class ThreadLockCounter
{
public:
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr bool available = false;
#else
    static constexpr bool available = true;
#endif

    ThreadLockCounter() noexcept;
    ~ThreadLockCounter();
    ThreadLockCounter (const ThreadLockCounter&) = delete;
    ThreadLockCounter& operator= (const ThreadLockCounter&) = delete;

    int count() const noexcept { return calls; }
    // The name of the first function counted, or null; a static string.
    const char* firstCall() const noexcept { return first; }

    // Called by the interposed functions.
    void note (const char* function) noexcept;

private:
    ThreadLockCounter* outer;
    int calls = 0;
    const char* first = nullptr;
};
