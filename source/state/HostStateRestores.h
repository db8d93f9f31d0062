#pragma once

#include <atomic>
#include <cstdint>

// Counts the states a host has restored (a project, a preset carrying a whole state), from
// whatever thread it restores them on, so that the editor can stop naming the preset it
// loaded before: the state itself carries no name.
class HostStateRestores
{
public:
    void restored() noexcept { count.fetch_add (1, std::memory_order_release); }
    int32_t restores() const noexcept { return count.load (std::memory_order_acquire); }

private:
    std::atomic<int32_t> count { 0 };
};
