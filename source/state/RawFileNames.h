#pragma once

#include <juce_core/juce_core.h>

#include <string>

// File names are bytes on Linux, and not every name is UTF-8; the framework's strings cannot
// hold the bytes that are not. Here such a byte b becomes the lone code point U+DC00 + b (a
// value no UTF-8 text can hold), and back, so a file whose name is not UTF-8 can still be
// listed, shown escaped, and opened.
namespace RawFileNames
{
inline constexpr juce::juce_wchar escapedByteBase = 0xdc00;
inline constexpr bool isEscapedByte (juce::juce_wchar c) { return c >= escapedByteBase + 0x80 && c <= escapedByteBase + 0xff; }

// The name for these bytes: UTF-8 sequences decoded, every other byte carried as U+DC00 + b.
juce::String decode (const char* bytes);
// The bytes of a path or name: the inverse of decode; for UTF-8 text it equals toRawUTF8.
std::string encode (const juce::String& text);
// The names of the entries directly inside the folder ("." and ".." left out), decoded; empty
// when the folder cannot be read.
juce::StringArray entriesOf (const juce::File& folder);
} // namespace RawFileNames
