#pragma once

#include "editor/layout/PixelRect.h"

#include <juce_graphics/juce_graphics.h>

// Painting is copying rectangles out of the skin's pictures onto the panel.
namespace kr417
{
// Copies a source rectangle at 1:1; an invalid image or a rectangle outside the clip draws nothing.
void drawImageRegion (juce::Graphics& g, const juce::Image& image, int destX, int destY, int sourceX, int sourceY,
                      int width, int height, float opacity);
// The same rectangle of the image onto the window.
void drawImageRegion (juce::Graphics& g, const juce::Image& image, const PixelRect& area);
} // namespace kr417
