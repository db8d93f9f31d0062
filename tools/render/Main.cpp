#include "RenderCommand.h"

#include <juce_events/juce_events.h>

int main (int argc, char* argv[])
{
    // The processor posts program changes to the message loop, so the framework must be up,
    // headless as it is.
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));
    return runRenderCommand (arguments);
}
