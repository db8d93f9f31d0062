#pragma once

#include <juce_graphics/juce_graphics.h>

// The application's icon for desktop menus: a small bass-machine panel with the instrument's
// resonant squelch on its display, painted at any square size.
juce::Image paintAppIcon (int size, juce::Typeface::Ptr labelFace);

// The sizes the desktop's hicolor theme gets, in pixels.
constexpr int appIconSizes[] = { 48, 128, 256 };
