/*
 * Holds the pixel geometry of the 36-note on-panel keyboard and its two layouts, chosen by whether
 * the model has sections. White keys step by a fixed pitch. Black keys repeat five fixed offsets
 * per 224-pixel octave. LED rectangles sit ledOffset to the right of their key, at a separate y
 * for each key colour.
 */
#pragma once

#include "editor/PixelRect.h"

#include <array>

// The three-octave button keyboard (notes 36..71). The MC-202 has square buttons; the Bassboy
// and TB-303 narrow ones with an LED above each, four pixels further right.
namespace kr417
{
inline constexpr int keyboardLowestNote = 36;
// 21 white keys plus 15 black keys make the 36 notes from 36 to 71.
inline constexpr int whiteKeyCount = 21, blackKeyCount = 15;
// 7 white keys × 32 = 224, the width of one octave.
inline constexpr int whiteKeyPitch = 32, octaveWidth = 224;
inline constexpr std::array<int, 7> whiteKeySemitones { 0, 2, 4, 5, 7, 9, 11 };
inline constexpr std::array<int, 5> blackKeySemitones { 1, 3, 6, 8, 10 };
inline constexpr std::array<int, 5> blackKeyOffsets { 16, 48, 112, 144, 176 };

struct KeyboardLayout
{
    int leftEdge;
    int whiteY, blackY; // tops of the key pictures
    int keyWidth, keyHeight;
    bool hasLeds;
    int whiteLedY, blackLedY, ledOffset, ledSize;
    // Top row of the area that counts as a key press.
    int hitTop;

    constexpr int blackKeyX (int b) const
    {
        // For example, b = 7 is octave 1, offset 48, so leftEdge + 224 + 48.
        return leftEdge + octaveWidth * (b / 5) + blackKeyOffsets[static_cast<std::size_t> (b % 5)];
    }
    constexpr PixelRect whiteKey (int k) const { return { leftEdge + whiteKeyPitch * k, whiteY, keyWidth, keyHeight }; }
    constexpr PixelRect blackKey (int b) const { return { blackKeyX (b), blackY, keyWidth, keyHeight }; }
    constexpr PixelRect whiteLed (int k) const
    {
        return { leftEdge + whiteKeyPitch * k + ledOffset, whiteLedY, ledSize, ledSize };
    }
    constexpr PixelRect blackLed (int b) const { return { blackKeyX (b) + ledOffset, blackLedY, ledSize, ledSize }; }
};

// hasLeds is false, so the LED fields are zero and unused.
inline constexpr KeyboardLayout squareKeyboard { 65, 486, 457, 23, 23, false, 0, 0, 0, 0, 455 };
inline constexpr KeyboardLayout ledKeyboard { 69, 495, 466, 15, 23, true, 484, 456, 4, 7, 456 };

constexpr const KeyboardLayout& keyboardFor (bool sectionsAvailable)
{
    return sectionsAvailable ? ledKeyboard : squareKeyboard;
}
} // namespace kr417
