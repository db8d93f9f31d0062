#pragma once

#include "editor/skin/SkinAssets.h"

#include <juce_graphics/juce_graphics.h>

// Paints one of the skin pictures.
juce::Image paintSkinPicture (kr417::SkinAsset asset, juce::Typeface::Ptr labelFace);
