#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Tells the plug-in wrapper every parameter's current value, as if each had just changed.
// JUCE's LV2 wrapper passes a value on to the host (a patch:Set on its notify port) only when
// the parameter changes, so without this an LV2 host shows its Turtle defaults for a sound the
// plug-in set up before the wrapper listened: the default preset loaded at construction.
// Message thread (or the host's instantiating thread): the listeners are called under a lock.
inline void announceParameterValues (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}
