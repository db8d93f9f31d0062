#pragma once

#include <juce_graphics/juce_graphics.h>

// Fills a line of glyphs. A character the font has no glyph for would show the font's
// missing-glyph box; it is drawn from a stand-in shape instead (the digital read-out font has
// no '#', and the KEY read-out shows sharps), or left blank when there is no stand-in. The
// segment font's slash is replaced too.
void drawGlyphsWithStandIns (juce::Graphics& g, juce::GlyphArrangement& glyphs, const juce::Font& font);

// Whether the font lacks a glyph of its own for the character.
bool fontLacksGlyph (const juce::Font& font, juce::juce_wchar character);

// Whether the character is drawn from its stand-in: a missing glyph, or one that does not read
// at the display's size (the segment font's slash).
bool drawnByStandIn (const juce::Font& font, juce::juce_wchar character);

// The stand-in for a missing character in a glyph cell, or an empty path when there is none.
juce::Path standInGlyph (juce::juce_wchar character, juce::Rectangle<float> cell);
