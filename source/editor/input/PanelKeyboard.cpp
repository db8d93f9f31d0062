#include "editor/input/PanelKeyboard.h"

bool PanelKeyboard::press (juce::Point<int> point, bool sectionsAvailable)
{
    const auto key = kr417::keyAt (kr417::keyboardFor (sectionsAvailable), point.x, point.y);
    if (! key)
        return false;
    hold (*key);
    return true;
}

void PanelKeyboard::hold (kr417::Key key)
{
    held = key;
    keyboardState.noteOn (channel, kr417::noteOf (key), velocity);
}

// The new key's note-on comes before the old key's note-off, so a monophonic voice still holding
// the old note glides to the new one.
void PanelKeyboard::slide (juce::Point<int> point, bool sectionsAvailable)
{
    const auto key = kr417::keyAt (kr417::keyboardFor (sectionsAvailable), point.x, point.y);
    if (! key || ! held || *key == *held)
        return;
    const auto previous = *held;
    hold (*key);
    keyboardState.noteOff (channel, kr417::noteOf (previous), 0.0f);
}

void PanelKeyboard::release()
{
    if (! held)
        return;
    keyboardState.allNotesOff (channel);
    held.reset();
}
