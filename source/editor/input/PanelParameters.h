#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The panel's reading of the parameter tree: values by id, the model shown, which sections are
// off, and which parameter and label a fader stands for under the current model. A parameter id
// the tree lacks reads as 0 and ignores writes.
class PanelParameters
{
public:
    explicit PanelParameters (juce::AudioProcessorValueTreeState& tree) : parameters (tree) {}

    float getParameterValue (const juce::String& parameterId) const;
    bool isOn (const juce::String& parameterId) const { return getParameterValue (parameterId) > 0.5f; }
    // Snapped to the parameter's range and announced to the host.
    void setParameterValue (const juce::String& parameterId, float value) const;
    juce::RangedAudioParameter* parameter (const juce::String& parameterId) const;

    int currentModel() const;
    bool sectionsAvailable() const;
    bool isSectionOff (int section) const;
    bool isFaderActive (int fader) const;
    juce::String faderParameterId (int fader) const;
    juce::String faderLabel (int fader) const;

private:
    juce::AudioProcessorValueTreeState& parameters;
};
