#pragma once

#include <juce_graphics/juce_graphics.h>

// The step view's sheet for one model, in that instrument's colours and print: the strip in
// each look with everything off and with everything on, and the switch's two faces (see
// editor/StepViewLayout.h).
juce::Image paintStepSheet (int model, juce::Typeface::Ptr labelFace);
