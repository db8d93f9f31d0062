#pragma once

#include <array>
#include <cstddef>
#include <optional>

// A tempo from taps: the average over the last few intervals between taps. A pause of more than
// two seconds starts a new count, so an old tap does not drag the tempo.
class TapTempo
{
public:
    static constexpr double longestGapSeconds = 2.0;
    static constexpr std::size_t intervalsAveraged = 4;

    // A tap at a time in seconds; the tempo in bpm once there are two taps in a row.
    std::optional<double> tap (double seconds)
    {
        if (count > 0)
        {
            const double gap = seconds - times[last()];
            if (! (gap > 0.0 && gap <= longestGapSeconds))
                count = first = 0;
        }
        if (count == times.size())
            first = (first + 1) % times.size();
        else
            ++count;
        times[last()] = seconds;
        if (count < 2)
            return std::nullopt;
        return 60.0 * static_cast<double> (count - 1) / (times[last()] - times[first]);
    }

private:
    std::size_t last() const { return (first + count - 1) % times.size(); }

    std::array<double, intervalsAveraged + 1> times {};
    std::size_t first = 0, count = 0;
};
