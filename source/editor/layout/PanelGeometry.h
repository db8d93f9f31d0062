#pragma once

#include "editor/layout/PixelRect.h"

// Fixed places on the panel besides the five control tables: LEDs, the LCD windows, the POLY
// badge and the sequencer read-outs.
namespace kr417
{
inline constexpr int editorWidth = 800, editorHeight = 540;

inline constexpr PixelRect lfoLed { 23, 112, 8, 9 };
inline constexpr PixelRect sequencerLed { 66, 347, 8, 9 };
inline constexpr PixelRect effectsLed { 575, 347, 8, 9 };
inline constexpr PixelRect syncLed { 575, 406, 8, 9 };

inline constexpr PixelRect mainLcdTextBox { 199, 39, 426, 38 };
inline constexpr int mainLcdFontHeight = 20;

// The POLY badge sits inside the main LCD's window; the Bassboy's one pixel further right.
inline constexpr int polyBadgeWidth = 33, polyBadgeHeight = 15;
inline constexpr int polyBadgeX = 588, polyBadgeXBassboy = 589, polyBadgeY = 48;

inline constexpr PixelRect modeFace { 111, 393, 47, 25 };
inline constexpr int faceHeight = 25, faceCount = 16;
inline constexpr int readoutY = 393, readoutWidth = 50, readoutHeight = 16, readoutFontHeight = 16;
} // namespace kr417
