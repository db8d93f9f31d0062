#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The preset file form of a state element: the framework's default XML text (declaration, a
// blank line, the root with its "banks" attribute on one line, two-space indented children,
// CRLF line ends, UTF-8).
namespace PresetText
{
juce::String toText (const juce::XmlElement& state);

// Null when the file cannot be read, does not parse cleanly or is not a "PARAMS" element.
std::unique_ptr<juce::XmlElement> read (const juce::File& file);

// Writes beside the target first and renames over it only after every byte is on disk, so a
// failed save never leaves a truncated file in place of an existing preset.
bool write (const juce::XmlElement& state, const juce::File& target);
} // namespace PresetText
