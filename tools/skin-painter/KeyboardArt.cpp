/*
 * Paints the keyboard deck near the bottom of the panel: a rounded strip darker than the panel,
 * the white and black keys with per-key LEDs when the layout has them, octave labels, the name
 * plate, GRAB MIDI and the step switch. A single look.lit value sets every key, LED and button on
 * the deck at once, so one picture has all of them raised and unlit and another has all of them
 * pressed and lit.
 */
#include "KeyboardArt.h"

#include "ControlArt.h"
#include "StepViewArt.h"
#include "editor/layout/ControlTables.h"
#include "editor/layout/KeyboardLayout.h"
#include "editor/layout/PanelModels.h"

namespace
{
// The deck's rectangle in editor pixels; the keys and LEDs on it take the deck colour as their
// background.
const juce::Rectangle<int> deck { 8, 447, 784, 86 };

juce::Colour deckColour (const SkinPalette& palette) { return palette.panel.darker (0.18f); }

void paintGrabMidi (const PanelPrint& print, bool pressed)
{
    const auto& area = kr417::buttonTable[kr417::grabMidiButton].area;
    ControlArt::drawPushButton (print.g, area, print.palette, pressed);
    // When pressed, the labels and the arrow move down one pixel to follow the button face, which
    // drawPushButton lowers by one pixel.
    auto box = ControlArt::toRectangle (area).translated (0, pressed ? 1 : 0);
    print.text ("GRAB", box.removeFromTop (20).withTrimmedTop (6), 9.0f, print.palette.buttonText);
    print.text ("MIDI", box.removeFromTop (12), 9.0f, print.palette.buttonText);
    // a drag-out arrow
    const auto c = box.toFloat().getCentre().translated (0.0f, -2.0f);
    juce::Path arrow;
    arrow.addArrow ({ c.translated (-6.0f, 5.0f), c.translated (6.0f, -5.0f) }, 1.6f, 6.0f, 5.0f);
    print.g.setColour (print.palette.buttonText);
    print.g.fillPath (arrow);
}
} // namespace

void paintKeyboard (const PanelPrint& print, const PanelLook& look)
{
    auto& g = print.g;
    const auto& palette = print.palette;
    const auto behind = deckColour (palette);
    g.setColour (behind);
    g.fillRoundedRectangle (deck.toFloat(), 3.0f);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRect (deck.reduced (3, 0).withHeight (1));

    // Every model other than the MC-202 takes the layout selected by true, and LEDs are drawn only
    // when the chosen layout has them.
    const auto& keys = kr417::keyboardFor (look.model != kr417::mc202Model);
    for (int k = 0; k < kr417::whiteKeyCount; ++k)
    {
        ControlArt::drawKey (g, keys.whiteKey (k), palette.whiteKey, behind, look.lit);
        if (keys.hasLeds)
            ControlArt::drawLed (g, keys.whiteLed (k), palette, behind, look.lit);
    }
    for (int b = 0; b < kr417::blackKeyCount; ++b)
    {
        ControlArt::drawKey (g, keys.blackKey (b), palette.blackKey, behind, look.lit);
        if (keys.hasLeds)
            ControlArt::drawLed (g, keys.blackLed (b), palette, behind, look.lit);
    }

    // octave marks under each C
    for (int octave = 0; octave < 3; ++octave)
    {
        // White keys 0, 7 and 14 are treated as the Cs; their labels C2, C3 and C4 sit at y 520,
        // two pixels wider than the key on each side.
        const auto c = keys.whiteKey (7 * octave);
        print.text ("C" + juce::String (octave + 2), { c.x - 2, 520, c.width + 4, 9 }, 7.5f, palette.print.withAlpha (0.8f));
    }
    print.text ("KR-417", { 742, 470, 46, 14 }, 12.0f, palette.print, juce::Justification::centred, 0.05f);
    print.text ("SQUELCH", { 742, 486, 46, 9 }, 7.5f, palette.print, juce::Justification::centred, 0.2f);
    print.text ("FORGE", { 742, 495, 46, 9 }, 7.5f, palette.print, juce::Justification::centred, 0.2f);
    paintGrabMidi (print, look.lit);
    paintStepSwitch (print, look.lit); // the lit picture holds the face shown over the steps
}
