#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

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

// Every picture of the editor, decoded from the embedded PNGs once, when first needed: an editor
// opens with only the shown model's pictures decoded (a full-size picture takes about 8 ms), and
// the other models' pictures are decoded when the model first changes.
class EditorArtwork
{
public:
    EditorArtwork();

    const SkinSet& skinFor (int model);

    juce::Image polyBadgeStrip;
    juce::Image faceStrip;

private:
    std::array<SkinSet, 3> skins;
    std::array<bool, 3> decoded {};
};
