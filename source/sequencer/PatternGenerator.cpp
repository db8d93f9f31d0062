#include "sequencer/PatternBanks.h"
#include "sequencer/PatternTemplates.h"

#include <algorithm>
#include <numeric>

namespace kr417
{

namespace
{
    // The order of draws below is part of the sound: a given seed must always give the same
    // patterns. Draw with this helper only, in exactly the order written.
    std::uint32_t draw (std::mt19937& rng, std::uint32_t modulus)
    {
        return static_cast<std::uint32_t> (rng()) % modulus;
    }

    int drawInt (std::mt19937& rng, std::uint32_t modulus)
    {
        return static_cast<int> (draw (rng, modulus));
    }

    // Deals the twelve positions without repeats, then deals again from a refilled pool.
    // The rhythm rows are left alone: they are not played while ownRhythm is false.
    void fillRandomNotes (PatternBanks& banks, int bank)
    {
        std::array<int, 12> pool {};
        std::iota (pool.begin(), pool.end(), 0);
        std::uint32_t remaining = 0;

        for (int step = 0; step < PatternBanks::numSteps; ++step)
        {
            if (remaining == 0)
                remaining = static_cast<std::uint32_t> (pool.size());

            const auto picked = draw (banks.rng, remaining);
            std::swap (pool[picked], pool[remaining - 1]);
            --remaining;

            const auto i = PatternBanks::index (bank, step);
            banks.notes[i] = pool[remaining];
            banks.octaves[i] = draw (banks.rng, 100) < 20 ? drawInt (banks.rng, 3) - 1 : 0;
        }
    }

    // Bank b gets b + 1 distinct steps on the root, so higher banks drone more.
    void pinRoots (PatternBanks& banks, int bank)
    {
        std::array<int, PatternBanks::numSteps> order {};
        std::iota (order.begin(), order.end(), 0);
        const auto count = static_cast<std::size_t> (std::min (bank + 1, PatternBanks::numSteps));

        for (std::size_t k = 0; k < count; ++k)
        {
            const auto j = k + draw (banks.rng, static_cast<std::uint32_t> (order.size() - k));
            std::swap (order[k], order[j]);

            const auto i = PatternBanks::index (bank, order[k]);
            banks.notes[i] = 0;
            banks.octaves[i] = 0;
        }
    }

    // Level L sounds a step with 5 + 6L percent, accents 10 + 4L, slides 5 + 3L percent.
    // Step 0 always sounds, so every density has a downbeat.
    void fillDensityTables (PatternBanks& banks, int firstLevel, int endLevel)
    {
        for (int level = firstLevel; level < endLevel; ++level)
        {
            const auto noteChance = static_cast<std::uint32_t> (5 + 6 * level);
            const auto accentChance = static_cast<std::uint32_t> (10 + 4 * level);
            const auto slideChance = static_cast<std::uint32_t> (5 + 3 * level);

            for (int step = 0; step < PatternBanks::numSteps; ++step)
            {
                const auto i = PatternBanks::index (level, step);
                const bool sounds = draw (banks.rng, 100) < noteChance || step == 0;
                banks.densityGates[i] = sounds ? (draw (banks.rng, 100) < 30 ? 2 : 1) : 0;
                banks.densityAccents[i] = draw (banks.rng, 100) < accentChance ? 1 : 0;
                banks.densitySlides[i] = draw (banks.rng, 100) < slideChance ? 1 : 0;
            }
        }
    }

    // The probability in percent, as single-precision arithmetic truncates it (0.25 gives 25).
    std::uint32_t templateThreshold (float probability)
    {
        const float percent = probability * 100.0f;
        return percent > 0.0f ? static_cast<std::uint32_t> (std::min (percent, 100.0f)) : 0;
    }
} // namespace

void PatternBanks::generatePatterns (float probability)
{
    for (int part = 0; part < generationParts; ++part)
        generatePart (part, probability);
}

void PatternBanks::generatePart (int part, float probability)
{
    if (part < numBanks)
    {
        const auto b = static_cast<std::size_t> (part);
        ownRhythm[b] = draw (rng, 100) < templateThreshold (probability);

        if (ownRhythm[b])
            writeBank (part, patternTemplates[draw (rng, numPatternTemplates)]);
        else
            fillRandomNotes (*this, part);

        pinRoots (*this, part);
        return;
    }
    const int firstLevel = (part - numBanks) * densityLevelsPerPart;
    fillDensityTables (*this, firstLevel, std::min (firstLevel + densityLevelsPerPart, numBanks));
}

} // namespace kr417
