#include "editor/skin/ImageRegion.h"

#include "editor/skin/EmbeddedAssets.h"

namespace kr417
{
void drawImageRegion (juce::Graphics& g, const juce::Image& image, int destX, int destY, int sourceX, int sourceY,
                      int width, int height, float opacity)
{
    g.setOpacity (opacity);
    if (image.isValid() && g.clipRegionIntersects ({ destX, destY, width, height }))
    {
        // A sharp picture's rectangle has its density's pixels per panel pixel: copied 1:1 when
        // the panel shows at that density, resampled with high quality between.
        const int density = pictureDensity (image);
        const bool exact = juce::approximatelyEqual (g.getInternalContext().getPhysicalPixelScaleFactor(), float (density));
        if (density > 1 && ! exact)
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (image, destX, destY, width, height, sourceX * density, sourceY * density, width * density,
                     height * density);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    }
    g.setOpacity (1.0f);
}

void drawImageRegion (juce::Graphics& g, const juce::Image& image, const PixelRect& area)
{
    drawImageRegion (g, image, area.x, area.y, area.x, area.y, area.width, area.height, 1.0f);
}
} // namespace kr417
