#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The factory presets, zipped at build time and embedded in the plug-in.
namespace FactoryArchive
{
juce::MemoryBlock data();

// The preset names in archive order, without the file extension.
juce::StringArray presetNames();

// The entry with exactly this name (case-sensitive), parsed; null when missing or unparsable.
std::unique_ptr<juce::XmlElement> readPreset (const juce::String& entryName);

// Unpacks every entry into the folder in archive order, never overwriting a file; stops at
// the first entry that fails; what was unpacked before it stays.
void unpackInto (const juce::File& folder);
} // namespace FactoryArchive
