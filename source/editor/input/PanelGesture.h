#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What the mouse does on the panel: the fader or switch it hovers over, and from a press to its
// release the control it holds, where a knob's drag began and whether GRAB MIDI may start a file drag.
struct PanelGesture
{
    int hoveredFader = -1;
    int hoveredSwitch = -1;
    int draggedFader = -1;
    int draggedKnob = -1;
    int draggedSwitch = -1;
    int knobDragStartFrame = 0;
    int knobDragStartY = 0;
    int pressedButton = -1;
    bool midiDragArmed = false;
    // The parameter a fader press opened its host gesture on, closed on the same parameter even if
    // the model changed meanwhile.
    juce::RangedAudioParameter* faderParameter = nullptr;
};
