/*
 * Holds the one density every PictureCanvas reads. It starts at 1.
 */
#include "PictureCanvas.h"

namespace
{
int density = 1;
} // namespace

int PictureDensity::current() noexcept { return density; }
void PictureDensity::set (int newDensity) noexcept { density = newDensity; }
