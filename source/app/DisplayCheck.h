#pragma once

#include <juce_core/juce_core.h>

// Whether the application's window can open: without a display the framework's window crashes
// in its constructor. Asked before anything is read or written.
namespace DisplayCheck
{
// Why no window can open, in one line that also names the headless way; empty when one can.
juce::String problem();
} // namespace DisplayCheck
