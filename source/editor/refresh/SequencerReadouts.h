#pragma once

#include "editor/layout/ControlTables.h"
#include "editor/layout/PanelGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// The sequencer LCD's seven value cells, one under each knob from NOTES to KEY.
namespace kr417
{
enum class ReadoutFormat
{
    number,   // the value truncated
    percent,  // the same followed by "%"
    division, // a step length name
    key       // a key name
};

struct ReadoutCell
{
    int knob; // index into knobTable
    ReadoutFormat format;
};

inline constexpr std::array<ReadoutCell, 7> readoutCells { {
    { 1, ReadoutFormat::number },   // NOTES
    { 2, ReadoutFormat::number },   // LENGTH
    { 3, ReadoutFormat::percent },  // GATE
    { 4, ReadoutFormat::division }, // DIV
    { 5, ReadoutFormat::number },   // ACCENT
    { 6, ReadoutFormat::number },   // SLIDE
    { 7, ReadoutFormat::key },      // KEY
} };

constexpr PixelRect readoutBox (const ReadoutCell& cell)
{
    return { knobTable[static_cast<std::size_t> (cell.knob)].centreX - readoutWidth / 2, readoutY, readoutWidth,
             readoutHeight };
}

// The cell's text for a parameter's raw value; names are clamped to their tables.
juce::String readoutText (ReadoutFormat format, float rawValue);

// The read-out font, narrowed for a text that would not fit a cell ("1/32t") so that it is not cut.
juce::Font fittedReadoutFont (const juce::Font& font, const juce::String& text);
} // namespace kr417
