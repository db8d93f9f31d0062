#include "app/DisplayCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

juce::String DisplayCheck::problem()
{
    const auto name = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    // The framework would try ":0.0" without DISPLAY; an X client does not.
    const auto reason = name.isEmpty() ? juce::String ("DISPLAY is not set")
                        : juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr
                            ? "cannot open display " + name.quoted()
                            : juce::String();
    if (reason.isEmpty())
        return {};
    return juce::String (JucePlugin_Name) + " needs a graphical display (" + reason
           + "); without one, kr417-render plays and renders its sounds (kr417-render --help).";
}
