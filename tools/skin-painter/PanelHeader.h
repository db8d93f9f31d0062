#pragma once

#include "PanelPrint.h"

// The header strip: the panel's ground, the brand, the LCD window, the preset buttons and the model switch.
void paintHeader (const PanelPrint& print, const PanelLook& look);
