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
    void release() { component.mouseUp (event (down)); }
    void click (int x, int y, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        press (x, y, buttons);
        release();
    }

private:
    juce::MouseEvent event (juce::Point<int> at) const
    {
        const auto now = juce::Time::getCurrentTime();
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
                 1,
                 false };
    }

    juce::Component& component;
    juce::Point<int> down;
    juce::ModifierKeys held;
};
