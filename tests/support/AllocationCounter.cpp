#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };
thread_local ThreadAllocationCounter* threadCounter = nullptr;

void noteAllocation()
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
    if (auto* counter = threadCounter)
        counter->note();
}
} // namespace

AllocationCounter::AllocationCounter()
{
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter() { counting = false; }

int AllocationCounter::count() const { return allocations.load(); }

ThreadAllocationCounter::ThreadAllocationCounter() noexcept : outer (threadCounter) { threadCounter = this; }

ThreadAllocationCounter::~ThreadAllocationCounter() { threadCounter = outer; }

void ThreadAllocationCounter::note() noexcept
{
    ++allocations;
    if (outer != nullptr)
        outer->note();
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) // see AllocationCounter::countsMalloc

void* operator new (std::size_t size)
{
    noteAllocation();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The replaced operator new above takes its memory from malloc, so free is the matching
// release; GCC cannot see that once it inlines callers' new into these, and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
#pragma GCC diagnostic pop

#else

// glibc's own entry points; everything else in the C library allocates through these.
extern "C" {
void* __libc_malloc (std::size_t size);
void* __libc_calloc (std::size_t count, std::size_t size);
void* __libc_realloc (void* p, std::size_t size);
void __libc_free (void* p);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

void free (void* p) { __libc_free (p); }
}

#endif
