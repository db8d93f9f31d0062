#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The finer ways of setting a fader or a knob: the mouse wheel, a double-click back to the
// default, and a drag at a tenth of the speed. Each change is one host gesture, so automation
// and the edit history see one step: a burst of wheel notches on one control is one gesture,
// ended by a pause or by touching another control.
class FineControl : private juce::Timer
{
public:
    static constexpr int wheelPauseMs = 400;
    static constexpr float wheelNotch = 50.0f / 256.0f; // the framework's delta for one notch
    static constexpr float notchShare = 1.0f / 50.0f, fineNotchShare = 1.0f / 500.0f; // of the range
    static constexpr int fineSlowdown = 10;

    explicit FineControl (juce::AudioProcessorValueTreeState& tree);
    ~FineControl() override;

    // Moves the parameter by the wheel's notches; a stepped parameter moves a step a notch.
    void wheel (const juce::String& parameterId, const juce::MouseWheelDetails& details, bool fine);
    void endWheelGesture();

    // The parameter back at its default, as one gesture.
    void resetToDefault (const juce::String& parameterId);

    // A drag starting at row y on a control at the normalised value; a fine drag follows the
    // pointer relatively from the start, a plain one only after it went fine once.
    void beginDrag (int y, float normalised, bool fine);
    // The normalised value for the pointer at row y, or none while the plain rule applies.
    // pixelsPerRange is the full-speed travel from minimum to maximum.
    std::optional<float> follow (int y, bool fine, float normalised, int pixelsPerRange);

private:
    void timerCallback() override { endWheelGesture(); }

    juce::AudioProcessorValueTreeState& parameters;
    juce::RangedAudioParameter* wheelParameter = nullptr; // while its gesture is open
    float wheelSteps = 0.0f; // a stepped parameter's notches not yet turned into a step

    bool relative = false, wasFine = false;
    int anchorY = 0;
    float anchorValue = 0.0f;
};
