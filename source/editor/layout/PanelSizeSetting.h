#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The panel size the user chose, in percent of the 800 x 540 layout, remembered per user in a
// small file of its own in the per-user application data folder. The file is read through the
// bounded reader and written with the checked writer; anything but one of the offered sizes
// reads as 100 %.
namespace PanelSizeSetting
{
inline constexpr std::array<int, 5> sizes { 100, 125, 150, 175, 200 };
inline constexpr int defaultSize = 100;

juce::File userFile();

// The size in the file, or 100 when it is missing, unreadable or holds anything else.
int load (const juce::File& file);
// An error when the file cannot be written; the old file then stays whole.
juce::Result save (const juce::File& file, int percent);

bool isOffered (int percent);

// The "Panel size" sub-menu, the current size ticked; its items carry the size above this id.
inline constexpr int firstMenuItemId = 50000;
juce::PopupMenu menu (int currentPercent);
// The size a menu result chooses, 0 when the result is not one of these items.
int sizeForMenuResult (int result);
} // namespace PanelSizeSetting
