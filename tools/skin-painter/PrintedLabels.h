#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// What each instrument prints under its faders and beside its switches. These are artwork:
// the LCD shows the control tables' labels, which can differ (the Bassboy prints PEAK for RES).
enum class Pictogram
{
    none,
    square,
    saw,
    triangle
};

struct PrintedLabel
{
    juce::String text;
    Pictogram pictogram = Pictogram::none;
};

PrintedLabel printedFaderLabel (int model, std::size_t fader);

// Legends beside each cap position, top first.
juce::StringArray printedSwitchLegends (std::size_t switchIndex);
