#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kr417fuzz
{
// Reads a fuzzer's input as a stream of small values. Past the end every read gives zero, so a
// body never has to check the length before it takes something.
class FuzzBytes
{
public:
    FuzzBytes (const std::uint8_t* data, std::size_t size) : next (data), end (data + size) {}

    bool empty() const { return next == end; }
    std::size_t remaining() const { return static_cast<std::size_t> (end - next); }
    const std::uint8_t* position() const { return next; }

    std::uint8_t byte() { return empty() ? 0 : *next++; }

    // Fills out with the next count bytes; the part past the end stays as it was.
    void copyTo (std::uint8_t* out, std::size_t count)
    {
        const auto available = std::min (count, remaining());
        if (available > 0)
            std::memcpy (out, next, available);
        next += available;
    }

    // Little-endian, any bit pattern: NaN, infinities and denormals included.
    template <typename Value>
    Value raw()
    {
        std::uint8_t bytes[sizeof (Value)] {};
        copyTo (bytes, sizeof (Value));
        Value value;
        std::memcpy (&value, bytes, sizeof (Value));
        return value;
    }

    // A whole number in [low, high] from one byte, for small ranges.
    int byteInRange (int low, int high) { return low + byte() % (high - low + 1); }

    // A whole number in [low, high] from four bytes.
    int inRange (int low, int high)
    {
        const auto span = static_cast<std::uint32_t> (high - low) + 1u;
        return low + static_cast<int> (raw<std::uint32_t>() % span);
    }

private:
    const std::uint8_t* next;
    const std::uint8_t* end;
};
} // namespace kr417fuzz
