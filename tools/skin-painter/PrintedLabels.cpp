/*
 * Maps a fader or switch index to the text printed on the panel. Faders use one of two 18-entry
 * tables, and three Bassboy faders get a waveform pictogram instead of text. Switch legends are
 * chosen by the switch's name in the control table, with ON/OFF as the default.
 */
#include "PrintedLabels.h"

#include "editor/layout/ControlTables.h"
#include "editor/layout/PanelModels.h"

#include <array>

namespace
{
// Shorter than the LCD labels: the section frame already says LFO or VCO.
constexpr std::array<const char*, 18> panelLabels { "RATE", "DELAY", "MOD", "PORTA", "PWM", "SQR", "SAW", "SUB", "ACC",
                                                    "FREQ", "RES", "ENV", "MOD", "KYBD", "A", "D", "S", "R" };

// The empty entries at 5 to 7 are the faders that bassboyPictogram draws a waveform for instead of
// text.
constexpr std::array<const char*, 18> bassboyLabels { "RATE", "DELAY", "MOD", "PORTA", "CSTEP", "", "", "", "ACC",
                                                      "FREQ", "PEAK", "ENV", "DRIVE", "DIST", "A", "D", "S", "R" };

// Only faders 5, 6 and 7 get a pictogram; every other index gets none.
Pictogram bassboyPictogram (std::size_t fader)
{
    switch (fader)
    {
        case 5: return Pictogram::square;
        case 6: return Pictogram::saw;
        case 7: return Pictogram::triangle;
        default: return Pictogram::none;
    }
}
} // namespace

// The fader index must be below 18, the size of both tables. Every model except the Bassboy uses
// panelLabels.
PrintedLabel printedFaderLabel (int model, std::size_t fader)
{
    if (model == kr417::bassboyModel)
        return { bassboyLabels[fader], bassboyPictogram (fader) };
    return { panelLabels[fader], Pictogram::none };
}

// Matches on the switch's name from switchTable. Any switch not named here gets the two legends ON
// and OFF.
juce::StringArray printedSwitchLegends (std::size_t switchIndex)
{
    const juce::String name (kr417::switchTable[switchIndex].name);
    if (name == "pwm_src")
        return { "LFO", "MAN", "ENV" };
    if (name == "vca_mode")
        return { "ENV", "GATE" };
    if (name == "fx_sync_sw")
        return { "SYNC", "FREE" };
    if (name == "seq_minor_sw")
        return { "MAJ", "MIN" };
    if (name == "model_sw")
        return { "202", "", "303" }; // the Bassboy's middle position has no legend
    return { "ON", "OFF" };
}
