/*
 * Paints the step view's sprite sheet. For each look, the strip is painted twice, once with every
 * step off and once with every step on. Each strip is drawn in panel coordinates by paintStrip,
 * through paintCell and its glass, accent and slide parts. paintAt then clips and moves that
 * drawing into the strip's slot on the sheet. Cell parts come from the layout as rectangles
 * relative to a cell and are placed with inCell. paintStepSwitch paints the panel's switch button
 * directly, with no sheet involved.
 */
#include "StepViewArt.h"

#include "ControlArt.h"
#include "PanelPrint.h"
#include "PictureCanvas.h"
#include "editor/layout/PanelModels.h"
#include "editor/layout/StepViewLayout.h"

namespace
{
namespace layout = kr417::stepview;

// The keyboard deck's colour, so the strip lies on it without a seam.
juce::Colour deckColour (const SkinPalette& palette) { return palette.panel.darker (0.18f); }

// The playing step's frame, lit accents and slide ties: each instrument's own signal colour.
juce::Colour markColour (int model)
{
    // The Bassboy borrows its title band colour. The TB-303 and every other model use fixed
    // colours.
    if (model == kr417::bassboyModel)
        return paletteFor (model).titleBand;
    if (model == kr417::tb303Model)
        return juce::Colour (0xfff07a2c);
    return juce::Colour (0xff4f9ff0);
}

// Moves a cell-relative layout rectangle onto the given step's cell, in panel pixels.
juce::Rectangle<int> part (int step, const PixelRect& r) { return ControlArt::toRectangle (layout::inCell (step, r)); }

// Draws a bezel, then the glass 1 pixel inside it, brightened while the step plays, with a darker
// top row of 1 pixel. The octave marks sit at the octave text's centre height.
void paintGlass (const PanelPrint& print, int step, bool playing)
{
    auto& g = print.g;
    const auto glass = part (step, layout::glass);
    g.setColour (print.palette.lcdBezel);
    g.fillRect (glass);
    const auto inside = print.palette.lcdGlass.brighter (playing ? 0.18f : 0.0f);
    g.setColour (inside);
    g.fillRect (glass.reduced (1));
    g.setColour (inside.darker (0.25f));
    g.fillRect (glass.reduced (1).withHeight (1));
    // fixed marks on the glass: the octave's row turns down on the left, up on the right
    const auto marks = inside.darker (0.45f);
    const auto octave = part (step, layout::octaveText);
    const float y = float (octave.getCentreY());
    juce::Path down, up;
    const float left = float (glass.getX() + 3), right = float (glass.getRight() - 3);
    // The left mark points down: its base is at y - 3 and its tip at y + 1. The right mark below
    // is the same shape flipped, pointing up.
    down.addTriangle (left, y - 3.0f, left + 4.0f, y - 3.0f, left + 2.0f, y + 1.0f);
    up.addTriangle (right - 4.0f, y + 1.0f, right, y + 1.0f, right - 2.0f, y - 3.0f);
    g.setColour (marks);
    g.fillPath (down);
    g.fillPath (up);
}

// When off, only a faint "SLIDE" is printed across the whole cell's width. When on, a 2-pixel tie
// and a hook are drawn in the mark colour instead.
void paintSlide (const PanelPrint& print, int step, bool on, juce::Colour mark)
{
    auto& g = print.g;
    const auto tie = part (step, layout::slideTie);
    const auto cell = part (step, { 0, 0, layout::cellWidth, layout::cellHeight });
    if (! on)
    {
        print.text ("SLIDE", cell.withY (tie.getY()).withHeight (tie.getHeight() - 1), 7.0f,
                    print.palette.print.withAlpha (0.45f), juce::Justification::centred, 0.1f);
        return;
    }
    // a tie from the step before into this one, ending in a hook up to the note
    const int lineY = tie.getY() + 4;
    g.setColour (mark);
    // The tie runs 4 pixels below the tie area's top and stops 6 pixels short of its right edge,
    // where the hook rises.
    g.fillRect (tie.getX(), lineY, tie.getWidth() - 6, 2);
    // The hook starts 1 pixel below the tie area's top and runs down to the line's lower row. With
    // the top at T, it covers T + 1 to T + 5, a height of lineY - top + 1, which is 5.
    g.fillRect (tie.getRight() - 7, tie.getY() + 1, 2, lineY - tie.getY() + 1);
}

void paintAccent (const PanelPrint& print, int step, bool on, juce::Colour mark)
{
    auto& g = print.g;
    const auto lamp = part (step, layout::accentLamp);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (lamp);
    // An unlit lamp is the LED-off colour moved 30% toward the panel colour. The black backing
    // drawn before it shows as a 1-pixel rim.
    const auto face = on ? mark : print.palette.ledOff.interpolatedWith (print.palette.panel, 0.3f);
    g.setColour (face);
    g.fillRect (lamp.reduced (1));
    if (on)
    {
        g.setColour (face.brighter (0.4f));
        g.fillRect (lamp.reduced (1).withHeight (1));
    }
    print.text ("ACC", lamp.translated (0, 1), 7.0f, on ? juce::Colours::black.withAlpha (0.75f)
                                                        : juce::Colours::white.withAlpha (0.4f),
                juce::Justification::centred, 0.15f);
}

// Painting order matters: the plate, the LED, the number, then the glass, accent and slide. The
// dimmed overlay comes last so it covers all of them. look picks the playing, dimmed or plain
// variant, and on sets the gate, accent and slide together.
void paintCell (const PanelPrint& print, int model, int step, int look, bool on)
{
    auto& g = print.g;
    const auto& palette = print.palette;
    const auto mark = markColour (model);
    const bool playing = look == layout::playingLook;
    const auto cell = ControlArt::toRectangle (layout::cell (step));

    // a raised plate on the deck, framed in the signal colour while it plays
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // A shadow fills the whole cell. The frame colour inside it shows as a ring once the panel
    // fill is drawn, 1 pixel wide normally and 2 pixels while playing, because the fill is then
    // inset 3 pixels instead of 2.
    g.fillRoundedRectangle (cell.toFloat(), 2.0f);
    g.setColour (playing ? mark : palette.panel.brighter (0.08f));
    g.fillRoundedRectangle (cell.toFloat().reduced (1.0f), 1.5f);
    g.setColour (palette.panel);
    g.fillRect (cell.reduced (playing ? 3 : 2));

    ControlArt::drawLed (g, layout::inCell (step, layout::gateLed), palette, palette.panel, on);
    const auto number = part (step, layout::stepNumber);
    if (playing)
    {
        g.setColour (mark);
        g.fillRect (number);
    }
    // Steps are numbered from 1, so step 0 prints "1".
    print.text (juce::String (step + 1), number.translated (0, 1), 10.0f,
                playing ? juce::Colours::white : palette.print, juce::Justification::centred);

    paintGlass (print, step, playing);
    paintAccent (print, step, on, mark);
    paintSlide (print, step, on, mark);

    if (look == layout::dimmedLook)
    {
        // past the pattern's length: the plate sinks into the deck
        g.setColour (deckColour (palette).withAlpha (0.62f));
        g.fillRect (cell);
        // This covers only the first cellGap pixels of the tie, the part over the gap before this
        // cell.
        if (on) // the tie over the gap dims with its step
            g.fillRect (part (step, layout::slideTie).withWidth (layout::cellGap));
    }
}

// Buttons on the sheet and the switch are always drawn unpressed.
void paintButton (const PanelPrint& print, const PixelRect& area, const juce::String& label)
{
    ControlArt::drawPushButton (print.g, area, print.palette, false);
    print.text (label, ControlArt::toRectangle (area).withTrimmedBottom (1), 8.5f, print.palette.buttonText,
                juce::Justification::centred, 0.1f);
}

// The deck is filled first. Every step in one strip shares the same look and on state, and the
// buttons are painted over the deck after the cells.
void paintStrip (const PanelPrint& print, int model, int look, bool on)
{
    print.g.setColour (deckColour (print.palette));
    print.g.fillRect (ControlArt::toRectangle (layout::strip));
    for (int s = 0; s < layout::numSteps; ++s)
        paintCell (print, model, s, look, on);
    for (int b = 0; b < layout::numButtons; ++b)
        paintButton (print, layout::button (b), layout::buttonLabels[b]);
}
} // namespace

