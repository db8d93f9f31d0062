#pragma once

#include "PanelPrint.h"

// The sequencer and effects frames: the read-out window, the knobs, switch slots, LEDs and RANDOMIZE.
void paintSequencerAndEffects (const PanelPrint& print, const PanelLook& look);
