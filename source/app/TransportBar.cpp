/*
 * Shows and drives the shared clock with a play button, a tempo slider, tap tempo and a position
 * or device status label. Edits made here go to the clock at once and then to onTempoChosen, so
 * the window can store the tempo. Changes made elsewhere come back through follow, which
 * DisplayTicks calls at the interval follow returns. A device status, while set, replaces the
 * position text.
 */
#include "app/TransportBar.h"

#include <cmath>

namespace
{
juce::String positionText (double quarterNotes)
{
    // For 9.5 quarter notes, the bar is floor(2.375) + 1 = 3 and the beat is floor(1.5) + 1 = 2,
    // giving "BAR 3  BEAT 2".
    const auto bar = static_cast<int> (std::floor (quarterNotes / 4.0)) + 1;
    const auto beat = static_cast<int> (std::floor (std::fmod (quarterNotes, 4.0))) + 1;
    return "BAR " + juce::String (bar) + "  BEAT " + juce::String (beat);
}
} // namespace

TransportBar::TransportBar (InternalClock& clockToDrive, std::function<void()> tempoChosen)
    : clock (clockToDrive), onTempoChosen (std::move (tempoChosen))
{
    for (auto* button : { &playButton, &tapButton })
    {
        button->setWantsKeyboardFocus (false); // Space stays the window's play key
        addAndMakeVisible (*button);
    }
    playButton.onClick = [this] { togglePlay(); };
    // The high-resolution millisecond counter is turned into seconds, the unit TapTempo expects.
    tapButton.onClick = [this] { tapAt (juce::Time::getMillisecondCounterHiRes() / 1000.0); };

    tempo.setRange (InternalClock::minimumTempo, InternalClock::maximumTempo, 0.1);
    tempo.setNumDecimalPlacesToDisplay (1);
    tempo.setTextValueSuffix (" BPM");
    tempo.setSliderSnapsToMousePosition (false); // a drag moves the tempo from where it is
    tempo.setMouseDragSensitivity (560);
    tempo.setTextBoxIsEditable (true);
    // No notification is sent here, so building the bar neither sets the clock nor stores the
    // tempo.
    tempo.setValue (clock.getTempo(), juce::dontSendNotification);
    tempo.onValueChange = [this]
    {
        clock.setTempo (tempo.getValue());
        if (onTempoChosen)
            onTempoChosen();
    };
    addAndMakeVisible (tempo);

    position.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (position);
    ticks.lookNow();
}

void TransportBar::togglePlay()
{
    if (clock.isRunning())
        clock.stop();
    else
        clock.start();
    ticks.lookNow();
}

void TransportBar::tapAt (double seconds)
{
    // The first tap gives nothing. Taps at 0 s and 0.5 s give 60 × 1 / 0.5 = 120 bpm, clamped to
    // the clock's range.
    if (const auto bpm = taps.tap (seconds))
        tempo.setValue (juce::jlimit (InternalClock::minimumTempo, InternalClock::maximumTempo, *bpm)); // notifies
}

void TransportBar::showDeviceStatus (const juce::String& text)
{
    deviceStatus = text;
    if (text.isEmpty())
        position.removeColour (juce::Label::textColourId);
    else
        position.setColour (juce::Label::textColourId, juce::Colour (0xffffb040)); // amber: a warning
    ticks.lookNow();
}

void TransportBar::resized()
{
    // The fixed widths, 64 + 8 + 120 + 4 + 48 + 12, use 256 pixels, and the position label takes
    // the rest.
    auto area = getLocalBounds().reduced (6, 3);
    playButton.setBounds (area.removeFromLeft (64));
    area.removeFromLeft (8);
    tempo.setBounds (area.removeFromLeft (120));
    area.removeFromLeft (4);
    tapButton.setBounds (area.removeFromLeft (48));
    area.removeFromLeft (12);
    position.setBounds (area);
}

void TransportBar::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).darker (0.3f));
}

int TransportBar::follow()
{
    const bool running = clock.isRunning();
    playButton.setButtonText (running ? "STOP" : "PLAY");
    // A device status takes priority, and a stopped clock with no status shows an empty label.
    const auto shown = deviceStatus.isNotEmpty() ? deviceStatus
                       : running                ? positionText (clock.playedQuarterNotes())
                                                : juce::String();
    position.setText (shown, juce::dontSendNotification);
    // The slider is left alone while it is held, so a drag is not pulled back. The small tolerance
    // skips needless updates.
    if (! tempo.isMouseButtonDown() && std::abs (tempo.getValue() - clock.getTempo()) > 1.0e-9)
        tempo.setValue (clock.getTempo(), juce::dontSendNotification);
    // That gives 66 ms between looks while playing and 250 ms while stopped.
    return 1000 / (running ? playingHz : stoppedHz);
}
