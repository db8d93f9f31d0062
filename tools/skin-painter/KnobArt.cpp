/*
 * Draws knob frames and lays them out as a strip. Each frame is drawn in a clipped square on the
 * panel colour: a printed scale of sixteen dots, a shaded skirt with 32 grip ridges, a cap, and a
 * pointer turned frame/16 of a turn from straight down. paintKnobStrip places the sixteen frames
 * eight to a row on an RGB canvas, so frame n sits at column n % 8 and row n / 8.
 */
#include "KnobArt.h"

#include "PictureCanvas.h"
#include "editor/layout/ControlTables.h"

#include <cmath>

namespace
{
constexpr int frameCount = 16;
constexpr int framesPerRow = 8;

// At 0 turns this gives (0, 1), straight down because screen y grows downward; a quarter turn
// gives (-1, 0), to the left.
juce::Point<float> direction (float turns)
{
    // Clockwise on screen from straight down: down, left, up, right.
    const auto angle = turns * juce::MathConstants<float>::twoPi;
    return { -std::sin (angle), std::cos (angle) };
}
} // namespace

void drawKnobFrame (juce::Graphics& g, int left, int top, int frame, const SkinPalette& palette)
{
    // The clip keeps the frame inside its square, and the saved state gives the caller's clip back
    // on return.
    juce::Graphics::ScopedSaveState saved (g);
    const juce::Rectangle<int> square (left, top, kr417::knobSize, kr417::knobSize);
    g.reduceClipRegion (square);
    g.setColour (palette.panel);
    g.fillRect (square);

    const auto centre = square.toFloat().getCentre();
    // printed scale: a dot for every frame, larger at the bottom where the travel starts
    g.setColour (palette.print.withAlpha (0.8f));
    for (int k = 0; k < frameCount; ++k)
    {
        // Dot k sits 17.5 pixels from the centre at k/16 of a turn, the same angle the pointer of
        // frame k takes.
        const auto dot = centre + direction (float (k) / float (frameCount)) * 17.5f;
        const float size = k == 0 ? 2.4f : 1.4f;
        g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (dot));
    }

    const auto skirt = juce::Rectangle<float> (29.0f, 29.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (skirt.translated (0.0f, 1.0f).expanded (0.5f));
    juce::ColourGradient skirtShade (palette.knobBody.brighter (0.5f), skirt.getX(), skirt.getY(),
                                     palette.knobBody.darker (0.5f), skirt.getRight(), skirt.getBottom(), false);
    g.setGradientFill (skirtShade);
    g.fillEllipse (skirt);
    // knurled grip around the skirt
    g.setColour (palette.knobBody.darker (0.6f).withAlpha (0.6f));
    for (int ridge = 0; ridge < 32; ++ridge)
    {
        const auto along = direction (float (ridge) / 32.0f);
        // Each ridge runs radially from 11.5 to 14.2 pixels out, just inside the skirt's
        // 14.5-pixel radius.
        g.drawLine ({ centre + along * 11.5f, centre + along * 14.2f }, 0.7f);
    }

    // The cap is the skirt inset 4 pixels on each side, 21 pixels across.
    const auto cap = skirt.reduced (4.0f);
    juce::ColourGradient capShade (palette.knobBody.brighter (0.25f), cap.getX(), cap.getY(),
                                   palette.knobBody.darker (0.15f), cap.getRight(), cap.getBottom(), false);
    g.setGradientFill (capShade);
    g.fillEllipse (cap);
    g.setColour (palette.knobBody.brighter (0.6f).withAlpha (0.5f));
    g.drawEllipse (cap, 0.8f);

    // Frame 4, for example, points a quarter turn from down, which is to the left; the pointer
    // runs from 4 to 13.5 pixels out, across the cap and onto the grip.
    const auto pointing = direction (float (frame) / float (frameCount));
    juce::Path pointer;
    pointer.startNewSubPath (centre + pointing * 4.0f);
    pointer.lineTo (centre + pointing * 13.5f);
    g.setColour (palette.knobPointer);
    g.strokePath (pointer, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Image paintKnobStrip (const SkinPalette& palette)
{
    PictureCanvas strip (juce::Image::RGB, kr417::knobSize * framesPerRow, kr417::knobSize * 2);
    auto& g = strip.g;
    for (int frame = 0; frame < frameCount; ++frame)
        drawKnobFrame (g, kr417::knobSize * (frame % framesPerRow), kr417::knobSize * (frame / framesPerRow), frame,
                       palette);
    return strip.image;
}
