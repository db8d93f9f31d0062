#include "editor/KR417Editor.h"

#include "core/KR417Processor.h"
#include "editor/layout/KeyboardLayout.h"

namespace
{
constexpr int keyboardChannel = 1;
constexpr float keyboardVelocity = 0.9f; // MIDI 114: every note from the keyboard is accented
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

// Dragging onto another key plays it legato: its note-on comes before the old key's note-off, so
// a monophonic voice still holding the old note glides to the new one.
void KR417Editor::slideKeyboard (juce::Point<int> point)
{
    const auto key = kr417::keyAt (kr417::keyboardFor (sectionsAvailable()), point.x, point.y);
    const kr417::Key held { pressedKey, pressedKeyIsBlack };
    if (! key || *key == held)
        return;
    pressedKey = key->index;
    pressedKeyIsBlack = key->black;
    processor.keyboardState.noteOn (keyboardChannel, kr417::noteOf (*key), keyboardVelocity);
    processor.keyboardState.noteOff (keyboardChannel, kr417::noteOf (held), 0.0f);
}

bool KR417Editor::keyPressed (const juce::KeyPress& key) { return computerKeyboard.keyPressed (key); }

bool KR417Editor::keyStateChanged (bool)
{
    return computerKeyboard.keysChanged (juce::ModifierKeys::currentModifiers.isShiftDown());
}

void KR417Editor::focusLost (FocusChangeType) { computerKeyboard.releaseAll(); }

void KR417Editor::releaseKeyboard()
{
    if (pressedKey < 0)
        return;
    processor.keyboardState.allNotesOff (keyboardChannel);
    pressedKey = -1;
}

// The held key first, then the typed notes, then the voices' notes in voice order; a key listed
// twice is drawn twice.
void KR417Editor::paintKeys (juce::Graphics& g, const SkinSet& skin, const PanelView& view)
{
    const auto& layout = kr417::keyboardFor (view.sectionsAvailable);
    for (int i = 0; i < view.litKeyCount; ++i)
    {
        const auto key = view.litKeys[static_cast<std::size_t> (i)];
        drawImageRegion (g, skin.litImage, key.black ? layout.blackKey (key.index) : layout.whiteKey (key.index));
        if (layout.hasLeds)
            drawImageRegion (g, skin.litImage, key.black ? layout.blackLed (key.index) : layout.whiteLed (key.index));
    }
}
