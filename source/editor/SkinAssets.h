#pragma once

#include <array>

// The sixteen pictures the skin painter writes and the editor embeds, by file name. The build
// embeds each under its file name with the dot made an underscore ("mc202_base_png").
namespace kr417
{
enum SkinAsset
{
    mc202Base,
    mc202Lit,
    mc202FaderCaps,
    mc202SwitchCaps,
    mc202KnobStrip,
    bassboyBase,
    bassboyLit,
    bassboySectionLayer,
    bassboyCaps,
    bassboyKnobStrip,
    tb303Base,
    tb303Lit,
    tb303Plain,
    tb303KnobStrip,
    polyBadgeStrip,
    faceStrip,
    skinAssetCount
};

inline constexpr std::array<const char*, skinAssetCount> skinAssetFiles {
    "mc202_base.png",     "mc202_lit.png",     "mc202_fader_caps.png",      "mc202_switch_caps.png",
    "mc202_knobs.png",    "bassboy_base.png",  "bassboy_lit.png",           "bassboy_section_layer.png",
    "bassboy_caps.png",   "bassboy_knobs.png", "tb303_base.png",            "tb303_lit.png",
    "tb303_plain.png",    "tb303_knobs.png",   "poly_badges.png",           "mode_faces.png",
};

// Where each skin keeps its fader caps in its cap image.
inline constexpr int mc202FaderCapSourceY = 160, otherFaderCapSourceY = 218;
} // namespace kr417
