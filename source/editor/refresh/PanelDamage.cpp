/*
 * Finds which panel rectangles need repainting by comparing the view checked last with the current
 * one. check keeps that last view. With none, as at first or after forget, it asks for the whole
 * panel; otherwise it asks for each area changedAreas returns, then stores the new view.
 * changedAreas maps each PanelView field to the area ViewPainter paints it in.
 */
#include "editor/refresh/PanelDamage.h"

#include "editor/layout/HitAreas.h"
#include "editor/layout/PanelGeometry.h"

namespace
{
using namespace kr417;

constexpr PixelRect wholePanel { 0, 0, editorWidth, editorHeight };

// Pixel text carries a one-pixel shadow below and to the right of its box.
constexpr PixelRect withShadow (const PixelRect& box) { return { box.x, box.y, box.width + 1, box.height + 1 }; }

constexpr PixelRect faderColumn (const FaderEntry& fader)
{
    // One rectangle spans the whole travel plus the cap, so the cap's old and new places are both
    // covered.
    return { fader.x, faderTopY, faderCapWidth, faderTravel + faderCapHeight };
}

constexpr PixelRect switchSpan (const SwitchEntry& entry)
{
    // Runs from the top of the first position's cap to the bottom of the last, so any move of the
    // switch lies inside.
    const auto first = switchCapAt (entry, 0), last = switchCapAt (entry, entry.positions - 1);
    return { first.x, first.y, first.width, last.bottom() - first.y };
}

void addKeys (std::vector<PixelRect>& areas, const PanelView& view)
{
    // Walks the lit keys the same way paintKeys does, so each drawn key and LED gets its
    // rectangle.
    const auto& layout = keyboardFor (view.sectionsAvailable);
    for (int i = 0; i < view.litKeyCount; ++i)
    {
        const auto key = view.litKeys[static_cast<std::size_t> (i)];
        areas.push_back (key.black ? layout.blackKey (key.index) : layout.whiteKey (key.index));
        if (layout.hasLeds)
            areas.push_back (key.black ? layout.blackLed (key.index) : layout.whiteLed (key.index));
    }
}
} // namespace

void PanelDamage::check (const PanelView& now, const Repaint& repaint)
{
    if (! last)
        repaint (wholePanel);
    else
        for (const auto& area : changedAreas (*last, now))
            repaint (area);
    // Stored after the repaints, so the next check compares with this view.
    last = now;
}

std::vector<PixelRect> PanelDamage::changedAreas (const PanelView& before, const PanelView& now)
{
    // Another skin or keyboard: everything changes.
    if (before.model != now.model || before.sectionsAvailable != now.sectionsAvailable)
        return { wholePanel };

    std::vector<PixelRect> areas;
    for (std::size_t s = 0; s < sectionTable.size(); ++s)
        if (before.sectionDrawnOn[s] != now.sectionDrawnOn[s])
        {
            areas.push_back (sectionTable[s].area);
            areas.push_back (sectionTable[s].button);
        }
    for (std::size_t i = 0; i < faderTable.size(); ++i)
        if (before.faderCapY[i] != now.faderCapY[i]
            || (before.hoveredFader != now.hoveredFader
                && (before.hoveredFader == int (i) || now.hoveredFader == int (i))))
            areas.push_back (faderColumn (faderTable[i]));
    for (std::size_t i = 0; i < knobTable.size(); ++i)
        if (before.knobFrame[i] != now.knobFrame[i])
            areas.push_back (knobSquare (knobTable[i]));
    for (std::size_t j = 0; j < switchTable.size(); ++j)
        if (before.switchPosition[j] != now.switchPosition[j]
            || (before.hoveredSwitch != now.hoveredSwitch
                && (before.hoveredSwitch == int (j) || now.hoveredSwitch == int (j))))
            areas.push_back (switchSpan (switchTable[j]));

    // Must follow the order of PanelView::Led, since l indexes both arrays.
    constexpr std::array<PixelRect, PanelView::ledCount> ledAreas { lfoLed, sequencerLed, effectsLed, syncLed };
    for (std::size_t l = 0; l < ledAreas.size(); ++l)
        if (before.leds[l] != now.leds[l])
            areas.push_back (ledAreas[l]);

    if (before.pressedButton != now.pressedButton)
        for (const int button : { before.pressedButton, now.pressedButton })
            if (button >= 0)
                areas.push_back (buttonTable[static_cast<std::size_t> (button)].area);
    if (! before.sameLitKeys (now))
    {
        // The old keys are added as well as the new, so keys that went dark get repainted.
        addKeys (areas, before);
        addKeys (areas, now);
    }
    if (before.polyOn != now.polyOn)
        areas.push_back ({ polyBadgeX, polyBadgeY, polyBadgeWidth + (polyBadgeXBassboy - polyBadgeX), polyBadgeHeight });
    if (before.lcdLine != now.lcdLine)
        areas.push_back (withShadow (mainLcdTextBox));
    if (before.modeFace != now.modeFace)
        areas.push_back (modeFace);
    for (std::size_t c = 0; c < readoutCells.size(); ++c)
        if (before.readouts[c] != now.readouts[c])
            areas.push_back (withShadow (readoutBox (readoutCells[c])));
    return areas;
}
