#pragma once

#include "PanelPrint.h"

// Paints one whole 800 x 540 panel picture of the look asked for.
juce::Image paintPanel (const PanelLook& look, juce::Typeface::Ptr labelFace);
