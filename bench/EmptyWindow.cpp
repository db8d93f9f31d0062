// The floor under the idle-panel figure: an application of the same framework with one empty
// window the panel's size, its frames paced as the panel's are, that paints once and then only
// waits. Whatever it costs, every window of the framework costs.
#include "editor/refresh/DisplayTicks.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class EmptyWindow : public juce::DocumentWindow
{
public:
    EmptyWindow() : DocumentWindow ("Empty window", juce::Colours::darkgrey, closeButton)
    {
        setUsingNativeTitleBar (false);
        setContentOwned (new juce::Component(), false);
        setContentComponentSize (800, 570);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::quit(); }
};

class EmptyWindowApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Empty window"; }
    const juce::String getApplicationVersion() override { return "1"; }

    void initialise (const juce::String&) override
    {
        DisplayTicks::paceUnratedDisplays();
        window = std::make_unique<EmptyWindow>();
    }

    void shutdown() override { window = nullptr; }

private:
    std::unique_ptr<EmptyWindow> window;
};
} // namespace

// The framework's shared code is built for a plug-in, so this application names its own entry
// points, as the plug-in's standalone wrapper does for the real application.
START_JUCE_APPLICATION (EmptyWindowApp)
JUCE_MAIN_FUNCTION_DEFINITION
