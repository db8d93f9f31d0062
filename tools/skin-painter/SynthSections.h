#pragma once

#include "PanelPrint.h"

// The synthesizer's sections: their frames, printed labels, fader slots and switch slots.
void paintSynthSections (const PanelPrint& print, const PanelLook& look);
