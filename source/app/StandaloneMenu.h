#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The standalone window's Options menu: the framework's four items keep their ids (1 to 4), and
// the sequencer's transport adds a play/stop item and a tempo choice, and the panel its size.
namespace StandaloneMenu
{
constexpr int playOrStop = 10;

juce::PopupMenu build (bool sequencerRunning, double tempo, int panelSize = 100);

// The tempo a menu result chooses, if it is a tempo item.
std::optional<double> tempoFor (int result);
} // namespace StandaloneMenu
