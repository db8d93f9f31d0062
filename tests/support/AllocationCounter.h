#pragma once

// Counts heap allocations made, on any thread, while one of these is alive. Linking
// AllocationCounter.cpp into a test program replaces the allocation functions of the whole
// program: malloc, calloc and realloc (which the framework's containers use) and, through
// them, operator new. Under a sanitizer, which owns malloc itself, only operator new is counted.
class AllocationCounter
{
public:
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr bool countsMalloc = false;
#else
    static constexpr bool countsMalloc = true;
#endif

    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    int count() const;
};

// Counts the allocations the calling thread makes while one of these lives on it, whatever
// other threads do: one thread watched among busy others. Counts what AllocationCounter counts.
class ThreadAllocationCounter
{
public:
    ThreadAllocationCounter() noexcept;
    ~ThreadAllocationCounter();
    ThreadAllocationCounter (const ThreadAllocationCounter&) = delete;
    ThreadAllocationCounter& operator= (const ThreadAllocationCounter&) = delete;

    int count() const noexcept { return allocations; }

    // Called by the replaced allocation functions.
    void note() noexcept;

private:
    ThreadAllocationCounter* outer;
    int allocations = 0;
};
