#include "editor/SkinSet.h"

#include "editor/EmbeddedAssets.h"
#include "editor/PanelModels.h"
#include "editor/SkinAssets.h"

EditorArtwork loadEditorArtwork()
{
    using namespace kr417;
    std::array<juce::Image, skinAssetCount> decoded;
    for (std::size_t asset = 0; asset < decoded.size(); ++asset)
        decoded[asset] = decodeEmbeddedImage (skinAssetFiles[asset]);
    const auto picture = [&decoded] (SkinAsset asset) { return decoded[static_cast<std::size_t> (asset)]; };

    EditorArtwork artwork;
    artwork.skins[mc202Model] = { picture (mc202Base),      picture (mc202Lit),      {}, {},
                                  picture (mc202FaderCaps), mc202FaderCapSourceY,   picture (mc202SwitchCaps),
                                  picture (mc202KnobStrip) };
    artwork.skins[bassboyModel] = { picture (bassboyBase),         picture (bassboyLit),
                                    picture (bassboySectionLayer), picture (bassboySectionLayer),
                                    picture (bassboyCaps),         otherFaderCapSourceY,
                                    picture (bassboyCaps),         picture (bassboyKnobStrip) };
    artwork.skins[tb303Model] = { picture (tb303Base), picture (tb303Lit),  picture (tb303Lit), picture (tb303Plain),
                                  picture (tb303Lit),  otherFaderCapSourceY, picture (tb303Lit), picture (tb303KnobStrip) };
    artwork.polyBadgeStrip = picture (polyBadgeStrip);
    artwork.faceStrip = picture (faceStrip);
    return artwork;
}
