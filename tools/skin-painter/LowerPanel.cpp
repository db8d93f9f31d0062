/*
 * Paints the middle band of the panel: the outlined and titled sequencer and effects frames, the
 * read-out window with its cell hairlines, each knob in the knob table at its own size with its
 * label, the switch slots whose caps fall inside the frames, three LEDs and RANDOMIZE. look.lit
 * turns the LEDs on and presses the button together.
 */
#include "LowerPanel.h"

#include "ControlArt.h"
#include "KnobArt.h"
#include "SwitchSlot.h"
#include "editor/layout/ControlTables.h"
#include "editor/layout/PanelGeometry.h"

namespace
{
// Both frames span rows 276 up to 441, and the same bounds decide which switches this band paints.
constexpr int frameTop = 276, frameBottom = 441;
const juce::Rectangle<int> sequencerFrame { 8, frameTop, 526, frameBottom - frameTop };
const juce::Rectangle<int> effectsFrame { 540, frameTop, 252, frameBottom - frameTop };
const juce::Rectangle<int> readoutGlass { 107, 389, 406, 33 };

void paintFrame (const PanelPrint& print, juce::Rectangle<int> frame, const juce::String& title)
{
    print.g.setColour (print.palette.print);
    print.g.drawRect (frame, 1);
    // The title band is 17 pixels tall, starts 3 pixels below the frame's top and is inset 4
    // pixels from each side.
    const auto band = frame.reduced (4, 0).withY (frame.getY() + 3).withHeight (17);
    print.g.setColour (print.palette.titleBand);
    print.g.fillRect (band);
    print.text (title, band, 12.0f, print.palette.titleText, juce::Justification::centred, 0.3f);
}

void paintKnobs (const PanelPrint& print)
{
    for (const auto& knob : kr417::knobTable)
    {
        const auto square = kr417::knobSquare (knob);
        {
            // The art is drawn for the standard size; a smaller knob gets it scaled.
            juce::Graphics::ScopedSaveState saved (print.g);
            // Every knob is drawn as frame 0, at the start of its travel. The transform scales
            // first and then moves the origin to the knob square's corner, so the frame is drawn
            // at (0, 0); a knob 30 across against a standard size of 40 would get a scale of 0.75.
            const float scale = static_cast<float> (knob.size) / static_cast<float> (kr417::knobSize);
            print.g.addTransform (juce::AffineTransform::scale (scale).translated (static_cast<float> (square.x),
                                                                                    static_cast<float> (square.y)));
            drawKnobFrame (print.g, 0, 0, 0, print.palette);
        }
        // The label box is 50 pixels wide, centred on the knob's centre x, and ends 2 pixels above
        // the knob square.
        print.text (knob.label, { knob.centreX - 25, square.y - 12, 50, 10 }, 9.0f, print.palette.print,
                    juce::Justification::centred, 0.04f);
    }
}

void paintReadoutWindow (const PanelPrint& print)
{
    auto& g = print.g;
    g.setColour (print.palette.lcdBezel);
    g.fillRoundedRectangle (readoutGlass.expanded (3).toFloat(), 3.0f);
    g.setColour (print.palette.lcdGlass);
    g.fillRect (readoutGlass);
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    g.fillRect (readoutGlass.withHeight (2));
    // hairlines between the mode face and the value cells
    g.setColour (print.palette.lcdGlass.darker (0.18f));
    // Eight one-pixel hairlines at 50-pixel steps; the first boundary is 25 pixels left of the
    // centre of knob 1, the left edge of that knob's label box, and each hairline sits one pixel
    // left of its boundary.
    for (int cell = 0; cell <= 7; ++cell)
        g.fillRect (kr417::knobTable[1].centreX - 25 + cell * 50 - 1, readoutGlass.getY() + 4, 1, readoutGlass.getHeight() - 8);
}

void paintButtonWithText (const PanelPrint& print, std::size_t index, const juce::StringArray& lines, bool pressed)
{
    const auto& area = kr417::buttonTable[index].area;
    ControlArt::drawPushButton (print.g, area, print.palette, pressed);
    auto box = ControlArt::toRectangle (area).translated (0, pressed ? 1 : 0).withTrimmedBottom (1);
    const int lineHeight = 11;
    // The lines are centred as a block, 11 pixels per line, so one line takes 11 pixels around the
    // box's centre and two lines take 22.
    box = box.withSizeKeepingCentre (box.getWidth(), lineHeight * lines.size());
    for (const auto& line : lines)
        print.text (line, box.removeFromTop (lineHeight), 9.5f, print.palette.buttonText, juce::Justification::centred,
                    0.06f);
}
} // namespace

void paintSequencerAndEffects (const PanelPrint& print, const PanelLook& look)
{
    paintFrame (print, sequencerFrame, "ACID SEQUENCER");
    paintFrame (print, effectsFrame, "EFFECTS");
    paintReadoutWindow (print);
    paintKnobs (print);

    for (std::size_t w = 0; w < kr417::switchTable.size(); ++w)
        if (kr417::switchTable[w].capSource.y >= frameTop && kr417::switchTable[w].capSource.y < frameBottom)
            paintSwitchSlot (print, w, false);
    for (const auto* led : { &kr417::sequencerLed, &kr417::effectsLed, &kr417::syncLed })
        ControlArt::drawLed (print.g, *led, print.palette, print.palette.panel, look.lit);

    paintButtonWithText (print, kr417::randomizeButton, { "RANDOMIZE" }, look.lit);
}
