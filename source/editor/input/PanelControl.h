#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class PanelParameters;

// A fader or a knob of the panel: the controls that take any value of their parameter, and so
// the ones that a wheel, a double-click, a fine drag and a read-out act on.
struct PanelControl
{
    bool isFader;
    int index; // into the fader or the knob table
    juce::String parameterId;
    juce::String label; // as the LCD names it

    bool operator== (const PanelControl& other) const
    {
        return isFader == other.isFader && index == other.index && parameterId == other.parameterId;
    }
};

// The live fader or knob under a point in panel coordinates, tried in the order a press tries them.
std::optional<PanelControl> panelControlAt (const PanelParameters& faders, juce::Point<int> point);
