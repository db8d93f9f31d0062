#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// Plays notes from the computer keyboard in the tracker layout: Z S X D C V G B H N J M are the
// lower octave, Q 2 W 3 E R 5 T 6 Y 7 U the one above; "-" and "=" shift both an octave down or
// up. Velocity 100, or 127 (accented) with Shift. Notes go out on their own channel, so that the
// on-screen keyboard's release does not end them. A key with Ctrl, Alt or Command is a shortcut
// (Ctrl+Z undoes): it plays nothing and is left to whoever takes shortcuts.
class ComputerKeyboard
{
public:
    static constexpr int channel = 2;
    static constexpr int plainVelocity = 100, accentedVelocity = 127;
    static constexpr int firstOctaveNote = 48, lowestOctaveNote = 0, highestOctaveNote = 96;
    static constexpr char octaveDownKey = '-', octaveUpKey = '=';
    // The note keys by semitone from the lower row's C.
    static constexpr std::array<char, 24> noteKeys { 'z', 's', 'x', 'd', 'c', 'v', 'g', 'b', 'h', 'n', 'j', 'm',
                                                     'q', '2', 'w', '3', 'e', 'r', '5', 't', '6', 'y', '7', 'u' };

    using KeyIsDown = std::function<bool (int keyCode)>;

    explicit ComputerKeyboard (juce::MidiKeyboardState& state,
                               KeyIsDown isDown = [] (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); });
    ~ComputerKeyboard();

    // Whether the key belongs to this keyboard; an octave key shifts the octave.
    bool keyPressed (const juce::KeyPress& key);
    // After any key went down or up: starts the notes of keys newly down and ends those let go.
    // A key that went down as part of a shortcut plays nothing until it is let go, even when the
    // modifier goes first. Returns whether a note started or ended.
    bool keysChanged (juce::ModifierKeys mods);
    // Ends every note, as when the keyboard focus goes elsewhere.
    void releaseAll();

    // The notes sounding from the keyboard, -1 for a key not held, by key.
    const std::array<int, 24>& heldNotes() const noexcept { return held; }
    int octaveNote() const noexcept { return octave; }

private:
    juce::MidiKeyboardState& keyboardState;
    KeyIsDown keyIsDown;
    std::array<int, 24> held;
    std::array<bool, 24> inShortcut {};
    int octave = firstOctaveNote;
};
