#pragma once

#include "editor/refresh/PanelView.h"

#include <juce_graphics/juce_graphics.h>

class EditorArtwork;
struct PanelText;
struct SkinSet;

// Paints the panel from what it shows: the model's base picture, then each control, LED, key and
// text copied or drawn over it, in the pictures of the density the panel shows at.
class ViewPainter
{
public:
    inline static const juce::Colour hoverColour { 0x1fffffff }; // white at alpha 31

    ViewPainter (EditorArtwork& pictures, PanelText& panelText) : artwork (pictures), text (panelText) {}

    // window: the component's bounds, larger than the panel when a window forced its size.
    void paint (juce::Graphics& g, const PanelView& view, juce::Rectangle<int> window);

private:
    void paintSections (juce::Graphics& g, const SkinSet& skin, const PanelView& view);
    void paintFaders (juce::Graphics& g, const SkinSet& skin, const PanelView& view);
    void paintKnobs (juce::Graphics& g, const SkinSet& skin, const PanelView& view);
    void paintSwitches (juce::Graphics& g, const SkinSet& skin, const PanelView& view);
    void paintLeds (juce::Graphics& g, const SkinSet& skin, const PanelView& view);
    void paintKeys (juce::Graphics& g, const SkinSet& skin, const PanelView& view);
    void paintPolyBadge (juce::Graphics& g, const PanelView& view, int density);
    void paintReadouts (juce::Graphics& g, const PanelView& view, int density);

    EditorArtwork& artwork;
    PanelText& text;
};
