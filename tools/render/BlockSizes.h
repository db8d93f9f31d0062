#pragma once

#include <cstdint>
#include <random>

// The block sizes a host hands the processor: always the maximum, or, like hosts that split
// blocks at automation points and loop ends, anything from 1 to the maximum. The varying sizes
// come from a seeded engine, so a render with the same seed is repeated exactly.
class BlockSizes
{
public:
    BlockSizes (int largest, bool varying, std::uint32_t seed) : maximum (largest), vary (varying), engine (seed) {}

    int next (std::int64_t samplesLeft)
    {
        const int size = vary ? std::uniform_int_distribution<int> (1, maximum) (engine) : maximum;
        return static_cast<int> (samplesLeft < size ? samplesLeft : size);
    }

private:
    int maximum;
    bool vary;
    std::mt19937 engine;
};
