#pragma once

#include "editor/layout/ControlTables.h"
#include "editor/layout/KeyboardLayout.h"
#include "editor/refresh/SequencerReadouts.h"

#include <juce_core/juce_core.h>

#include <array>

// What the panel shows, control by control, reduced to the values that decide its pixels. The
// editor paints from it, and comparing two of them tells which rectangles changed.
struct PanelView
{
    static constexpr int maxLitKeys = 8;
    static constexpr int hidden = -1; // a gated control whose section is off is not drawn

    enum Led
    {
        lfoLedOn,
        sequencerLedOn,
        effectsLedOn,
        syncLedOn,
        ledCount
    };

    int model = 0;
    bool sectionsAvailable = false;
    std::array<bool, kr417::sectionTable.size()> sectionDrawnOn {};
    std::array<int, kr417::faderTable.size()> faderCapY {};
    int hoveredFader = -1;
    std::array<int, kr417::knobTable.size()> knobFrame {};
    std::array<int, kr417::switchTable.size()> switchPosition {};
    int hoveredSwitch = -1;
    std::array<bool, ledCount> leds {};
    int pressedButton = -1;
    std::array<kr417::Key, maxLitKeys> litKeys {}; // the held key, the typed notes, the voices'
    int litKeyCount = 0;
    bool polyOn = false;
    juce::String lcdLine;
    int modeFace = 0;
    std::array<juce::String, kr417::readoutCells.size()> readouts;

    bool sameLitKeys (const PanelView& other) const
    {
        if (litKeyCount != other.litKeyCount)
            return false;
        for (int i = 0; i < litKeyCount; ++i)
            if (! (litKeys[static_cast<std::size_t> (i)] == other.litKeys[static_cast<std::size_t> (i)]))
                return false;
        return true;
    }
};
