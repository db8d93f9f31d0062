/*
 * Paints the application icon as a square image of the requested size, using one model's skin
 * palette: a rounded panel, a display with a resonant sweep trace, two pointer knobs and, from 96
 * pixels up, a text label. Every dimension is a fraction of the size, so the same drawing scales.
 * Minimum stroke widths keep lines visible on small icons. squelchTrace supplies the display's
 * path in whatever area it is given.
 */
#include "AppIcon.h"

#include "SkinPalette.h"
#include "editor/layout/ControlTables.h"
#include "editor/layout/PanelModels.h"

#include <cmath>

namespace
{
// A resonant low-pass sweep as the display shows it: a saw whose ringing grows with each cycle.
juce::Path squelchTrace (juce::Rectangle<float> area)
{
    juce::Path trace;
    constexpr int points = 96;
    // 97 points make 96 segments, so t reaches exactly 1 at the right edge.
    for (int i = 0; i <= points; ++i)
    {
        const float t = static_cast<float> (i) / points;
        // The fractional part of 3t gives three saw cycles across the width, each restarting at 0.
        const float cycle = t * 3.0f - std::floor (t * 3.0f);
        // The ringing decays within each cycle and its scale grows from 0.3 to 1.0 across the
        // width; with the factor of 3 it rings three times per cycle.
        const float ring = std::exp (-5.0f * cycle) * std::sin (cycle * 6.2831853f * 3.0f) * (0.3f + 0.7f * t);
        const float saw = 0.55f - cycle * 0.9f;
        // With the clamp and the 0.45 factor, the trace stays within 45% of the height on each
        // side of the centre.
        const float y = juce::jlimit (-1.0f, 1.0f, saw * 0.6f + ring * 0.5f);
        const juce::Point<float> p { area.getX() + t * area.getWidth(), area.getCentreY() - y * area.getHeight() * 0.45f };
        if (i == 0)
            trace.startNewSubPath (p);
        else
            trace.lineTo (p);
    }
    return trace;
}
} // namespace

juce::Image paintAppIcon (int size, juce::Typeface::Ptr labelFace)
{
    const auto& palette = paletteFor (kr417::tb303Model);
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const float s = static_cast<float> (size);

    // The panel, with a little room around it as the theme's icons have.
    const auto body = juce::Rectangle<float> (s, s).reduced (s * 0.06f);
    const float corner = s * 0.12f;
    g.setColour (palette.panel);
    g.fillRoundedRectangle (body, corner);
    g.setColour (palette.print.withAlpha (0.6f));
    g.drawRoundedRectangle (body.reduced (s * 0.01f), corner, juce::jmax (1.0f, s * 0.015f));

    // The display with the squelch.
    auto display = body.reduced (s * 0.1f).removeFromTop (s * 0.36f);
    g.setColour (palette.lcdBezel);
    g.fillRoundedRectangle (display, s * 0.04f);
    const auto glass = display.reduced (s * 0.03f);
    g.setColour (palette.lcdGlass);
    g.fillRoundedRectangle (glass, s * 0.02f);
    g.setColour (sectionCapColour (kr417::lfoSection));
    g.strokePath (squelchTrace (glass.reduced (s * 0.02f, s * 0.01f)),
                  juce::PathStrokeType (juce::jmax (1.5f, s * 0.025f), juce::PathStrokeType::curved,
                                        juce::PathStrokeType::rounded));

    // Two knobs under it, each with its pointer.
    auto lower = body.reduced (s * 0.1f).withTrimmedTop (s * 0.42f);
    // Icons smaller than 96 pixels get no label, and the knobs then keep the strip the label would
    // take.
    const bool withLabel = size >= 96;
    if (withLabel)
        lower.removeFromBottom (s * 0.14f);
    // The diameter is capped at 0.42 of the width; since the centres sit half the width apart, the
    // two discs never touch.
    const float knob = juce::jmin (lower.getHeight(), lower.getWidth() * 0.42f);
    for (int k = 0; k < 2; ++k)
    {
        const auto centre = juce::Point<float> (lower.getX() + lower.getWidth() * (k == 0 ? 0.25f : 0.75f), lower.getCentreY());
        const auto disc = juce::Rectangle<float> (knob, knob).withCentre (centre);
        g.setColour (palette.knobBody);
        g.fillEllipse (disc);
        const float angle = k == 0 ? 2.2f : 0.9f; // radians clockwise from straight up
        // The pointer reaches 0.4 of the diameter, which is 80% of the radius, so it stays inside
        // the disc.
        const auto tip = centre.getPointOnCircumference (knob * 0.4f, angle);
        g.setColour (palette.knobPointer);
        g.drawLine ({ centre, tip }, juce::jmax (1.5f, s * 0.03f));
    }

    if (withLabel)
    {
        g.setColour (palette.print);
        g.setFont (juce::Font (labelFace).withHeight (s * 0.12f));
        // The label strip is cut from the body on its own, about where lower gave up its bottom
        // 0.14.
        g.drawText ("KR-417", body.reduced (s * 0.08f).removeFromBottom (s * 0.15f), juce::Justification::centred);
    }
    return image;
}
