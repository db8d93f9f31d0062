/*
 * Decodes the embedded PNG pictures into one SkinSet per instrument model, on demand.
 * EditorArtwork decodes the badge and face strips as it is built. skinFor decodes a model's set
 * only on its first request and returns the cached set on every later call. decodeSkin picks the
 * pictures a model needs and the slots they fill, and decodeSideBySide decodes that list in
 * parallel.
 */
#include "editor/SkinSet.h"

#include "editor/EmbeddedAssets.h"
#include "editor/PanelModels.h"
#include "editor/SkinAssets.h"

#include <future>
#include <map>
#include <vector>

namespace
{
using namespace kr417;

// Decodes the pictures side by side, one thread each: PNG decoding is most of an editor's
// opening time.
std::map<SkinAsset, juce::Image> decodeSideBySide (const std::vector<SkinAsset>& assets)
{
    // The first picture is left for the calling thread, so only the rest get a thread of their
    // own; pending[i - 1] belongs to assets[i].
    std::vector<std::future<juce::Image>> pending;
    for (std::size_t i = 1; i < assets.size(); ++i)
        pending.push_back (std::async (std::launch::async, decodeEmbeddedImage,
                                       skinAssetFiles[static_cast<std::size_t> (assets[i])]));

    std::map<SkinAsset, juce::Image> pictures;
    if (! assets.empty())
        pictures[assets[0]] = decodeEmbeddedImage (skinAssetFiles[static_cast<std::size_t> (assets[0])]);
    for (std::size_t i = 1; i < assets.size(); ++i)
        pictures[assets[i]] = pending[i - 1].get();
    return pictures;
}

// Any model other than MC-202 and Bassboy gets the TB-303 set. Bassboy fills both section halves
// from one layer and uses one cap image for both faders and switches.
SkinSet decodeSkin (int model)
{
    if (model == mc202Model)
    {
        auto p = decodeSideBySide ({ mc202Base, mc202Lit, mc202FaderCaps, mc202SwitchCaps, mc202KnobStrip });
        return { p[mc202Base], p[mc202Lit], {}, {}, p[mc202FaderCaps], mc202FaderCapSourceY, p[mc202SwitchCaps],
                 p[mc202KnobStrip] };
    }
    if (model == bassboyModel)
    {
        auto p = decodeSideBySide ({ bassboyBase, bassboyLit, bassboySectionLayer, bassboyCaps, bassboyKnobStrip });
        return { p[bassboyBase],         p[bassboyLit],  p[bassboySectionLayer], p[bassboySectionLayer],
                 p[bassboyCaps],         otherFaderCapSourceY, p[bassboyCaps], p[bassboyKnobStrip] };
    }
    auto p = decodeSideBySide ({ tb303Base, tb303Lit, tb303Plain, tb303KnobStrip });
    return { p[tb303Base], p[tb303Lit], p[tb303Lit], p[tb303Plain], p[tb303Lit], otherFaderCapSourceY, p[tb303Lit],
             p[tb303KnobStrip] };
}
} // namespace

EditorArtwork::EditorArtwork()
    : polyBadgeStrip (kr417::decodeEmbeddedImage (kr417::skinAssetFiles[kr417::polyBadgeStrip])),
      faceStrip (kr417::decodeEmbeddedImage (kr417::skinAssetFiles[kr417::faceStrip]))
{
}

const SkinSet& EditorArtwork::skinFor (int model)
{
    // The model is clamped to 0..2, and the clamped index is what gets decoded and cached, so 7
    // shares slot 2.
    const auto index = static_cast<std::size_t> (juce::jlimit (0, 2, model));
    if (! decoded[index])
    {
        skins[index] = decodeSkin (static_cast<int> (index));
        decoded[index] = true;
    }
    return skins[index];
}
