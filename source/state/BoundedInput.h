#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// Everything the instrument reads from outside (preset files, state files, MIDI files, a host's
// state blob) goes through here, so that one set of limits holds for all of it: only regular
// files, none larger than a limit far above any real preset (about 5 KB), and XML parsed only
// when it is UTF-8 and its shape stays far within what the framework's parser reads quickly: a
// state has two levels, about 180 elements and attributes, and no character references.
namespace BoundedInput
{
constexpr juce::int64 maximumFileBytes = 1 << 20; // 1 MiB
constexpr int maximumXmlDepth = 32;
constexpr int maximumXmlNodes = 4096;
// Two gigabytes, of which the parser scans and copies about two thirds. A value of 92 KB
// written entirely as references stays within it, and so does a settings file of 64 KB whose
// values hold escaped device setups.
constexpr juce::int64 maximumXmlAttributeWork = juce::int64 { 2048 } << 20;

// The bytes of a regular file (links followed) of at most maximumFileBytes. The type is
// checked before the file is opened, so a FIFO or a device never blocks or streams forever.
std::optional<juce::MemoryBlock> readFile (const juce::File& file);

// Why parseXml refuses the text before parsing it ("nested deeper than 32 elements", ...), or an
// empty string when its size, its encoding and its shape are within the limits.
juce::String refusalOf (const juce::String& text);

// The text's one element, or null when refusalOf names a reason or it does not parse cleanly.
// Any root tag is accepted.
std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text);

// parseXml of bytes as a file holds them: UTF-8, or UTF-16 with a byte-order mark.
std::unique_ptr<juce::XmlElement> parseXmlBytes (const void* data, size_t size);

// readFile, then parseXmlBytes.
std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file);

// The framework's binary state wrapper ("VC2!", a 32-bit little-endian text length, the text),
// read as the framework reads it, but through parseXml.
std::unique_ptr<juce::XmlElement> readStateBlob (const void* data, int sizeInBytes);
} // namespace BoundedInput
