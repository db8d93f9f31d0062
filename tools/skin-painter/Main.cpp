/*
 * Parses the command line and runs one of three modes, stopping at the first failure with a
 * message on stderr and exit code 1. Packing resolves each picture against the working directory.
 * The other two modes first load the label font from its file as a typeface. Skin painting runs
 * two passes over every asset and checks each sharp picture's width against its 1x width before
 * writing.
 */
#include "AppIcon.h"
#include "PictureCanvas.h"
#include "SkinPictures.h"
#include "editor/skin/PackedPicture.h"

#include <array>
#include <iostream>

// kr417-skin-painter: paints the editor's skin pictures from the control tables, once
// at 1x and once at 2x, and writes them as PNG files, which the build then embeds; with --icons,
// the application's icon
// at the desktop theme's sizes instead; with --pack, the given PNGs in the form the editor
// embeds (PackedPicture), each as NAME.pack in the folder.
namespace
{
int fail (const juce::String& message)
{
    std::cerr << "kr417-skin-painter: " << message << std::endl;
    return 1;
}

// The PNG is encoded in memory first, so a failed encoding leaves the target untouched; the result
// is false if either encoding or writing fails.
bool writePng (const juce::Image& image, const juce::File& target)
{
    juce::MemoryOutputStream encoded;
    if (! juce::PNGImageFormat().writeImageToStream (image, encoded))
        return false;
    return target.replaceWithData (encoded.getData(), encoded.getDataSize());
}

int packPictures (const juce::File& folder, const juce::StringArray& pictures)
{
    if (! folder.createDirectory())
        return fail ("cannot create " + folder.getFullPathName().quoted());
    for (const auto& path : pictures)
    {
        const auto source = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        const auto picture = juce::ImageFileFormat::loadFrom (source);
        if (! picture.isValid())
            return fail ("cannot read the picture " + source.getFullPathName().quoted());
        // Output files are named after each source without its extension, so two inputs with the
        // same base name write the same .pack, and the later one replaces the earlier.
        const auto packed = PackedPicture::pack (picture);
        const auto target = folder.getChildFile (source.getFileNameWithoutExtension() + ".pack");
        if (! target.replaceWithData (packed.getData(), packed.getSize()))
            return fail ("cannot write " + target.getFullPathName().quoted());
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::String usage = "usage: kr417-skin-painter [--icons] OUTPUT_FOLDER LABEL_FONT.ttf\n"
                               "       kr417-skin-painter --pack OUTPUT_FOLDER PICTURE.png...";
    if (argc == 2 && (juce::String (argv[1]) == "--help" || juce::String (argv[1]) == "-h"))
    {
        std::cout << usage << std::endl;
        return 0;
    }
    // Packing needs a folder and at least one picture, which makes four or more arguments.
    if (argc >= 4 && juce::String (argv[1]) == "--pack")
    {
        juce::StringArray pictures;
        for (int i = 3; i < argc; ++i)
            pictures.add (argv[i]);
        return packPictures (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]), pictures);
    }
    // --icons is accepted only with exactly a folder and a font after it; without it, exactly a
    // folder and a font are required.
    const bool icons = argc == 4 && juce::String (argv[1]) == "--icons";
    if (argc != 3 && ! icons)
        return fail (usage);

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[icons ? 2 : 1]);
    const auto fontFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[icons ? 3 : 2]);

    juce::MemoryBlock fontData;
    if (! fontFile.loadFileAsData (fontData) || fontData.isEmpty())
        return fail ("cannot read the label font " + fontFile.getFullPathName().quoted());
    // The typeface is created from the font bytes in memory; a null result means the data could
    // not be read as a font.
    const auto face = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    if (face == nullptr)
        return fail (fontFile.getFullPathName().quoted() + " is not a font");

    if (! folder.createDirectory())
        return fail ("cannot create " + folder.getFullPathName().quoted());

    if (icons)
    {
        for (const int size : appIconSizes)
        {
            const auto target = folder.getChildFile ("kr417-squelchforge-" + juce::String (size) + ".png");
            if (! writePng (paintAppIcon (size, face), target))
                return fail ("cannot write " + target.getFullPathName().quoted());
        }
        return 0;
    }

    // Each picture at 1x and at the sharp density, from the same drawing code.
    std::array<int, kr417::skinAssetCount> widthAtOne {};
    // All assets are painted at 1x before any at the sharp density, because the width check in the
    // second pass compares against the widths recorded in the first.
    for (const int density : { 1, kr417::sharpPictureDensity })
    {
        // The density is set once per pass, before any asset of that pass is painted.
        PictureDensity::set (density);
        for (int asset = 0; asset < kr417::skinAssetCount; ++asset)
        {
            const auto which = static_cast<kr417::SkinAsset> (asset);
            const auto name = kr417::skinAssetFiles[static_cast<std::size_t> (asset)];
            const auto picture = paintSkinPicture (which, face);
            // At density 2, an asset 800 wide at 1x must come out 1600 wide; any other width means
            // the asset did not follow the density, and the run stops.
            if (density == 1)
                widthAtOne[static_cast<std::size_t> (asset)] = picture.getWidth();
            else if (picture.getWidth() != density * widthAtOne[static_cast<std::size_t> (asset)])
                return fail (juce::String (name) + " ignores the density: paint it on a PictureCanvas");
            const auto target = folder.getChildFile (kr417::pictureFileAtDensity (name, density));
            if (! writePng (picture, target))
                return fail ("cannot write " + target.getFullPathName().quoted());
        }
    }
    return 0;
}
