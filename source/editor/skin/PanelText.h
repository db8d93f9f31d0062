#pragma once

#include "editor/skin/PixelText.h"

// The panel's two display fonts and the cache of the one-bit pictures drawn with them, shared by
// the panel's LCD and read-outs and the step view's note names.
struct PanelText
{
    inline static const juce::Colour shadowColour { 0xff606e6e }; // the LCD's, below right of each letter

    PanelText();

    PixelTextCache cache;
    const juce::Font lcdFont;     // height 20, the main LCD line
    const juce::Font readoutFont; // height 16, the sequencer read-outs
};
