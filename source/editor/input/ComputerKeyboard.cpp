/*
 * Turns the note keys of the computer keyboard into note-on and note-off messages on the MIDI
 * keyboard state. keyPressed only claims keys and shifts the octave. The sound comes from
 * keysChanged, which polls every note key through keyIsDown and starts or ends notes.
 */
#include "editor/input/ComputerKeyboard.h"

namespace
{
bool isShortcut (juce::ModifierKeys mods) { return mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown(); }
} // namespace

ComputerKeyboard::ComputerKeyboard (juce::MidiKeyboardState& state, KeyIsDown isDown)
    : keyboardState (state), keyIsDown (std::move (isDown))
{
    // -1 marks a key that plays no note.
    held.fill (-1);
}

ComputerKeyboard::~ComputerKeyboard() { releaseAll(); }

bool ComputerKeyboard::keyPressed (const juce::KeyPress& key)
{
    if (isShortcut (key.getModifiers()))
        return false;
    const auto character = juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (key.getKeyCode()));
    if (character == octaveDownKey || character == '_')
    {
        // The octave is clamped to 0..96, so the top key, 23 semitones higher, reaches 119.
        octave = juce::jmax (lowestOctaveNote, octave - 12);
        return true;
    }
    if (character == octaveUpKey || character == '+')
    {
        octave = juce::jmin (highestOctaveNote, octave + 12);
        return true;
    }
    // A note key is claimed here without sounding; keysChanged starts it.
    for (const auto noteKey : noteKeys)
        if (character == static_cast<juce::juce_wchar> (noteKey))
            return true;
    return false;
}

bool ComputerKeyboard::keysChanged (juce::ModifierKeys mods)
{
    bool changed = false;
    for (std::size_t i = 0; i < noteKeys.size(); ++i)
    {
        const bool down = keyIsDown (noteKeys[i]);
        // Latched while the key stays down: it is set when the key goes down with a shortcut
        // modifier and is not already sounding, and it clears only on release.
        inShortcut[i] = down && (inShortcut[i] || (held[i] < 0 && isShortcut (mods)));
        if (down && held[i] < 0 && ! inShortcut[i])
        {
            // The note is stored at press time, so a release after an octave change still ends the
            // note that started. With octave 48, key 'x' (index 2) plays 50, at velocity 100/127.
            held[i] = octave + static_cast<int> (i);
            const int velocity = mods.isShiftDown() ? accentedVelocity : plainVelocity;
            keyboardState.noteOn (channel, held[i], float (velocity) / 127.0f);
            changed = true;
        }
        else if (! down && held[i] >= 0)
        {
            keyboardState.noteOff (channel, held[i], 0.0f);
            held[i] = -1;
            changed = true;
        }
    }
    return changed;
}

void ComputerKeyboard::releaseAll()
{
    for (auto& note : held)
        if (note >= 0)
        {
            keyboardState.noteOff (channel, note, 0.0f);
            note = -1;
        }
}
