#pragma once

#include <juce_graphics/juce_graphics.h>

// Fader caps at (fader x, faderCapY) and switch caps at their source rectangles.
void paintCaps (juce::Graphics& g, int model, int faderCapY, bool faders, bool switches);

// A transparent 800 x 540 layer holding only caps.
juce::Image paintCapLayer (int model, int faderCapY, bool faders, bool switches);
