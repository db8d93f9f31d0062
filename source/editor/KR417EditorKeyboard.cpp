#include "editor/KR417Editor.h"

#include "core/KR417Processor.h"
#include "editor/KeyboardLayout.h"

#include <array>

namespace
{
constexpr int keyboardChannel = 1;
constexpr float keyboardVelocity = 0.9f; // MIDI 114: every note from the keyboard is accented
constexpr int maxLitKeys = 8;
} // namespace

bool KR417Editor::pressKeyboard (juce::Point<int> point)
{
    const auto key = kr417::keyAt (kr417::keyboardFor (sectionsAvailable()), point.x, point.y);
    if (! key)
        return false;
    pressedKey = key->index;
    pressedKeyIsBlack = key->black;
    processor.keyboardState.noteOn (keyboardChannel, kr417::noteOf (*key), keyboardVelocity);
    return true;
}

void KR417Editor::releaseKeyboard()
{
    if (pressedKey < 0)
        return;
    processor.keyboardState.allNotesOff (keyboardChannel);
    pressedKey = -1;
}

// The held key first, then the voices' notes in voice order; a key listed twice is drawn twice.
void KR417Editor::paintKeys (juce::Graphics& g, const SkinSet& skin)
{
    std::array<kr417::Key, maxLitKeys> lit {};
    int count = 0;
    if (pressedKey >= 0)
        lit[static_cast<std::size_t> (count++)] = { pressedKey, pressedKeyIsBlack };
    for (const auto& voiceNote : processor.voiceNotes)
        if (const auto key = kr417::keyForNote (voiceNote.load()); key && count < maxLitKeys)
            lit[static_cast<std::size_t> (count++)] = *key;

    const auto& layout = kr417::keyboardFor (sectionsAvailable());
    for (int i = 0; i < count; ++i)
    {
        const auto key = lit[static_cast<std::size_t> (i)];
        drawImageRegion (g, skin.litImage, key.black ? layout.blackKey (key.index) : layout.whiteKey (key.index));
        if (layout.hasLeds)
            drawImageRegion (g, skin.litImage, key.black ? layout.blackLed (key.index) : layout.whiteLed (key.index));
    }
}
