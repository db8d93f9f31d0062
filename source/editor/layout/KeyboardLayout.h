#pragma once

#include "editor/layout/PixelRect.h"

#include <array>
#include <cstddef>
#include <optional>

// The three-octave button keyboard (notes 36..71). The MC-202 has square buttons; the Bassboy
// and TB-303 narrow ones with an LED above each, four pixels further right.
namespace kr417
{
inline constexpr int keyboardLowestNote = 36;
inline constexpr int whiteKeyCount = 21, blackKeyCount = 15;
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
    int hitTop;                          // of every key's hit area
    int blackHitWidth, blackHitHeight;   // from a black key's x and hitTop

    constexpr int blackKeyX (int b) const
    {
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

inline constexpr KeyboardLayout squareKeyboard { 65, 486, 457, 23, 23, false, 0, 0, 0, 0, 455, 23, 28 };
inline constexpr KeyboardLayout ledKeyboard { 69, 495, 466, 15, 23, true, 484, 456, 4, 7, 456, 17, 34 };

constexpr const KeyboardLayout& keyboardFor (bool sectionsAvailable)
{
    return sectionsAvailable ? ledKeyboard : squareKeyboard;
}

// A white key's hit area is 30 pixels wide and ends above this row; a press below it plays nothing.
inline constexpr int whiteHitWidth = 30, keyHitBottom = 520;

// One key of the keyboard: white keys count 0..20, black keys 0..14, from the left.
struct Key
{
    int index;
    bool black;

    constexpr bool operator== (const Key& other) const { return index == other.index && black == other.black; }
};

constexpr int noteOf (Key key)
{
    if (key.black)
        return keyboardLowestNote + 12 * (key.index / 5) + blackKeySemitones[static_cast<std::size_t> (key.index % 5)];
    return keyboardLowestNote + 12 * (key.index / 7) + whiteKeySemitones[static_cast<std::size_t> (key.index % 7)];
}

// The key that plays a note, for notes 36..71.
constexpr std::optional<Key> keyForNote (int note)
{
    if (note < keyboardLowestNote || note >= keyboardLowestNote + 36)
        return std::nullopt;
    const int octave = (note - keyboardLowestNote) / 12, semitone = (note - keyboardLowestNote) % 12;
    for (int j = 0; j < 5; ++j)
        if (blackKeySemitones[static_cast<std::size_t> (j)] == semitone)
            return Key { 5 * octave + j, true };
    for (int j = 0; j < 7; ++j)
        if (whiteKeySemitones[static_cast<std::size_t> (j)] == semitone)
            return Key { 7 * octave + j, false };
    return std::nullopt;
}

// The key under a press: black keys first, as they lie over the white ones.
constexpr std::optional<Key> keyAt (const KeyboardLayout& layout, int x, int y)
{
    if (y < layout.hitTop || y > keyHitBottom)
        return std::nullopt;
    for (int b = 0; b < blackKeyCount; ++b)
    {
        const int x0 = layout.blackKeyX (b);
        if (x >= x0 && x < x0 + layout.blackHitWidth && y < layout.hitTop + layout.blackHitHeight)
            return Key { b, true };
    }
    for (int k = 0; k < whiteKeyCount; ++k)
    {
        const int x0 = layout.leftEdge + whiteKeyPitch * k;
        if (x >= x0 && x < x0 + whiteHitWidth && y < keyHitBottom)
            return Key { k, false };
    }
    return std::nullopt;
}
} // namespace kr417
