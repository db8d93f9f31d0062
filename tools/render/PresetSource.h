#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Where --preset finds a sound: a preset file, a factory preset by name, or a preset in the
// user's preset folder by name, tried in that order.
namespace PresetSource
{
// The preset's state element, or a failure naming what was tried.
juce::Result find (const juce::String& nameOrFile, std::unique_ptr<juce::XmlElement>& state);

// The file find reads for nameOrFile; none for a factory preset or an unknown name.
juce::File fileRead (const juce::String& nameOrFile);

// The factory presets' names in archive order, then the user folder's other presets.
juce::StringArray listNames();
} // namespace PresetSource
