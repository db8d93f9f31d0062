#pragma once

#include "editor/input/PanelControl.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// What the LCD tells about the controls without being asked by a change: a control's name and
// value when it is pressed or when the pointer rests on it, and the model's name after the
// model changed, whatever changed it.
class ControlReadout
{
public:
    static constexpr int restTicks = 15; // editor timer ticks, about half a second

    explicit ControlReadout (juce::AudioProcessorValueTreeState& tree);

    // "VOLUME  8.67": the label and the parameter's value text.
    juce::String textFor (const PanelControl& control) const;

    // The control under the resting pointer, or none; a different one starts the wait again.
    void pointerAt (std::optional<PanelControl> control);
    // Called once a timer tick: the read-out to show when the pointer has just rested long enough.
    std::optional<juce::String> restedReadout();
    // Called once a timer tick: "MODEL  TB-303" when the model is not the one of the last tick.
    std::optional<juce::String> modelChange();

private:
    juce::AudioProcessorValueTreeState& parameters;
    std::optional<PanelControl> rested;
    int restedTicks = 0;
    float shownModel;
};
