#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// What the state, preset and history code needs from the instrument: the whole sound as one
// element (parameters and patterns), replacing the sound by such an element, and telling the
// host that the project changed in a way no parameter shows.
class SoundState
{
public:
    virtual ~SoundState() = default;

    virtual std::unique_ptr<juce::XmlElement> createStateXml() = 0;
    virtual void applyState (const juce::XmlElement& state) = 0;
    virtual void markProjectChanged() = 0;
};
