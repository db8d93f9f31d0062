/*
 * Counts lock and wait calls made on a thread while a ThreadLockCounter lives on it. It does this
 * by defining the pthread mutex, rwlock, spin, condition and semaphore functions, plus sched_yield
 * and syscall, under their C library names. Each definition records the call on the thread's
 * innermost counter and then calls the next definition found through dlsym. Counters nest per
 * thread through outer, and each one keeps a total and the name of the first function seen. Under
 * address or thread sanitizer only the counter class is built.
 */
#include "LockCounter.h"

#include <atomic>

namespace
{
// The innermost counter of this thread; being thread_local, calls on other threads never reach it.
thread_local ThreadLockCounter* currentCounter = nullptr;
} // namespace

// Pushes this counter onto the thread's stack, so counters must be destroyed in reverse order of
// creation.
ThreadLockCounter::ThreadLockCounter() noexcept : outer (currentCounter) { currentCounter = this; }

// Pops this counter, making the enclosing one current again.
ThreadLockCounter::~ThreadLockCounter() { currentCounter = outer; }

void ThreadLockCounter::note (const char* function) noexcept
{
    // Only the first function name is kept, so a check can say where the first lock came from;
    // calls counts them all.
    if (calls++ == 0)
        first = function;
    // Passes the call outward so that every enclosing counter counts it too.
    if (outer != nullptr)
        outer->note (function);
}

#if ! (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)) // see ThreadLockCounter::available

#include <dlfcn.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>

namespace
{
void noteCall (const char* name)
{
    // With no counter on the thread nothing is recorded; the call is still forwarded.
    if (auto* counter = currentCounter)
        counter->note (name);
}

// The C library's function of that name. The pointer is looked up once and kept in a
// constant-initialised atomic: no guard variable, which could itself take a lock while a lock
// function is being interposed.
void* libraryFunction (std::atomic<void*>& cache, const char* name)
{
    void* function = cache.load (std::memory_order_acquire);
    if (function == nullptr)
    {
        // RTLD_NEXT finds the next definition of the name after this object, which is the
        // library's own. Threads racing here look up and store the same pointer.
        function = dlsym (RTLD_NEXT, name);
        cache.store (function, std::memory_order_release);
    }
    return function;
}

template <typename Result, typename... Args>
Result forward (std::atomic<void*>& cache, const char* name, Args... args)
{
    // The call is recorded before forwarding, so a call that then blocks is already counted.
    noteCall (name);
    return reinterpret_cast<Result (*) (Args...)> (libraryFunction (cache, name)) (args...);
}

bool isFutexWait (long operation)
{
    // The mask strips flag bits such as the private flag, so private waits match the same cases.
    switch (operation & FUTEX_CMD_MASK)
    {
        // Only operations that can put the thread to sleep count; wakes and other futex operations
        // do not.
        case FUTEX_WAIT:
        case FUTEX_WAIT_BITSET:
        case FUTEX_LOCK_PI:
        case FUTEX_WAIT_REQUEUE_PI:
#ifdef FUTEX_LOCK_PI2
        // Guarded because older kernel headers do not define this operation.
        case FUTEX_LOCK_PI2:
#endif
            return true;
        default:
            return false;
    }
}
} // namespace

// Each definition forwards to the C library's function of the same name.
#define KR417_LOCK_FUNCTION(name, parameters, ...)                                                           \
    int name parameters                                                                                      \
    {                                                                                                        \
        static std::atomic<void*> real { nullptr };                                                          \
        return forward<int> (real, #name, __VA_ARGS__);                                                      \
    }

extern "C" {
// Each line defines one function that records its own name and forwards its arguments unchanged.
KR417_LOCK_FUNCTION (pthread_mutex_lock, (pthread_mutex_t * m) noexcept, m)
KR417_LOCK_FUNCTION (pthread_mutex_trylock, (pthread_mutex_t * m) noexcept, m)
KR417_LOCK_FUNCTION (pthread_mutex_timedlock, (pthread_mutex_t * m, const timespec* t) noexcept, m, t)
KR417_LOCK_FUNCTION (pthread_mutex_clocklock, (pthread_mutex_t * m, clockid_t c, const timespec* t) noexcept, m, c, t)
KR417_LOCK_FUNCTION (pthread_rwlock_rdlock, (pthread_rwlock_t * l) noexcept, l)
KR417_LOCK_FUNCTION (pthread_rwlock_tryrdlock, (pthread_rwlock_t * l) noexcept, l)
KR417_LOCK_FUNCTION (pthread_rwlock_timedrdlock, (pthread_rwlock_t * l, const timespec* t) noexcept, l, t)
KR417_LOCK_FUNCTION (pthread_rwlock_clockrdlock, (pthread_rwlock_t * l, clockid_t c, const timespec* t) noexcept, l, c, t)
KR417_LOCK_FUNCTION (pthread_rwlock_wrlock, (pthread_rwlock_t * l) noexcept, l)
KR417_LOCK_FUNCTION (pthread_rwlock_trywrlock, (pthread_rwlock_t * l) noexcept, l)
KR417_LOCK_FUNCTION (pthread_rwlock_timedwrlock, (pthread_rwlock_t * l, const timespec* t) noexcept, l, t)
KR417_LOCK_FUNCTION (pthread_rwlock_clockwrlock, (pthread_rwlock_t * l, clockid_t c, const timespec* t) noexcept, l, c, t)
KR417_LOCK_FUNCTION (pthread_spin_lock, (pthread_spinlock_t * l) noexcept, l)
KR417_LOCK_FUNCTION (pthread_spin_trylock, (pthread_spinlock_t * l) noexcept, l)
KR417_LOCK_FUNCTION (pthread_cond_wait, (pthread_cond_t * v, pthread_mutex_t* m), v, m)
KR417_LOCK_FUNCTION (pthread_cond_timedwait, (pthread_cond_t * v, pthread_mutex_t* m, const timespec* t), v, m, t)
KR417_LOCK_FUNCTION (pthread_cond_clockwait, (pthread_cond_t * v, pthread_mutex_t* m, clockid_t c, const timespec* t), v, m, c, t)
KR417_LOCK_FUNCTION (sem_wait, (sem_t * s), s)
KR417_LOCK_FUNCTION (sem_trywait, (sem_t * s) noexcept, s)
KR417_LOCK_FUNCTION (sem_timedwait, (sem_t * s, const timespec* t), s, t)
KR417_LOCK_FUNCTION (sem_clockwait, (sem_t * s, clockid_t c, const timespec* t), s, c, t)

int sched_yield() noexcept
{
    // Each function keeps its own cached pointer.
    static std::atomic<void*> real { nullptr };
    return forward<int> (real, "sched_yield");
}

// libstdc++ waits on futexes through syscall() (std::atomic::wait, static-local guards); only
// those waits are counted, every other system call passes through untouched.
long syscall (long number, ...) noexcept
{
    va_list list;
    va_start (list, number);
    // syscall takes at most six arguments after the number; all six are read and passed on
    // unchanged.
    long a[6];
    for (auto& argument : a)
        argument = va_arg (list, long);
    va_end (list);

    // The second argument of a futex call is its operation.
    if (number == SYS_futex && isFutexWait (a[1]))
        noteCall ("syscall (futex wait)");
    static std::atomic<void*> real { nullptr };
    using Syscall = long (*) (long, long, long, long, long, long, long);
    return reinterpret_cast<Syscall> (libraryFunction (real, "syscall")) (number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
}

#undef KR417_LOCK_FUNCTION

#endif
