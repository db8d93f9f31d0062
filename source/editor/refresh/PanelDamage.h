#pragma once

#include "editor/refresh/PanelView.h"
#include "editor/layout/PixelRect.h"

#include <functional>
#include <optional>
#include <vector>

// Which parts of the panel need painting again: the timer hands it what the panel shows now, it
// compares that with what it saw last and asks for exactly the rectangles that changed, so a
// panel where nothing changes is not painted at all. Child components repaint themselves.
class PanelDamage
{
public:
    using Repaint = std::function<void (const PixelRect&)>;

    // The first check, and the first after forget(), repaints the whole panel.
    void check (const PanelView& now, const Repaint& repaint);
    void forget() { last.reset(); }

    // The rectangles that differ between two views, in panel pixels.
    static std::vector<PixelRect> changedAreas (const PanelView& before, const PanelView& now);

private:
    std::optional<PanelView> last;
};
