/*
 * Tests the panel keyboard and the computer keyboard as note sources. Mouse presses on the panel
 * are checked point by point for each model's layout against the MIDI queued on the processor's
 * on-screen keyboard state, which queuedMidi drains. The layout's note mapping is checked in both
 * directions. Painted keys are compared with the skin's lit image, both for the held key and for
 * sounding voices. Keys pressed with Ctrl or Alt are checked to play nothing and move no octave.
 */
#include "EditorFixture.h"

#include "editor/input/ComputerKeyboard.h"
#include "editor/layout/KeyboardLayout.h"
#include "editor/layout/PanelModels.h"
#include "support/EngineInternals.h"

#include <set>

namespace
{
// The MIDI the on-screen keyboard has queued for the next audio block, as "on 37 114" lines.
std::vector<std::string> queuedMidi (juce::MidiKeyboardState& keyboard)
{
    juce::MidiBuffer buffer;
    // Drains the state's queue into a buffer with indirect events injected, so each call sees only
    // the messages since the previous one.
    keyboard.processNextMidiBuffer (buffer, 0, 64, true);
    std::vector<std::string> lines;
    for (const auto metadata : buffer)
    {
        const auto message = metadata.getMessage();
        EXPECT_EQ (message.getChannel(), 1);
        // Velocity is printed only for note-ons, so a note-off line always ends in 0.
        lines.push_back ((message.isNoteOn() ? "on " : message.isNoteOff() ? "off " : "other ")
                         + std::to_string (message.getNoteNumber()) + " "
                         + std::to_string (message.isNoteOn() ? message.getVelocity() : 0));
    }
    return lines;
}

struct KeyCase
{
    const char* name;
    int model;
    int x, y;
    int note; // -1: no key
};

void PrintTo (const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyPressTest : public EditorTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P (KeyPressTest, PlaysTheKeyUnderThePointerUntilTheRelease)
{
    const auto& c = GetParam();
    setModel (c.model);
    // A click on a key sounds its note at velocity 114.
    mouse.press (c.x, c.y);
    // A point off every key expects no held key and nothing queued.
    if (c.note < 0)
    {
        EXPECT_EQ (heldKeyIndex (editor), -1);
        EXPECT_TRUE (queuedMidi (processor.onScreenKeyboard()).empty());
        return;
    }
    ASSERT_TRUE (editor.keyboard().pressedKey());
    EXPECT_EQ (kr417::noteOf (*editor.keyboard().pressedKey()), c.note);
    EXPECT_EQ (queuedMidi (processor.onScreenKeyboard()), std::vector<std::string> { "on " + std::to_string (c.note) + " 114" });

    mouse.drag (c.x + 1, c.y); // a drag that stays on the key plays nothing more
    EXPECT_TRUE (queuedMidi (processor.onScreenKeyboard()).empty());

    mouse.release();
    EXPECT_EQ (heldKeyIndex (editor), -1);
    EXPECT_EQ (queuedMidi (processor.onScreenKeyboard()), std::vector<std::string> { "off " + std::to_string (c.note) + " 0" });
    // 0xffff sets every channel bit, so the note must be off on all channels.
    EXPECT_FALSE (processor.onScreenKeyboard().isNoteOnForChannels (0xffff, c.note));
}

// On the 303, y 489 is on the first black key and 490 is on the white key below it, while the
// 202's black keys end above 483. Rows 520 and 455 miss the 303's keys, but the 202 takes a press
// at 455.
INSTANTIATE_TEST_SUITE_P (
    Rows, KeyPressTest,
    ::testing::Values (KeyCase { "tb303_leftmost_white", 2, 70, 500, 36 },
                       KeyCase { "tb303_rightmost_white", 2, 715, 500, 71 },
                       KeyCase { "tb303_rightmost_black", 2, 695, 470, 70 },
                       KeyCase { "tb303_first_black", 2, 86, 470, 37 },
                       KeyCase { "tb303_black_bottom_row", 2, 86, 489, 37 },
                       KeyCase { "tb303_white_below_black", 2, 86, 490, 36 },
                       KeyCase { "tb303_white_bottom_row", 2, 70, 519, 36 },
                       KeyCase { "tb303_row_520", 2, 70, 520, -1 },
                       KeyCase { "tb303_row_521", 2, 70, 521, -1 },
                       KeyCase { "tb303_above_top", 2, 70, 455, -1 },
                       KeyCase { "tb303_gap_between_whites", 2, 99, 510, -1 },
                       KeyCase { "bassboy_first_black", 1, 86, 470, 37 },
                       KeyCase { "mc202_leftmost_white", 0, 70, 500, 36 },
                       KeyCase { "mc202_top_row", 0, 70, 455, 36 },
                       KeyCase { "mc202_first_black", 0, 86, 470, 37 },
                       KeyCase { "mc202_white_below_black", 0, 86, 483, 36 },
                       KeyCase { "mc202_rightmost_white", 0, 710, 500, 71 },
                       KeyCase { "mc202_rightmost_black", 0, 700, 470, 70 },
                       KeyCase { "mc202_row_521", 0, 70, 521, -1 }));

TEST (KeyboardLayout, EveryKeyPlaysItsOwnNoteAndEveryNoteHasItsKey)
{
    std::vector<int> notes;
    for (int k = 0; k < kr417::whiteKeyCount; ++k)
        notes.push_back (kr417::noteOf ({ k, false }));
    for (int b = 0; b < kr417::blackKeyCount; ++b)
        notes.push_back (kr417::noteOf ({ b, true }));
    // White notes, then black notes, sorted must run from 36 to 71 with no gap or repeat, and
    // keyForNote must give back a key that plays the same note.
    std::sort (notes.begin(), notes.end());
    for (int i = 0; i < 36; ++i)
    {
        EXPECT_EQ (notes[static_cast<std::size_t> (i)], 36 + i);
        const auto key = kr417::keyForNote (36 + i);
        ASSERT_TRUE (key.has_value());
        EXPECT_EQ (kr417::noteOf (*key), 36 + i);
    }
    // The notes just outside that range, and -1, have no key.
    EXPECT_FALSE (kr417::keyForNote (35).has_value());
    EXPECT_FALSE (kr417::keyForNote (72).has_value());
    EXPECT_FALSE (kr417::keyForNote (-1).has_value());
}

class LitKeysTest : public EditorTest, public ::testing::WithParamInterface<int>
{
protected:
    // Whether the key (and its LED, where the model has them) shows its lit picture.
    bool showsLit (const juce::Image& painted, kr417::Key key)
    {
        // The layout is chosen by the sections available to the panel, which setModel changes.
        const auto& layout = kr417::keyboardFor (editor.panelParameters().sectionsAvailable());
        const auto& lit = editor.currentSkin().litImage;
        // The key's rectangle in the painted panel must match the lit image at the same
        // coordinates.
        bool shown = picture::sameRegion (painted, lit, picture::rect (key.black ? layout.blackKey (key.index)
                                                                                 : layout.whiteKey (key.index)));
        if (layout.hasLeds)
            shown = shown && picture::sameRegion (painted, lit, picture::rect (key.black ? layout.blackLed (key.index)
                                                                                         : layout.whiteLed (key.index)));
        return shown;
    }
};

TEST_P (LitKeysTest, HeldKeyAndSoundingVoicesLight)
{
    setModel (GetParam());
    const auto rest = paint();
    // The held white key 0 plays 36. Voices on 37 and 71 light black key 0 and white key 20. Notes
    // 80 and 35 lie outside 36 to 71 and light nothing, so exactly three keys are lit.
    mouse.press (70, 500); // white key 0
    internals (processor).voiceNotes[0] = 37;
    internals (processor).voiceNotes[3] = 71;
    internals (processor).voiceNotes[4] = 80; // beyond the keyboard
    internals (processor).voiceNotes[5] = 35;
    const auto painted = paint();

    EXPECT_TRUE (showsLit (painted, { 0, false }));
    EXPECT_TRUE (showsLit (painted, { 0, true }));
    EXPECT_TRUE (showsLit (painted, { 20, false }));
    EXPECT_FALSE (showsLit (painted, { 1, false }));
    const juce::Rectangle<int> keyboard (60, 450, 700, 75);
    int litKeys = 0;
    for (int k = 0; k < kr417::whiteKeyCount; ++k)
        litKeys += showsLit (painted, { k, false });
    for (int b = 0; b < kr417::blackKeyCount; ++b)
        litKeys += showsLit (painted, { b, true });
    EXPECT_EQ (litKeys, 3);

    mouse.release();
    // With the press released and every voice cleared to -1, the keyboard area must paint as it
    // did at rest.
    for (auto& note : internals (processor).voiceNotes)
        note = -1;
    EXPECT_TRUE (picture::sameRegion (paint(), rest, keyboard));
}

INSTANTIATE_TEST_SUITE_P (Models, LitKeysTest, ::testing::Values (0, 1, 2));
} // namespace

namespace
{
struct ShortcutCase
{
    const char* name;
    int modifiers;
};

void PrintTo (const ShortcutCase& c, std::ostream* os) { *os << c.name; }

class ShortcutTest : public ::testing::TestWithParam<ShortcutCase>
{
};
} // namespace

// A key with Ctrl or Alt is a shortcut (Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo): it is left
// to whoever takes shortcuts, plays no note (so it transposes nothing while the sequencer plays),
// not even when the modifier is let go before the key, and moves no octave.
TEST_P (ShortcutTest, AKeyWithAModifierPlaysNoNote)
{
    const juce::ModifierKeys mods (GetParam().modifiers);
    juce::MidiKeyboardState state;
    std::set<int> down;
    ComputerKeyboard keyboard (state, [&] (int key) { return down.count (key) > 0; });

    for (const char key : { 'z', 'y', '-', '=' })
    {
        // For each key, the modifier is held through the press and the key-state change, then let
        // go while the key stays down; none of these steps may play a note or be claimed.
        EXPECT_FALSE (keyboard.keyPressed (juce::KeyPress (key, mods, 0))) << key;
        down = { key };
        EXPECT_FALSE (keyboard.keysChanged (mods)) << key;
        EXPECT_FALSE (keyboard.keysChanged ({})) << key << ": the modifier let go, the key still down";
        down.clear();
        keyboard.keysChanged ({});
    }
    // The - and = presses left the octave where it was.
    EXPECT_EQ (keyboard.octaveNote(), ComputerKeyboard::firstOctaveNote);
    for (int note = 0; note < 128; ++note)
        EXPECT_FALSE (state.isNoteOnForChannels (0xffff, note)) << note;

    down = { 'z' }; // the same key alone plays
    // Without a modifier, z is claimed and plays the first octave's note on the keyboard's
    // channel.
    EXPECT_TRUE (keyboard.keyPressed (juce::KeyPress ('z')));
    EXPECT_TRUE (keyboard.keysChanged ({}));
    EXPECT_TRUE (state.isNoteOn (ComputerKeyboard::channel, ComputerKeyboard::firstOctaveNote));
}

INSTANTIATE_TEST_SUITE_P (
    Modifiers, ShortcutTest,
    ::testing::Values (ShortcutCase { "ctrl", juce::ModifierKeys::ctrlModifier },
                       ShortcutCase { "ctrl+shift", juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier },
                       ShortcutCase { "alt", juce::ModifierKeys::altModifier },
                       ShortcutCase { "ctrl+alt", juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier }));
