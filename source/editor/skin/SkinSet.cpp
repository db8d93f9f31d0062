/*
 * Decodes each model's pictures at a density and hands them out from EditorArtwork, which decodes
 * each skin set, strip pair and step sheet on its first request and afterwards returns references
 * into its own fixed arrays. decodeSkin decodes a model's pictures in parallel and maps them onto
 * SkinSet fields, reusing one picture for several fields where the model has no separate one.
 */
#include "editor/skin/SkinSet.h"

#include "editor/skin/EmbeddedAssets.h"
#include "editor/layout/PanelModels.h"
#include "editor/skin/SkinAssets.h"

#include <future>
#include <map>
#include <vector>

namespace
{
using namespace kr417;

// Decodes the pictures side by side, one thread each: PNG decoding is most of an editor's
// opening time.
std::map<SkinAsset, juce::Image> decodeSideBySide (const std::vector<SkinAsset>& assets, int density)
{
    // Every asset after the first gets its own asynchronous task while the first decodes on the
    // calling thread.
    std::vector<std::future<juce::Image>> pending;
    for (std::size_t i = 1; i < assets.size(); ++i)
        pending.push_back (std::async (std::launch::async, decodeEmbeddedImage,
                                       skinAssetFiles[static_cast<std::size_t> (assets[i])], density));

    std::map<SkinAsset, juce::Image> pictures;
    if (! assets.empty())
        pictures[assets[0]] = decodeEmbeddedImage (skinAssetFiles[static_cast<std::size_t> (assets[0])], density);
    // get waits on each task in order; an empty list gives an empty map.
    for (std::size_t i = 1; i < assets.size(); ++i)
        pictures[assets[i]] = pending[i - 1].get();
    return pictures;
}

SkinSet decodeSkin (int model, int density)
{
    if (model == mc202Model)
    {
        auto p = decodeSideBySide ({ mc202Base, mc202Lit, mc202FaderCaps, mc202SwitchCaps, mc202KnobStrip }, density);
        // This model has no section layer, so both section pictures stay invalid.
        return { p[mc202Base], p[mc202Lit], {}, {}, p[mc202FaderCaps], mc202FaderCapSourceY, p[mc202SwitchCaps],
                 p[mc202KnobStrip] };
    }
    if (model == bassboyModel)
    {
        auto p = decodeSideBySide ({ bassboyBase, bassboyLit, bassboySectionLayer, bassboyCaps, bassboyKnobStrip }, density);
        // One section layer fills both the upper and the lower section fields.
        return { p[bassboyBase],         p[bassboyLit],  p[bassboySectionLayer], p[bassboySectionLayer],
                 p[bassboyCaps],         otherFaderCapSourceY, p[bassboyCaps], p[bassboyKnobStrip] };
    }
    // Any other model value lands here; the lit picture doubles as the section upper part and both
    // cap pictures.
    auto p = decodeSideBySide ({ tb303Base, tb303Lit, tb303Plain, tb303KnobStrip }, density);
    return { p[tb303Base], p[tb303Lit], p[tb303Lit], p[tb303Plain], p[tb303Lit], otherFaderCapSourceY, p[tb303Lit],
             p[tb303KnobStrip] };
}
} // namespace

const SkinSet& EditorArtwork::skinFor (int model, int density)
{
    // A density of 3 uses the 2x set; a model of 5 uses index 2.
    const auto set = static_cast<std::size_t> (juce::jlimit (1, densities, density) - 1);
    const auto index = static_cast<std::size_t> (juce::jlimit (0, 2, model));
    // The flag, not image validity, marks a set done, so a failed decode is not retried; strips
    // behave the same through their optional.
    if (! decoded[set][index])
    {
        skins[set][index] = decodeSkin (static_cast<int> (index), static_cast<int> (set) + 1);
        decoded[set][index] = true;
    }
    return skins[set][index];
}

const EditorArtwork::Strips& EditorArtwork::stripsFor (int density)
{
    const auto set = static_cast<std::size_t> (juce::jlimit (1, densities, density) - 1);
    if (! strips[set])
        strips[set] = Strips { decodeEmbeddedImage (skinAssetFiles[kr417::polyBadgeStrip], static_cast<int> (set) + 1),
                               decodeEmbeddedImage (skinAssetFiles[kr417::faceStrip], static_cast<int> (set) + 1) };
    return *strips[set];
}

const juce::Image& EditorArtwork::polyBadgeStrip (int density) { return stripsFor (density).polyBadges; }
const juce::Image& EditorArtwork::faceStrip (int density) { return stripsFor (density).faces; }

const juce::Image& EditorArtwork::stepSheet (int model, int density)
{
    const auto set = static_cast<std::size_t> (juce::jlimit (1, densities, density) - 1);
    const auto index = static_cast<std::size_t> (juce::jlimit (0, 2, model));
    static constexpr std::array<SkinAsset, 3> sheets { mc202Steps, bassboySteps, tb303Steps };
    auto& sheet = stepSheets[set][index];
    // Validity is the test here, so a sheet that fails to decode is tried again on the next call.
    if (! sheet.isValid())
        sheet = decodeEmbeddedImage (skinAssetFiles[static_cast<std::size_t> (sheets[index])], static_cast<int> (set) + 1);
    return sheet;
}
