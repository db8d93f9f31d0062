#pragma once

#include "PanelPrint.h"

#include <juce_graphics/juce_graphics.h>

// The step view's sheet for one model, in that instrument's colours and print: the strip in
// each look with everything off and with everything on (see editor/layout/StepViewLayout.h).
juce::Image paintStepSheet (int model, juce::Typeface::Ptr labelFace);

// The view's switch where it sits on the panel, naming what a press shows.
void paintStepSwitch (const PanelPrint& print, bool showsSteps);
