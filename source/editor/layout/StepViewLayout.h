#pragma once

#include "editor/layout/PixelRect.h"

// Where the step view sits on the panel: over the keyboard strip, with its switch beside it.
// Panel coordinates, like every other table of the editor; the painter reads them too.
namespace kr417::stepview
{
// The strip reaches down over the keyboard's octave marks, so none shows below it.
inline constexpr PixelRect bounds { 60, 449, 736, 81 };  // the component, switch included
inline constexpr PixelRect strip { 60, 449, 680, 81 };   // what it covers when it shows the steps
inline constexpr PixelRect switchButton { 745, 451, 46, 15 };

inline constexpr int numSteps = 16;
inline constexpr int cellX = 64, cellY = 452, cellPitch = 38, cellWidth = 36, cellHeight = 68;
inline constexpr int cellGap = cellPitch - cellWidth;

// Rows inside a cell, from the cell's top.
inline constexpr int ledRowY = 0, ledRowHeight = 14;   // step number and gate LED: click toggles the gate
inline constexpr int noteRowY = 14, noteRowHeight = 19; // note name: drag or wheel moves it through the scale
inline constexpr int octaveRowY = 33, octaveRowHeight = 14; // left half down, right half up
inline constexpr int accentRowY = 47, accentRowHeight = 10;
inline constexpr int slideRowY = 58, slideRowHeight = 10;

constexpr PixelRect cell (int step) { return { cellX + cellPitch * step, cellY, cellWidth, cellHeight }; }
constexpr PixelRect row (int step, int y, int height) { return { cellX + cellPitch * step, cellY + y, cellWidth, height }; }

// What the painted pictures light inside a cell, from the cell's top left. The slide's tie
// reaches back over the gap to the step before, as on a bass machine's tie line.
inline constexpr PixelRect gateLed { 3, 2, 10, 10 };
inline constexpr PixelRect stepNumber { 15, 1, 19, 12 };
inline constexpr PixelRect glass { 1, 15, 34, 31 }; // the note and octave window
inline constexpr PixelRect accentLamp { 3, 48, 30, 8 };
inline constexpr PixelRect slideTie { -cellGap, 58, cellWidth + cellGap, 10 };
// The pixel text on the glass.
inline constexpr PixelRect noteText { 1, 15, 34, 18 };
inline constexpr PixelRect octaveText { 8, 32, 20, 14 };
inline constexpr float noteFontHeight = 16.0f, octaveFontHeight = 16.0f;

constexpr PixelRect inCell (int step, const PixelRect& part)
{
    return { cellX + cellPitch * step + part.x, cellY + part.y, part.width, part.height };
}
// What a change of one step repaints: the cell and its tie back over the gap.
constexpr PixelRect damage (int step) { return { cellX + cellPitch * step - cellGap, cellY, cellPitch, cellHeight }; }

// The four buttons at the strip's right end.
enum Button { copyButton, pasteButton, undoButton, redoButton, numButtons };
inline constexpr int buttonX = 674, buttonWidth = 62, buttonHeight = 15, buttonPitch = 17;
constexpr PixelRect button (int index) { return { buttonX, cellY + buttonPitch * index, buttonWidth, buttonHeight }; }
inline constexpr const char* buttonLabels[numButtons] { "COPY", "PASTE", "UNDO", "REDO" };

// Each skin's picture of the view, one sheet: the strip in each look, first with every gate,
// accent and slide off, then with all of them on. The view copies a cell from its look's off
// strip and the lit parts from the on strip. The switch is on the panel pictures: STEPS on the
// base picture, KEYS on the lit one, so a panel showing the keyboard decodes no sheet.
enum Look { plainLook, playingLook, dimmedLook, numLooks };
constexpr PixelRect sheetStrip (int look, bool on)
{
    return { 0, strip.height * (2 * look + (on ? 1 : 0)), strip.width, strip.height };
}
inline constexpr int sheetWidth = strip.width, sheetHeight = strip.height * 2 * numLooks;
} // namespace kr417::stepview
