#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

// The pictures of one instrument's look. Paint code never asks which model it draws: it takes
// the set of the current model and copies rectangles out of it.
struct SkinSet
{
    juce::Image baseImage;
    juce::Image litImage;
    juce::Image sectionUpperImage; // rows above 158 of a section that is on
    juce::Image sectionLowerImage; // rows from 158 down
    juce::Image faderCapImage;
    int faderCapSourceY = 0;
    juce::Image switchCapImage;
    juce::Image knobStrip;
};

// Every picture of the editor, decoded from the embedded packed pictures once, when first needed
// (by the first paint): an editor opens with only the shown model's pictures decoded, and
// the other models' pictures are decoded when the model first changes. Each comes at two
// densities: the 1x set for a panel at 100 %, the 2x set, decoded only when a larger panel is
// first painted, for everything above.
class EditorArtwork
{
public:
    static constexpr int densities = 2;

    // density: 1, or 2 for the sharp set
    const SkinSet& skinFor (int model, int density = 1);
    const juce::Image& polyBadgeStrip (int density = 1);
    const juce::Image& faceStrip (int density = 1);
    // The step view's sheet of the model, decoded when the view first shows at that density.
    const juce::Image& stepSheet (int model, int density = 1);

private:
    struct Strips
    {
        juce::Image polyBadges, faces;
    };

    std::array<std::array<SkinSet, 3>, densities> skins;
    std::array<std::array<bool, 3>, densities> decoded {};
    std::array<std::optional<Strips>, densities> strips;
    std::array<std::array<juce::Image, 3>, densities> stepSheets;

    const Strips& stripsFor (int density);
};
