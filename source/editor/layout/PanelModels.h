#pragma once

#include "editor/layout/ControlTables.h"

#include <cstddef>

// The three instruments the "model" parameter selects, and which controls each one can switch
// off. The editor asks these to gate drawing and hits; the skin painter asks them which labels
// and slots its sections-off picture dims.
namespace kr417
{
enum PanelModel
{
    mc202Model,
    bassboyModel,
    tb303Model
};
inline constexpr int numPanelModels = 3;

// The MC-202 has no section buttons; the Bassboy none for SOURCE MIXER and VCF.
constexpr bool sectionHasButton (int model, int section)
{
    if (model == mc202Model)
        return false;
    if (model == bassboyModel)
        return section != mixerSection && section != vcfSection;
    return true;
}

// A Bassboy fader with a parameter of its own is always live.
constexpr bool faderUsesBassboyParameter (int model, std::size_t fader)
{
    return model == bassboyModel && faderTable[fader].bassboyParameterId[0] != '\0';
}

// The section that can switch a fader off on this model, or noSection.
constexpr int faderGate (int model, std::size_t fader)
{
    if (model == mc202Model || faderUsesBassboyParameter (model, fader))
        return noSection;
    return faderTable[fader].gate;
}

constexpr int switchGate (int model, std::size_t switchIndex)
{
    return model == mc202Model ? noSection : switchTable[switchIndex].gate;
}
} // namespace kr417
