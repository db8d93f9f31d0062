#pragma once

#include <juce_core/juce_core.h>

// What the framework's XML parser would spend on a text, measured before it sees it. The parser
// recurses once per nested element, so deep text overflows the stack; and it builds an
// attribute's value piece by piece (each character reference, each run of plain text between
// them), scanning and copying all it has built at every piece, so a value full of references
// costs time that grows with the square of its length (seconds for one megabyte of "&lt;").
// This walk reads the text the way that parser does, without recursion and without building
// anything.
namespace XmlShape
{
struct Limits
{
    int maximumDepth;
    // Elements and attributes together.
    int maximumNodes;
    // Summed over the attribute values: the pieces the parser appends times the value's bytes.
    juce::int64 maximumAttributeWork;
};

enum class Verdict
{
    withinLimits,
    tooDeep,
    tooManyNodes,
    tooManyReferences,
    // Text this walk cannot follow exactly as the parser does: a document type (whose entities
    // the parser expands into elements), an unknown entity, an unquoted attribute, a root that
    // never closes. Nothing the instrument writes is refused.
    notFollowed,
};

// The text must be valid UTF-8: the framework's character pointer steps over the end of a string
// whose last character claims more bytes than are left.
Verdict walk (const juce::String& text, const Limits& limits);
} // namespace XmlShape