// The label names what a press will show: while steps are shown, the button reads "KEYS".
void paintStepSwitch (const PanelPrint& print, bool showsSteps)
{
    paintButton (print, layout::switchButton, showsSteps ? "KEYS" : "STEPS");
}

juce::Image paintStepSheet (int model, juce::Typeface::Ptr labelFace)
{
    PictureCanvas canvas (juce::Image::RGB, layout::sheetWidth, layout::sheetHeight);
    auto& g = canvas.g;
    const PanelPrint print (g, std::move (labelFace), paletteFor (model));
    // The deck colour under the whole sheet means any gaps between strips match the deck.
    g.fillAll (deckColour (print.palette));

    // Each part is painted where it sits on the panel, moved to its place on the sheet.
    const auto paintAt = [&g] (const PixelRect& onPanel, const PixelRect& onSheet, auto&& paintPart)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (ControlArt::toRectangle (onSheet));
        g.addTransform (juce::AffineTransform::translation (float (onSheet.x - onPanel.x), float (onSheet.y - onPanel.y)));
        paintPart();
    };
    // Each look is painted with everything off, then with everything on, into the slot sheetStrip
    // gives for that pair.
    for (int look = 0; look < layout::numLooks; ++look)
        for (const bool on : { false, true })
            paintAt (layout::strip, layout::sheetStrip (look, on), [&] { paintStrip (print, model, look, on); });
    return canvas.image;
}
