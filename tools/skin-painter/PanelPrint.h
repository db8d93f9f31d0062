#pragma once

#include "SkinPalette.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

// Which variant of a panel picture is painted.
struct PanelLook
{
    int model = 0;
    bool dimGatedControls = false; // the sections-off picture
    bool sectionButtons = false;
    bool sectionsOn = false;       // section buttons pressed with their LEDs lit
    bool lit = false;              // every push button pressed, every LED lit, every key pressed
    std::optional<int> capsAtY;    // caps painted into the panel, fader caps at this y
};

// Screen print: text in the panel's label face, placed on whole pixels.
class PanelPrint
{
public:
    PanelPrint (juce::Graphics& graphics, juce::Typeface::Ptr labelFace, const SkinPalette& colours)
        : g (graphics), face (std::move (labelFace)), palette (colours)
    {
    }

    juce::Font font (float height) const { return juce::Font (face).withHeight (height); }

    void text (const juce::String& text, juce::Rectangle<int> box, float height, juce::Colour colour,
               juce::Justification justification = juce::Justification::centred, float extraKerning = 0.0f) const
    {
        g.setColour (colour);
        g.setFont (font (height).withExtraKerningFactor (extraKerning));
        g.drawText (text, box, justification, false);
    }

    juce::Graphics& g;
    juce::Typeface::Ptr face;
    const SkinPalette& palette;
};
