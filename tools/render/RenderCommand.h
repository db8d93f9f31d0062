#pragma once

#include <juce_core/juce_core.h>

// Exit statuses of kr417-render.
enum RenderExit
{
    renderDone = 0,
    renderFailed = 1, // non-finite output, or a file that could not be finished
    renderBadInput = 2
};

// The whole command: parses the arguments, sets up a processor, renders and writes. Prints the
// summary on stdout and every message on stderr; returns a RenderExit.
int runRenderCommand (const juce::StringArray& arguments);
