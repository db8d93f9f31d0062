#pragma once

#include "SkinPalette.h"
#include "editor/layout/PixelRect.h"

#include <juce_graphics/juce_graphics.h>

// Drawing of single controls. Every picture stays inside its rectangle, so a pressed button or a
// lit LED changes no pixel outside the rectangle the editor copies.
namespace ControlArt
{
juce::Rectangle<int> toRectangle (const PixelRect& r);

// A recessed groove: dark inside, shadow on the upper-left edge, highlight on the lower-right.
void drawRecess (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour inside, juce::Colour panel);

void drawFaderCap (juce::Graphics& g, int x, int y, juce::Colour body, juce::Colour line);
void drawSwitchCap (juce::Graphics& g, const PixelRect& cap, juce::Colour body);
void drawLed (juce::Graphics& g, const PixelRect& area, const SkinPalette& palette, juce::Colour behind, bool lit);
void drawPushButton (juce::Graphics& g, const PixelRect& area, const SkinPalette& palette, bool pressed);
// A small button with its own LED in the upper part.
void drawSectionButton (juce::Graphics& g, const PixelRect& area, const SkinPalette& palette, juce::Colour behind,
                        bool pressed);
void drawKey (juce::Graphics& g, const PixelRect& area, juce::Colour face, juce::Colour behind, bool pressed);
} // namespace ControlArt
