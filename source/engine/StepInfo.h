#pragma once

#include <atomic>
#include <cstdint>

// What the sequencer last played on one step, published for the MIDI export. The fields are
// separate atomics: a reader may see a record between two of its writes.
struct StepInfo
{
    std::atomic<int32_t> note { -1 };
    std::atomic<int32_t> accent { 0 };
    std::atomic<int32_t> slide { 0 };
    std::atomic<int32_t> gate { 0 };
};
