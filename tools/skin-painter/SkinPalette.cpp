/*
 * Holds one fixed palette per instrument and picks one by model number. It also gives the fader
 * cap colour for each synth section.
 */
#include "SkinPalette.h"

#include "editor/layout/ControlTables.h"
#include "editor/layout/PanelModels.h"

namespace
{
// Forces full alpha so the six-digit literals below are opaque; for example 0xd8d6ce becomes
// 0xffd8d6ce.
juce::Colour rgb (juce::uint32 value) { return juce::Colour (0xff000000 | value); }

// Values follow SkinPalette's member order, from panel down to ledOn, with colouredCaps last. Of
// the three palettes, only this one sets colouredCaps.
const SkinPalette mc202 {
    rgb (0xd8d6ce), rgb (0xc9c7bf), rgb (0x26282b), rgb (0x2c4f8c), rgb (0xf2f0ea), rgb (0xa9a8a2),
    rgb (0x1a1b1d), rgb (0x7c918d), rgb (0x3b3e40), rgb (0x2f63b5), rgb (0xf4f4f0), rgb (0x2a2b2e),
    rgb (0x4fd66a), rgb (0xe9e7e0), rgb (0x1d1d1d), rgb (0x2e3033), rgb (0xefeee9), rgb (0x2f63b5),
    rgb (0x4a1d1a), rgb (0xff3b2b), true,
};

const SkinPalette bassboy {
    rgb (0x222327), rgb (0x18191c), rgb (0xe9e6dc), rgb (0xe8772a), rgb (0x141416), rgb (0x5e5e60),
    rgb (0x050506), rgb (0x5e7572), rgb (0x0c0c0d), rgb (0x3a3c41), rgb (0xe9e6dc), rgb (0x101012),
    rgb (0xf0eee6), rgb (0xc4c4bf), rgb (0x141416), rgb (0xb9b9b6), rgb (0xd9d8d2), rgb (0x3b3d42),
    rgb (0x3f1713), rgb (0xff4430), false,
};

const SkinPalette tb303 {
    rgb (0xb6b8b5), rgb (0xa7a9a6), rgb (0x18191b), rgb (0x2a2b2e), rgb (0xe3e3de), rgb (0x8c8e8b),
    rgb (0x1b1c1e), rgb (0x768b88), rgb (0x2d2f31), rgb (0x7e8080), rgb (0x18191b), rgb (0x8d8f8e),
    rgb (0x151617), rgb (0x2b2c2f), rgb (0xf1f0ea), rgb (0x2b2c2f), rgb (0xe6e5df), rgb (0x3a3b3e),
    rgb (0x471b17), rgb (0xff3a28), false,
};
} // namespace

// Any model that is neither the Bassboy nor the TB-303 gets the MC-202 palette.
const SkinPalette& paletteFor (int model)
{
    if (model == kr417::bassboyModel)
        return bassboy;
    if (model == kr417::tb303Model)
        return tb303;
    return mc202;
}

juce::Colour sectionCapColour (int section)
{
    switch (section)
    {
        case kr417::lfoSection: return rgb (0xeeb42a);
        case kr417::vcoSection: return rgb (0xe0542f);
        case kr417::mixerSection: return rgb (0x3fae5a);
        case kr417::vcfSection: return rgb (0x3576d6);
        case kr417::envSection: return rgb (0xf1efe8);
        default: return rgb (0x2a2b2e);
    }
}
