/*
 * Paints the synth sections' part of the panel in layers. Section frames and title bands come
 * first, with optional section buttons. Then come fader slots with ticks and labels, and then the
 * switch slots that sit in the frames' height. Gated faders and switches are dimmed when the look
 * asks for it. The LFO LED is painted last, over its title band.
 */
#include "SynthSections.h"

#include "ControlArt.h"
#include "PrintedLabels.h"
#include "SwitchSlot.h"
#include "editor/layout/ControlTables.h"
#include "editor/layout/PanelGeometry.h"
#include "editor/layout/PanelModels.h"

namespace
{
// Fixed panel-pixel rows shared by every section, top down: the frame, the title band, the fader
// labels and the fader slots.
constexpr int frameTop = 101, frameBottom = 267;
constexpr int bandTop = 103, bandHeight = 25;
constexpr int labelY = 144, labelHeight = 12;
constexpr int slotTop = 161, slotBottom = 259;
// The y of a fader cap's middle at the top of its travel, where the first tick sits.
constexpr int capMiddleAtMaximum = kr417::faderTopY + kr417::faderCapHeight / 2;

// Inside the section's area, but wide enough for its button and clear of the frame before it
// (the VCF and VCA areas overlap).
int frameRight (std::size_t index)
{
    // Two pixels inside the section's area, unless the button reaches farther; then 1 pixel past
    // the button.
    const auto& section = kr417::sectionTable[index];
    return juce::jmax (section.area.right() - 2, section.button.right() + 1);
}

juce::Rectangle<int> frameOf (std::size_t index)
{
    const auto& section = kr417::sectionTable[index];
    // The left edge is 2 pixels inside the area, but at least 2 pixels past the previous frame's
    // right edge. For example, an area starting at 300 after a frame ending at 305 gives 307.
    // Section 0 has no previous frame.
    const int left = index == 0 ? section.area.x + 2 : juce::jmax (section.area.x + 2, frameRight (index - 1) + 2);
    return { left, frameTop, frameRight (index) - left, frameBottom - frameTop };
}

// Strokes a waveform inside box, using thirds of its width. The square and saw switch at the
// middle, 1.5 thirds across, and the triangle turns at each third. Pictogram::none returns before
// anything is drawn.
void paintPictogram (juce::Graphics& g, Pictogram pictogram, juce::Rectangle<float> box, juce::Colour ink)
{
    juce::Path wave;
    const float l = box.getX(), r = box.getRight(), t = box.getY(), b = box.getBottom();
    const float third = box.getWidth() / 3.0f;
    switch (pictogram)
    {
        case Pictogram::square:
            wave.startNewSubPath (l, b);
            wave.lineTo (l, t);
            wave.lineTo (l + third * 1.5f, t);
            wave.lineTo (l + third * 1.5f, b);
            wave.lineTo (r, b);
            wave.lineTo (r, t);
            break;
        case Pictogram::saw:
            wave.startNewSubPath (l, b);
            wave.lineTo (l + third * 1.5f, t);
            wave.lineTo (l + third * 1.5f, b);
            wave.lineTo (r, t);
            wave.lineTo (r, b);
            break;
        case Pictogram::triangle:
            wave.startNewSubPath (l, b);
            wave.lineTo (l + third, t);
            wave.lineTo (l + third * 2.0f, b);
            wave.lineTo (r, t);
            break;
        case Pictogram::none: return;
    }
    g.setColour (ink);
    g.strokePath (wave, juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}

void paintSectionFrame (const PanelPrint& print, std::size_t index, const PanelLook& look)
{
    auto& g = print.g;
    const auto& palette = print.palette;
    const auto& section = kr417::sectionTable[index];
    const auto frame = frameOf (index);
    g.setColour (palette.print);
    g.drawRect (frame, 1);

    const auto band = frame.reduced (2, 0).withY (bandTop).withHeight (bandHeight);
    g.setColour (palette.titleBand);
    g.fillRect (band);

    auto titleArea = band;
    // A button shows only when the look draws section buttons and the model gives this section
    // one.
    const bool hasButton = look.sectionButtons && kr417::sectionHasButton (look.model, static_cast<int> (index));
    // A button that sits in the band narrows the title to end 2 pixels before the button.
    if (hasButton && section.button.y < band.getBottom())
        titleArea.setRight (section.button.x - 2);
    // The LFO title starts right of its blink LED, which is painted into this band later.
    if (index == kr417::lfoSection)
        titleArea.setLeft (kr417::lfoLed.right() + 2);
    print.text (section.title, titleArea, 13.0f, palette.titleText, juce::Justification::centred, 0.12f);

    if (hasButton)
    {
        const bool inBand = section.button.y < band.getBottom();
        // The button's surround matches whatever lies under it: the band or the bare panel.
        ControlArt::drawSectionButton (g, section.button, palette, inBand ? palette.titleBand : palette.panel,
                                       look.sectionsOn);
    }
}

// Draws 11 ticks, from the cap's middle at maximum down one full travel, ending 2 pixels left of
// x. Ticks 0, 5 and 10 are 4 pixels long and the rest are 2. Each y is computed from the step, so
// rounding does not add up; with a travel of 100, step 3 lies 30 below the top.
void paintTicks (juce::Graphics& g, int x, juce::Colour ink)
{
    g.setColour (ink);
    for (int step = 0; step <= 10; ++step)
    {
        const int y = capMiddleAtMaximum + step * kr417::faderTravel / 10;
        const int length = step % 5 == 0 ? 4 : 2;
        g.fillRect (x - 2 - length, y, length, 1);
    }
}

void paintFader (const PanelPrint& print, std::size_t index, const PanelLook& look)
{
    const auto& fader = kr417::faderTable[index];
    const auto& palette = print.palette;
    // A fader dims only in a look that dims gated controls, and only if the model gates it behind
    // a section.
    const bool dimmed = look.dimGatedControls && kr417::faderGate (look.model, index) != kr417::noSection;
    const auto ink = dimmed ? palette.dimmedPrint : palette.print;

    // A 4-pixel slot, 3 pixels right of the fader's x, spanning the fixed slot rows.
    const juce::Rectangle<int> slot (fader.x + 3, slotTop, 4, slotBottom - slotTop);
    ControlArt::drawRecess (print.g, slot, dimmed ? palette.slot.interpolatedWith (palette.panel, 0.55f) : palette.slot,
                            palette.panel);
    paintTicks (print.g, fader.x, ink.withMultipliedAlpha (0.85f));

    const auto label = printedFaderLabel (look.model, index);
    // A 30-pixel label box centred on the cap's middle. A pictogram is drawn 14 by 7 in its
    // centre, in place of text.
    const juce::Rectangle<int> box (fader.x + kr417::faderCapWidth / 2 - 15, labelY, 30, labelHeight);
    if (label.pictogram != Pictogram::none)
        paintPictogram (print.g, label.pictogram, box.toFloat().withSizeKeepingCentre (14.0f, 7.0f), ink);
    else
        print.text (label.text, box, 9.5f, ink, juce::Justification::centred, 0.04f);
}
} // namespace

void paintSynthSections (const PanelPrint& print, const PanelLook& look)
{
    // Frames come first, so the faders, switches and LED all paint over them.
    for (std::size_t s = 0; s < kr417::sectionTable.size(); ++s)
        paintSectionFrame (print, s, look);
    for (std::size_t f = 0; f < kr417::faderTable.size(); ++f)
        paintFader (print, f, look);
    for (std::size_t w = 0; w < kr417::switchTable.size(); ++w)
        if (kr417::switchTable[w].capSource.y >= frameTop && kr417::switchTable[w].capSource.y < frameBottom)
            paintSwitchSlot (print, w,
                             look.dimGatedControls && kr417::switchGate (look.model, w) != kr417::noSection);

    // the LFO's blink LED sits in the LFO title band
    ControlArt::drawLed (print.g, kr417::lfoLed, print.palette, print.palette.titleBand, look.lit);
}
