#pragma once

#include "editor/input/ComputerKeyboard.h"
#include "editor/layout/KeyboardLayout.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The two keyboards the panel plays: the three-octave button keyboard under the mouse, and the
// computer keyboard while the editor has the focus. Both play into the processor's keyboard
// state, each on a channel of its own.
class PanelKeyboard
{
public:
    static constexpr int channel = 1;
    static constexpr float velocity = 0.9f; // MIDI 114: every note from the panel's keys is accented

    explicit PanelKeyboard (juce::MidiKeyboardState& state) : keyboardState (state), computerKeyboard (state) {}

    // A press on the key under the point, in the layout of the sections shown; whether it hit one.
    bool press (juce::Point<int> point, bool sectionsAvailable);
    // Dragging onto another key plays it legato.
    void slide (juce::Point<int> point, bool sectionsAvailable);
    // Holds the key down and plays its note.
    void hold (kr417::Key key);
    // The mouse let go: the held key's note ends.
    void release();
    // The key the mouse holds down, if any.
    std::optional<kr417::Key> pressedKey() const noexcept { return held; }

    // The computer keyboard: see ComputerKeyboard.
    bool keyPressed (const juce::KeyPress& key) { return computerKeyboard.keyPressed (key); }
    bool keysChanged (juce::ModifierKeys mods) { return computerKeyboard.keysChanged (mods); }
    void releaseTypedNotes() { computerKeyboard.releaseAll(); }
    const std::array<int, 24>& typedNotes() const noexcept { return computerKeyboard.heldNotes(); }

private:
    juce::MidiKeyboardState& keyboardState;
    ComputerKeyboard computerKeyboard;
    std::optional<kr417::Key> held;
};
