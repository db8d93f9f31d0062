#pragma once

#include <juce_core/juce_core.h>

// What --preset accepts, as a host sees it: the preset folder's files in program-number order
// with their numbers, each marked as a factory copy, the user's own (new or edited) or
// unreadable, then the factory presets that are no longer in the folder, which only --preset
// reaches.
juce::String listPresets();
