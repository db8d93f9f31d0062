#pragma once

#include <array>

// The longest run of samples a voice renders in one go, and one value per sample of such a run.
// Runs are short so that what is worked out ahead stays in the first-level cache.
inline constexpr int maxRunLength = 32;

template <typename T>
using PerSample = std::array<T, maxRunLength>;
