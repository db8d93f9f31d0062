#pragma once

#include <juce_core/juce_core.h>

// Preset names as the listing prints them: a control character becomes \xNN (\u00NN from U+0080
// on), a byte of a name that is not UTF-8 \xNN from 80 on, and a backslash is doubled, so that no
// name reaches a terminal as a command or breaks a line; --preset takes the printed form back.
namespace NameEscaping
{
juce::String escaped (const juce::String& name);
// The name an escaped form stands for; a backslash that starts no escape stays as it is.
juce::String unescaped (const juce::String& shown);
} // namespace NameEscaping
