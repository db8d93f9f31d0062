#pragma once

#include "editor/layout/ControlTables.h"
#include "editor/layout/PanelGeometry.h"

#include <cstddef>
#include <optional>

// Where the mouse grabs each control, derived from the control tables: a fader over its whole
// travel, a knob over its frame, a switch over all its cap positions, each with a small margin
// so that a control is easy to catch.
namespace kr417
{
inline constexpr int faderHitMargin = 3, faderHitSide = 4, switchHitMargin = 3;

constexpr PixelRect faderHitArea (const FaderEntry& fader)
{
    return { fader.x - faderHitSide, faderTopY - faderHitMargin, faderCapWidth + 2 * faderHitSide,
             faderTravel + faderCapHeight + 2 * faderHitMargin };
}

constexpr PixelRect knobHitArea (const KnobEntry& knob) { return knobSquare (knob); }

constexpr PixelRect switchHitArea (const SwitchEntry& entry)
{
    const int top = entry.capY[0] - switchHitMargin;
    const int bottom = entry.capY[static_cast<std::size_t> (entry.positions - 1)] + entry.capSource.height + switchHitMargin;
    return { entry.capSource.x - switchHitMargin, top, entry.capSource.width + 2 * switchHitMargin, bottom - top };
}

// The badge's own rectangle at its MC-202 and TB-303 place, also on the Bassboy.
inline constexpr PixelRect polyHitArea { polyBadgeX, polyBadgeY, polyBadgeWidth, polyBadgeHeight };

// A press on a switch's printed legends chooses the position the legend names; one between
// them, beside the switch, the middle position. Outside this column, none.
constexpr std::optional<int> legendPosition (const SwitchEntry& entry, int x, int y)
{
    const auto top = switchTopLegend (entry), bottom = switchBottomLegend (entry);
    if (x < top.x || x >= top.right() || y < top.y || y >= bottom.bottom())
        return std::nullopt;
    if (y < top.bottom())
        return 0;
    if (y >= bottom.y)
        return entry.positions - 1;
    return entry.positions / 2;
}

// The position whose cap middle lies nearest to y; on a tie the upper position wins.
constexpr int nearestSwitchPosition (const SwitchEntry& entry, int y)
{
    int best = 0;
    for (int p = 1; p < entry.positions; ++p)
    {
        const auto distance = [&] (int position)
        {
            const int d = y - entry.capSource.height / 2 - entry.capY[static_cast<std::size_t> (position)];
            return d < 0 ? -d : d;
        };
        if (distance (p) < distance (best))
            best = p;
    }
    return best;
}
} // namespace kr417
