#pragma once

#include "PanelPrint.h"

// A slide switch's recessed slot with its printed legends (first above, last below, middle
// ones to the right). Every part of the panel that has switches paints their slots with it.
void paintSwitchSlot (const PanelPrint& print, std::size_t switchIndex, bool dimmed);
