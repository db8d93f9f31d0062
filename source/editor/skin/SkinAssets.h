#pragma once

#include <array>
#include <string>

// The nineteen pictures the skin painter writes and the editor embeds, by file name.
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
    mc202Steps,
    bassboySteps,
    tb303Steps,
    skinAssetCount
};

inline constexpr std::array<const char*, skinAssetCount> skinAssetFiles {
    "mc202_base.png",     "mc202_lit.png",     "mc202_fader_caps.png",      "mc202_switch_caps.png",
    "mc202_knobs.png",    "bassboy_base.png",  "bassboy_lit.png",           "bassboy_section_layer.png",
    "bassboy_caps.png",   "bassboy_knobs.png", "tb303_base.png",            "tb303_lit.png",
    "tb303_plain.png",    "tb303_knobs.png",   "poly_badges.png",           "mode_faces.png",
    "mc202_steps.png",    "bassboy_steps.png", "tb303_steps.png",
};

// The same picture painted with twice the pixels in each direction, for panels shown above 100 %:
// "mc202_base.png" becomes "mc202_base@2x.png".
inline constexpr int sharpPictureDensity = 2;
inline std::string pictureFileAtDensity (const char* fileName, int density)
{
    std::string name (fileName);
    if (density == 1)
        return name;
    const auto dot = name.rfind ('.');
    return name.substr (0, dot) + "@" + std::to_string (density) + "x" + name.substr (dot);
}

// The build embeds each picture packed (see PackedPicture): "mc202_base@2x.png" as "mc202_base@2x.pack".
inline std::string packedPictureFile (const std::string& pngName)
{
    return pngName.substr (0, pngName.rfind ('.')) + ".pack";
}

// Where each skin keeps its fader caps in its cap image.
inline constexpr int mc202FaderCapSourceY = 160, otherFaderCapSourceY = 218;
} // namespace kr417
