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

// Every picture of the editor, decoded once from the embedded PNGs.
struct EditorArtwork
{
    std::array<SkinSet, 3> skins;
    juce::Image polyBadgeStrip;
    juce::Image faceStrip;
};

EditorArtwork loadEditorArtwork();
