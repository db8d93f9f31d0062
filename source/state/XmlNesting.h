#pragma once

#include <juce_core/juce_core.h>

// The framework's XML parser recurses once per nested element, so text nested deeply enough
// overflows the stack. This check walks the text the way that parser reads it, without
// recursion and without building anything, and says whether it stays within a depth.
namespace XmlNesting
{
// True when the text is one element the parser would read with at most maximumDepth levels of
// elements. False for deeper text, and for text this walk cannot follow exactly as the parser
// does (a document type, whose entities the parser expands into elements; an unknown entity;
// an unquoted attribute; a root that never closes): nothing the instrument writes is refused.
bool isWithinDepth (const juce::String& text, int maximumDepth);
} // namespace XmlNesting
