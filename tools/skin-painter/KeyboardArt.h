#pragma once

#include "PanelPrint.h"

// The button keyboard deck with its octave marks, the name plate, GRAB MIDI and the step switch.
void paintKeyboard (const PanelPrint& print, const PanelLook& look);
