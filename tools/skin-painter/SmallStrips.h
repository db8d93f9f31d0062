#pragma once

#include <juce_graphics/juce_graphics.h>

// The POLY badge strip: 3 columns of 33 (Bassboy, TB-303, MC-202 style), 2 rows of 15 (lit, dim).
juce::Image paintPolyBadgeStrip (juce::Typeface::Ptr labelFace);

// Sixteen 47 x 25 mode faces stacked, white pixels on transparent.
juce::Image paintFaceStrip (juce::Typeface::Ptr labelFace);
