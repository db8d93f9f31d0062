/*
 * Builds the Options menu from the clock's state and the panel size, and turns a chosen item id
 * back into a tempo. Tempo ids carry the tempo itself, so build and tempoFor must share tempoBase.
 */
#include "app/StandaloneMenu.h"

#include "editor/layout/PanelSizeSetting.h"

#include <array>
#include <cmath>

namespace StandaloneMenu
{
namespace
{
// Tempo items carry their tempo in hundredths of a bpm above this id.
constexpr int tempoBase = 100000;
constexpr std::array<double, 15> commonTempos { 60, 70, 80, 90, 100, 110, 120, 125, 128, 130, 135, 140, 150, 174, 200 };

// Rounds to hundredths: 125 gives 112500, and 128.004 gives 112800, the same id as 128.
int tempoItem (double bpm) { return tempoBase + static_cast<int> (std::lround (bpm * 100.0)); }

juce::String tempoText (double bpm) { return juce::String (bpm, bpm == std::round (bpm) ? 0 : 2) + " bpm"; }
} // namespace

juce::PopupMenu build (bool sequencerRunning, double tempo, int panelSize)
{
    juce::PopupMenu tempos;
    bool listed = false;
    for (double bpm : commonTempos)
    {
        // Ids are compared rather than doubles, so an item is ticked when the tempo matches it to
        // the hundredth.
        const bool current = tempoItem (bpm) == tempoItem (tempo);
        listed = listed || current;
        tempos.addItem (tempoItem (bpm), tempoText (bpm), true, current);
    }
    // A tempo not on the list gets its own ticked item below a separator, so the current value is
    // always shown.
    if (! listed)
    {
        tempos.addSeparator();
        tempos.addItem (tempoItem (tempo), tempoText (tempo), true, true);
    }

    juce::PopupMenu menu;
    menu.addItem (1, TRANS ("Audio/MIDI Settings..."));
    menu.addSeparator();
    menu.addItem (2, TRANS ("Save current state..."));
    menu.addItem (3, TRANS ("Load a saved state..."));
    menu.addSeparator();
    menu.addItem (4, TRANS ("Reset to default state"));
    menu.addSeparator();
    menu.addItem (playOrStop, sequencerRunning ? "Stop sequencer" : "Play sequencer");
    menu.addSubMenu ("Sequencer tempo (" + tempoText (tempo) + ")", tempos);
    menu.addSeparator();
    menu.addSubMenu ("Panel size", PanelSizeSetting::menu (panelSize));
    return menu;
}

std::optional<double> tempoFor (int result)
{
    if (result < tempoBase)
        return std::nullopt;
    // This is the inverse of tempoItem: 112500 gives 125.0. Ids below the base, such as 1 to 4 or
    // playOrStop, give nothing.
    return (result - tempoBase) / 100.0;
}
} // namespace StandaloneMenu
