#pragma once

#include <juce_graphics/juce_graphics.h>

// A picture painted in panel pixels at the painter's current density: the same drawing code gives
// the 1x set and, at density 2, a set with twice the pixels in each direction for large panels.
// Every picture painter makes its image here, so a new picture gets its sharp version too.
namespace PictureDensity
{
int current() noexcept;
void set (int density) noexcept;
} // namespace PictureDensity

struct PictureCanvas
{
    // Width and height in panel pixels.
    PictureCanvas (juce::Image::PixelFormat format, int width, int height)
        : image (format, width * PictureDensity::current(), height * PictureDensity::current(), true), g (image)
    {
        g.addTransform (juce::AffineTransform::scale (float (PictureDensity::current())));
    }

    juce::Image image;
    juce::Graphics g;
};
