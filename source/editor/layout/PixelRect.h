#pragma once

// A rectangle in window pixels. Plain data, so the build-time skin painter and the editor share
// the same geometry without either depending on the other.
struct PixelRect
{
    int x = 0, y = 0, width = 0, height = 0;

    constexpr int right() const noexcept { return x + width; }
    constexpr int bottom() const noexcept { return y + height; }
    // Right and bottom edges exclusive.
    constexpr bool contains (int px, int py) const noexcept
    {
        return px >= x && px < right() && py >= y && py < bottom();
    }
};
