#pragma once

#include "app/InternalClock.h"
#include "app/TapTempo.h"
#include "editor/refresh/DisplayTicks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The standalone window's transport, above the instrument's panel: play and stop, the tempo as a
// number to type, drag or tap, and the bar and beat while the clock plays. It drives the same
// clock as the Options menu's items.
class TransportBar : public juce::Component
{
public:
    static constexpr int height = 30;
    // The beat shown while the clock plays; stopped, the bar only follows the menu and a reset.
    static constexpr int playingHz = 15, stoppedHz = 4;

    // tempoChosen is called after the tempo changed here, so that the window can keep it.
    TransportBar (InternalClock& clockToDrive, std::function<void()> tempoChosen);

    void togglePlay();
    void tapAt (double seconds);
    // Empty when all is well.
    void showDeviceStatus (const juce::String& text);
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    // Follows changes made elsewhere (the menu, a reset); returns the milliseconds until the
    // next look.
    int follow();

    InternalClock& clock;
    std::function<void()> onTempoChosen;
    TapTempo taps;
    juce::TextButton playButton, tapButton { "TAP" };
    juce::Slider tempo { juce::Slider::LinearBar, juce::Slider::TextBoxLeft };
    juce::Label position;
    juce::String deviceStatus;
    DisplayTicks ticks { *this, 1000 / stoppedHz, [this] { return follow(); } };
};
