/*
 * Mouse calls a component's mouse handlers directly with MouseEvent values it builds itself, so
 * tests can drive gestures without a real window. press stores the press point and the buttons
 * held. Later events report that point as the press position, and release fires at it. Call press
 * before drag or release: otherwise the press position is the default (0, 0).
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Synthetic mouse events in window coordinates, with the press position remembered as the
// framework remembers it.
class Mouse
{
public:
    explicit Mouse (juce::Component& target) : component (target) {}

    void move (int x, int y) { component.mouseMove (event ({ x, y })); }
    void press (int x, int y, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        down = { x, y };
        held = buttons;
        component.mouseDown (event (down));
    }
    void drag (int x, int y) { component.mouseDrag (event ({ x, y })); }
    // The release event reports the press point, not the last drag point, and keeps the buttons
    // held since press.
    void release() { component.mouseUp (event (down)); }
    void click (int x, int y, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        press (x, y, buttons);
        release();
    }
    // Two clicks, the second counted as the framework counts a double-click's.
    void doubleClick (int x, int y)
    {
        click (x, y);
        // Only the second click carries a count of 2, and the count returns to 1 afterwards, so
        // later events report single clicks.
        clicks = 2;
        click (x, y);
        clicks = 1;
    }
    // Wheel notches at a point, upwards when positive, with modifier keys held.
    void wheel (int x, int y, float notches, juce::ModifierKeys mods = {})
    {
        // The wheel's modifiers replace those stored by press, and later events keep them.
        held = mods;
        // Each notch becomes a deltaY of 50 / 256 ≈ 0.195; for example, −2 notches give about
        // −0.391.
        const juce::MouseWheelDetails details { 0.0f, notches * 50.0f / 256.0f, false, false, false };
        component.mouseWheelMove (event ({ x, y }), details);
    }

private:
    juce::MouseEvent event (juce::Point<int> at) const
    {
        const auto now = juce::Time::getCurrentTime();
        // Both the event component and its originator are the target. The event and the press
        // share one timestamp, the press position is down, and the long-press flag is false.
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 at.toFloat(),
                 held,
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &component,
                 &component,
                 now,
                 down.toFloat(),
                 now,
                 clicks,
                 false };
    }

    juce::Component& component;
    juce::Point<int> down;
    juce::ModifierKeys held;
    int clicks = 1;
};
