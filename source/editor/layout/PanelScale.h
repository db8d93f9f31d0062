#pragma once

#include "editor/layout/PanelGeometry.h"
#include "editor/layout/PanelSizeSetting.h"

// How large the panel shows: the host's factor (a VST3 host's content scale, an LV2 host's
// ui:scaleFactor, GDK_SCALE for the standalone application) times the size the user chose. The
// host's factor maps the panel's pixels to the screen's, so the user's 100 % is the size the
// host deems normal on that screen and the chosen size is relative to it: on a screen the host
// scales by 2, the panel starts at 200 % of its pixels, and 150 % makes it 300 %.
class PanelScale
{
public:
    PanelScale() : shownPercent (PanelSizeSetting::load (PanelSizeSetting::userFile())) {}

    float factor() const noexcept { return hostFactor * float (shownPercent) / 100.0f; }
    int shownSize() const noexcept { return shownPercent; }

    void setHostFactor (float newFactor) noexcept { hostFactor = newFactor > 0.0f ? newFactor : 1.0f; }
    // Remembers the size for this user; an error when the file cannot be written (the size is
    // taken all the same).
    juce::Result choose (int percent)
    {
        if (! PanelSizeSetting::isOffered (percent))
            return juce::Result::fail ("no such panel size");
        shownPercent = percent;
        return PanelSizeSetting::save (PanelSizeSetting::userFile(), percent);
    }
    // Shows an offered size without remembering it: a size a window was forced to is not the
    // user's choice.
    void show (int percent) noexcept
    {
        if (PanelSizeSetting::isOffered (percent))
            shownPercent = percent;
    }
    // The largest offered size whose panel fits an area of the host window's pixels (a pixel of
    // rounding to spare); the smallest when none does.
    int largestFitting (float width, float height) const noexcept
    {
        int fitting = PanelSizeSetting::sizes.front();
        for (const auto percent : PanelSizeSetting::sizes)
            if (float (kr417::editorWidth) * hostFactor * float (percent) / 100.0f <= width + 1.0f
                && float (kr417::editorHeight) * hostFactor * float (percent) / 100.0f <= height + 1.0f)
                fitting = percent;
        return fitting;
    }

    // The standalone application's factor: GDK_SCALE, less what the framework's window already
    // scales by for the display (a desktop that sets both would otherwise double it).
    static float standaloneHostFactor (float displayScale)
    {
        const auto requested = juce::SystemStats::getEnvironmentVariable ("GDK_SCALE", "1").getIntValue();
        if (requested <= 1 || displayScale <= 0.0f)
            return 1.0f;
        return juce::jmax (1.0f, float (juce::jmin (requested, 4)) / displayScale);
    }

private:
    float hostFactor = 1.0f;
    int shownPercent;
};
