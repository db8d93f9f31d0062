#pragma once

#include <cstdio>
#include <cstdlib>

namespace kr417fuzz
{
// A broken promise ends the run as a crash does, so libFuzzer saves the input and the replay
// test fails on it. Checked in every build type.
inline void check (bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf (stderr, "kr417 fuzz: broken promise: %s\n", promise);
    std::abort();
}
} // namespace kr417fuzz
