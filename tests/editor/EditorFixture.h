#pragma once

#include "core/KR417Processor.h"
#include "editor/layout/ControlTables.h"
#include "editor/KR417Editor.h"
#include "editor/layout/PanelGeometry.h"
#include "SyntheticMouse.h"

#include <gtest/gtest.h>

#include <vector>

// The editor with its system file drag replaced by a record of the files it would drag.
class RecordingEditor : public KR417Editor
{
public:
    using KR417Editor::KR417Editor;
    using KR417Editor::gestureToShow;
    std::vector<juce::File> drags;
    juce::RectangleList<int> repainted; // every area the editor asked to paint again

protected:
    void startExternalFileDrag (const juce::File& file) override { drags.push_back (file); }
    void repaintPanelArea (const PixelRect& area) override { repainted.add ({ area.x, area.y, area.width, area.height }); }
};

// The index of the panel key the mouse holds down, -1 for none.
inline int heldKeyIndex (const KR417Editor& editor)
{
    const auto key = editor.keyboard().pressedKey();
    return key ? key->index : -1;
}

// A processor with an editor, painted headless into an image that the tests read back.
class EditorTest : public ::testing::Test
{
protected:
    void set (const char* id, float plainValue)
    {
        auto* parameter = processor.parameterTree().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    void setModel (int model) { set ("model", float (model)); }

    void setAllSections (bool on)
    {
        for (const auto& section : kr417::sectionTable)
            set (section.parameterId, on ? 1.0f : 0.0f);
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::RGB, kr417::editorWidth, kr417::editorHeight, true);
        juce::Graphics g (image);
        editor.paint (g);
        return image;
    }

    float value (const char* id) const { return processor.parameterTree().getRawParameterValue (id)->load(); }

    KR417Processor processor;
    RecordingEditor editor { processor };
    Mouse mouse { editor };
};

// Pixel reading helpers.
namespace picture
{
inline juce::Rectangle<int> rect (const PixelRect& r) { return { r.x, r.y, r.width, r.height }; }

inline bool sameRegion (const juce::Image& a, juce::Rectangle<int> regionOfA, const juce::Image& b,
                        juce::Point<int> originInB)
{
    for (int y = 0; y < regionOfA.getHeight(); ++y)
        for (int x = 0; x < regionOfA.getWidth(); ++x)
            if (a.getPixelAt (regionOfA.getX() + x, regionOfA.getY() + y).getARGB()
                != b.getPixelAt (originInB.x + x, originInB.y + y).getARGB())
                return false;
    return true;
}

inline bool sameRegion (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> region)
{
    return sameRegion (a, region, b, region.getPosition());
}

// What a 1:1 copy of layer's source rectangle over the underlay at dest looks like.
inline juce::Image copiedOver (const juce::Image& underlay, const juce::Image& layer, juce::Rectangle<int> dest,
                               juce::Point<int> source)
{
    juce::Image result (juce::Image::RGB, dest.getWidth(), dest.getHeight(), true);
    juce::Graphics g (result);
    g.drawImage (underlay, 0, 0, dest.getWidth(), dest.getHeight(), dest.getX(), dest.getY(), dest.getWidth(),
                 dest.getHeight());
    g.drawImage (layer, 0, 0, dest.getWidth(), dest.getHeight(), source.x, source.y, dest.getWidth(), dest.getHeight());
    return result;
}

// Whether the painted window shows the layer's source rectangle copied at dest.
inline bool showsCopy (const juce::Image& painted, const juce::Image& underlay, const juce::Image& layer,
                       juce::Rectangle<int> dest, juce::Point<int> source)
{
    return sameRegion (painted, dest, copiedOver (underlay, layer, dest, source), {});
}

// The first row in the region in which the two pictures differ, or -1.
inline int firstChangedRow (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> region)
{
    for (int y = region.getY(); y < region.getBottom(); ++y)
        if (! sameRegion (a, b, region.withY (y).withHeight (1)))
            return y;
    return -1;
}
} // namespace picture
