#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// What --preset and --save-preset name, resolved as the instrument sees presets. Text with a
// slash or the ".kr417preset" ending is a file path; anything else is a preset name, looked up
// in the user's preset folder first and then among the factory presets, so a file in the
// current folder never shadows a preset and the user's edited copy wins over the factory one.
namespace PresetSource
{
bool namesAFile (const juce::String& text);

// The preset's state element, or a failure naming what was tried.
juce::Result find (const juce::String& nameOrFile, std::unique_ptr<juce::XmlElement>& state);

// The file find reads for nameOrFile; none for a factory preset or an unknown name.
juce::File fileRead (const juce::String& nameOrFile);

// Where --save-preset writes: the path, or "NAME.kr417preset" in the preset folder.
juce::File saveTarget (const juce::String& nameOrFile);
} // namespace PresetSource
