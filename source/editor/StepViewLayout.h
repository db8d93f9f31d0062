#pragma once

#include "editor/PixelRect.h"

// Where the step view sits on the panel: over the keyboard strip, with its switch beside it.
// Panel coordinates, like every other table of the editor; the painter reads them too.
namespace kr417::stepview
{
inline constexpr PixelRect bounds { 60, 449, 736, 74 };  // the component, switch included
inline constexpr PixelRect strip { 60, 449, 680, 74 };   // what it covers when it shows the steps
inline constexpr PixelRect switchButton { 745, 451, 46, 15 };

inline constexpr int numSteps = 16;
inline constexpr int cellX = 64, cellY = 452, cellPitch = 38, cellWidth = 36, cellHeight = 68;

// Rows inside a cell, from the cell's top.
inline constexpr int ledRowY = 0, ledRowHeight = 14;   // step number and gate LED: click toggles the gate
inline constexpr int noteRowY = 14, noteRowHeight = 19; // note name: drag or wheel moves it through the scale
inline constexpr int octaveRowY = 33, octaveRowHeight = 14; // left half down, right half up
inline constexpr int accentRowY = 47, accentRowHeight = 10;
inline constexpr int slideRowY = 58, slideRowHeight = 10;

constexpr PixelRect cell (int step) { return { cellX + cellPitch * step, cellY, cellWidth, cellHeight }; }
constexpr PixelRect row (int step, int y, int height) { return { cellX + cellPitch * step, cellY + y, cellWidth, height }; }

// The four buttons at the strip's right end.
enum Button { copyButton, pasteButton, undoButton, redoButton, numButtons };
inline constexpr int buttonX = 674, buttonWidth = 62, buttonHeight = 15, buttonPitch = 17;
constexpr PixelRect button (int index) { return { buttonX, cellY + buttonPitch * index, buttonWidth, buttonHeight }; }
inline constexpr const char* buttonLabels[numButtons] { "COPY", "PASTE", "UNDO", "REDO" };
} // namespace kr417::stepview
