#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// What the state, preset and history code needs from the instrument: the whole sound as one
// element (parameters and patterns), replacing the sound by such an element, telling the host
// that the project changed in a way no parameter shows, and settling a change still on its way
// to the audio thread before the sound is captured or replaced.
class SoundState
{
public:
    virtual ~SoundState() = default;

    virtual std::unique_ptr<juce::XmlElement> createStateXml() = 0;
    virtual void applyState (const juce::XmlElement& state) = 0;
    virtual void markProjectChanged() = 0;
    virtual void settlePendingEdits() = 0;
};
