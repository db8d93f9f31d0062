#pragma once

#include "SkinPalette.h"

#include <juce_graphics/juce_graphics.h>

// One 40 x 40 knob frame on the panel's colour: frame 0 points straight down and each next frame
// turns the pointer 22.5 degrees clockwise.
void drawKnobFrame (juce::Graphics& g, int left, int top, int frame, const SkinPalette& palette);

// The 320 x 80 strip of all sixteen frames, eight to a row.
juce::Image paintKnobStrip (const SkinPalette& palette);
