/*
 * Paints one slide switch's recessed slot and its printed legends. Positions come from the switch
 * table entry and the legend texts from printedSwitchLegends, taken in the same top-to-bottom
 * order.
 */
#include "SwitchSlot.h"

#include "ControlArt.h"
#include "PrintedLabels.h"
#include "editor/layout/ControlTables.h"

void paintSwitchSlot (const PanelPrint& print, std::size_t switchIndex, bool dimmed)
{
    const auto& entry = kr417::switchTable[switchIndex];
    const auto& palette = print.palette;
    const auto first = kr417::switchCapAt (entry, 0);
    const auto last = kr417::switchCapAt (entry, entry.positions - 1);
    // The slot is 1 pixel narrower than a cap on each side and runs 1 pixel past the first and
    // last caps. For example, a first cap top of 100 and a last cap bottom of 140 give y 99 and
    // height 42.
    const juce::Rectangle<int> slot (first.x + 1, first.y - 1, first.width - 2, last.bottom() - first.y + 2);
    ControlArt::drawRecess (print.g, slot, dimmed ? palette.slot.interpolatedWith (palette.panel, 0.55f) : palette.slot,
                            palette.panel);

    const auto ink = dimmed ? palette.dimmedPrint : palette.print;
    const auto legends = printedSwitchLegends (switchIndex);
    for (int p = 0; p < entry.positions; ++p)
    {
        const auto cap = kr417::switchCapAt (entry, p);
        const auto legend = legends[p];
        // Positions with an empty legend, such as the Bassboy's middle one, print nothing.
        if (legend.isEmpty())
            continue;
        juce::Rectangle<int> box;
        const auto printed = p == 0 ? kr417::switchTopLegend (entry) : kr417::switchBottomLegend (entry);
        // The end positions use the table's legend boxes. Middle positions get a 26 by 9 box 3
        // pixels right of the cap, centred on the cap's height and left-justified. A two-position
        // switch has no middle position.
        if (p == 0 || p == entry.positions - 1)
            box = { printed.x, printed.y, printed.width, printed.height };
        else
            box = { cap.right() + 3, cap.y + cap.height / 2 - 4, 26, 9 };
        print.text (legend, box, 7.5f, ink,
                    p > 0 && p < entry.positions - 1 ? juce::Justification::centredLeft : juce::Justification::centred);
    }
}
