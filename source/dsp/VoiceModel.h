#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// The three bass machines one voice imitates, numbered as the "model" choice lists them.
struct VoiceModel
{
    enum : int32_t
    {
        mc202 = 0,
        bassboy = 1,
        tb303 = 2
    };

    static constexpr std::size_t count = 3;

    // Any model number, kept inside the per-model tables.
    static constexpr int32_t clamp (int32_t model) { return std::clamp (model, int32_t { mc202 }, int32_t { tb303 }); }

    // A model number from the plain parameter value (truncated, as choices are read).
    static constexpr int32_t fromValue (float value) { return clamp (static_cast<int32_t> (value)); }
};

template <typename T>
constexpr const T& forModel (const std::array<T, VoiceModel::count>& perModel, int32_t model)
{
    return perModel[static_cast<std::size_t> (VoiceModel::clamp (model))];
}
