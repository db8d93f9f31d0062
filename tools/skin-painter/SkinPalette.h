#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of one instrument's panel.
struct SkinPalette
{
    juce::Colour panel;        // flat, so knob frames sit on it without a seam
    juce::Colour header;       // the top strip with the LCD and the preset buttons
    juce::Colour print;        // screen-printed lines and labels
    juce::Colour titleBand;    // section title bands
    juce::Colour titleText;
    juce::Colour dimmedPrint;  // labels of a section that is off
    juce::Colour slot;         // the recessed fader and switch slots
    juce::Colour lcdGlass;
    juce::Colour lcdBezel;
    juce::Colour button;       // push buttons
    juce::Colour buttonText;
    juce::Colour knobBody;
    juce::Colour knobPointer;
    juce::Colour capBody;      // fader caps without a section colour
    juce::Colour capLine;
    juce::Colour switchCap;
    juce::Colour whiteKey;
    juce::Colour blackKey;
    juce::Colour ledOff;
    juce::Colour ledOn;
    bool colouredCaps;         // fader caps take their section's colour
};

const SkinPalette& paletteFor (int model);

// The colour of a section's fader caps on a panel with coloured caps.
juce::Colour sectionCapColour (int section);
