#pragma once

#include "PanelPrint.h"

// Paints one whole 800 x 540 panel picture of the look asked for.
juce::Image paintPanel (const PanelLook& look, juce::Typeface::Ptr labelFace);

// The parts, each painting its own region of the panel.
void paintHeader (const PanelPrint& print, const PanelLook& look);
void paintSynthSections (const PanelPrint& print, const PanelLook& look);
void paintSequencerAndEffects (const PanelPrint& print, const PanelLook& look);
void paintKeyboard (const PanelPrint& print, const PanelLook& look);

// A slide switch's recessed slot with its printed legends (first above, last below, middle
// ones to the right).
void paintSwitchSlot (const PanelPrint& print, std::size_t switchIndex, bool dimmed);
