/*
 * Draws single panel controls (recesses, fader and switch caps, LEDs, push buttons, section
 * buttons and keys) on a caller's Graphics, using fills, rounded rectangles and linear or radial
 * gradients. Each function takes its geometry as a position or PixelRect and its colours from the
 * caller or a SkinPalette. drawSectionButton splits its rectangle between drawLed and
 * drawPushButton. drawLed saves and restores the Graphics state around its clip.
 */
#include "ControlArt.h"

namespace ControlArt
{
juce::Rectangle<int> toRectangle (const PixelRect& r) { return { r.x, r.y, r.width, r.height }; }

// The dark top and left edges are drawn first, then the lighter bottom and right edges, then the
// interior inset by one pixel, so a one-pixel border stays on every side; last, the interior's top
// row is lightened from one pixel in.
void drawRecess (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour inside, juce::Colour panel)
{
    g.setColour (panel.darker (0.35f));
    g.fillRect (area.withHeight (1));
    g.fillRect (area.withWidth (1));
    g.setColour (panel.brighter (0.25f));
    g.fillRect (area.withTop (area.getBottom() - 1));
    g.fillRect (area.withLeft (area.getRight() - 1));
    g.setColour (inside);
    g.fillRect (area.reduced (1));
    g.setColour (inside.brighter (0.15f));
    g.fillRect (area.reduced (1).withHeight (1).withTrimmedLeft (1));
}

void drawFaderCap (juce::Graphics& g, int x, int y, juce::Colour body, juce::Colour line)
{
    // The cap is a fixed 10 x 19 rectangle with its top-left corner at (x, y); a dark rounded
    // shadow fills it all, and the body is inset one pixel at each side and one at the bottom, so
    // the shadow stays visible as an outline.
    const juce::Rectangle<float> cap (float (x), float (y), 10.0f, 19.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (cap, 1.5f);
    // Vertical shading runs from lighter at the top through the plain body colour at 45 percent of
    // the height to darker at the bottom.
    juce::ColourGradient shade (body.brighter (0.35f), cap.getX(), cap.getY(), body.darker (0.3f), cap.getX(),
                                cap.getBottom(), false);
    shade.addColour (0.45, body);
    g.setGradientFill (shade);
    g.fillRoundedRectangle (cap.reduced (1.0f, 0.0f).withTrimmedBottom (1.0f), 1.0f);
    // grip ridges above and below the index line
    g.setColour (body.darker (0.25f));
    // Rows 3, 5, 13 and 15 put two ridges on each side of the index line at row 9, each ridge 6
    // pixels wide from x + 2.
    for (const int ridge : { 3, 5, 13, 15 })
        g.fillRect (x + 2, y + ridge, 6, 1);
    g.setColour (line);
    g.fillRect (x + 1, y + 9, 8, 1);
}

void drawSwitchCap (juce::Graphics& g, const PixelRect& cap, juce::Colour body)
{
    const auto area = toRectangle (cap);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRect (area);
    g.setColour (body);
    g.fillRect (area.reduced (1));
    g.setColour (body.brighter (0.45f));
    g.fillRect (area.reduced (1).withHeight (1));
    g.setColour (body.darker (0.4f));
    // Ridges fall on every second row, starting 3 below the top, while the row stays above the
    // bottom minus 2; a cap 10 tall at y 0 gets rows 3, 5 and 7.
    for (int ridgeY = area.getY() + 3; ridgeY < area.getBottom() - 2; ridgeY += 2)
        g.fillRect (area.getX() + 2, ridgeY, area.getWidth() - 4, 1);
}

void drawLed (juce::Graphics& g, const PixelRect& area, const SkinPalette& palette, juce::Colour behind, bool lit)
{
    // The clip keeps every fill inside the LED's rectangle, and the saved state restores the
    // caller's clip when the function returns.
    juce::Graphics::ScopedSaveState saved (g);
    const auto box = toRectangle (area);
    g.reduceClipRegion (box);
    g.setColour (behind);
    g.fillRect (box);
    const auto centre = box.toFloat().getCentre();
    // The radius is half the shorter side; for the 7 x 7 LED of a section button it is 3.5, which
    // gives a dome 5.25 pixels across and a halo that fades out 4.5 pixels from the centre.
    const float radius = float (juce::jmin (area.width, area.height)) * 0.5f;
    if (lit)
    {
        juce::ColourGradient halo (palette.ledOn.withAlpha (0.85f), centre, palette.ledOn.withAlpha (0.0f),
                                   centre.translated (radius + 1.0f, 0.0f), true);
        g.setGradientFill (halo);
        g.fillRect (box);
    }
    const auto dome = juce::Rectangle<float> (radius * 1.5f, radius * 1.5f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (dome.expanded (0.5f));
    const auto core = lit ? palette.ledOn : palette.ledOff;
    // The radial highlight starts up and left of centre, white when lit and a lightened core when
    // unlit, and fades to the core colour at the dome's lower-right corner.
    juce::ColourGradient shine (lit ? juce::Colours::white : core.brighter (0.6f), dome.getX() + dome.getWidth() * 0.35f,
                                dome.getY() + dome.getHeight() * 0.3f, core, dome.getRight(), dome.getBottom(), true);
    g.setGradientFill (shine);
    g.fillEllipse (dome);
}

void drawPushButton (juce::Graphics& g, const PixelRect& area, const SkinPalette& palette, bool pressed)
{
    const auto box = toRectangle (area).toFloat();
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (box, 2.0f);
    // The raised face is trimmed at the bottom and the pressed face at the top, so the face sits a
    // pixel lower when pressed and the dark shadow shows as a ledge below or above it.
    const auto face = box.reduced (1.0f).withTrimmedBottom (pressed ? 0.0f : 1.0f).withTrimmedTop (pressed ? 1.0f : 0.0f);
    const auto colour = pressed ? palette.button.darker (0.3f) : palette.button;
    juce::ColourGradient shade (colour.brighter (pressed ? 0.05f : 0.3f), face.getX(), face.getY(),
                                colour.darker (0.2f), face.getX(), face.getBottom(), false);
    g.setGradientFill (shade);
    g.fillRoundedRectangle (face, 1.5f);
    if (! pressed)
    {
        g.setColour (colour.brighter (0.55f).withAlpha (0.7f));
        g.fillRect (face.withHeight (1.0f).reduced (2.0f, 0.0f));
    }
}

void drawSectionButton (juce::Graphics& g, const PixelRect& area, const SkinPalette& palette, juce::Colour behind,
                        bool pressed)
{
    // The LED takes a 7 x 7 square 4 pixels in from the left at the top of the area, and the
    // button fills the rest from 8 pixels down; an area 20 tall leaves the button 12.
    drawLed (g, { area.x + 4, area.y, 7, 7 }, palette, behind, pressed);
    drawPushButton (g, { area.x, area.y + 8, area.width, area.height - 8 }, palette, pressed);
}

void drawKey (juce::Graphics& g, const PixelRect& area, juce::Colour face, juce::Colour behind, bool pressed)
{
    const auto box = toRectangle (area);
    g.setColour (behind);
    g.fillRect (box);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (box.toFloat(), 2.0f);
    // A raised key gives up two pixels at the bottom for its front edge, while a pressed key gives
    // up its top row instead, so its face appears sunk by one pixel.
    auto top = box.reduced (1);
    if (pressed)
        top = top.withTrimmedTop (1);
    else
        top = top.withTrimmedBottom (2);
    const auto colour = pressed ? face.darker (0.25f) : face;
    // The gradient runs vertically across the key's top face only; the x of 0 does not matter
    // because both ends share it.
    juce::ColourGradient shade (colour.brighter (pressed ? 0.0f : 0.15f), 0.0f, float (top.getY()), colour.darker (0.12f),
                                0.0f, float (top.getBottom()), false);
    g.setGradientFill (shade);
    g.fillRoundedRectangle (top.toFloat(), 1.5f);
    if (! pressed)
    {
        // the key's front edge, visible while it stands up
        g.setColour (face.darker (0.45f));
        g.fillRect (box.reduced (1, 0).withTop (box.getBottom() - 3).withHeight (2));
    }
    else
    {
        // A pressed key gets a shadow on the top row of its face in place of the front edge.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (top.withHeight (1));
    }
}
} // namespace ControlArt
