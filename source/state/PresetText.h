#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The preset file form of a state element: the framework's default XML text (declaration, a
// blank line, the root with its "banks" attribute on one line, two-space indented children,
// CRLF line ends, UTF-8).
namespace PresetText
{
juce::String toText (const juce::XmlElement& state);

// Null when the file is refused by the input limits or does not parse cleanly. The root tag
// is not checked.
std::unique_ptr<juce::XmlElement> read (const juce::File& file);

// Through the checked writer: a failed save reports why and leaves an existing preset whole.
juce::Result write (const juce::XmlElement& state, const juce::File& target);
} // namespace PresetText
