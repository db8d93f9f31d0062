#include "SkinPictures.h"


#include <iostream>

// kr417-skin-painter: paints the editor's sixteen skin pictures from the control tables and
// writes them as PNG files, which the build then embeds.
namespace
{
int fail (const juce::String& message)
{
    std::cerr << "kr417-skin-painter: " << message << std::endl;
    return 1;
}

bool writePng (const juce::Image& image, const juce::File& target)
{
    juce::MemoryOutputStream encoded;
    if (! juce::PNGImageFormat().writeImageToStream (image, encoded))
        return false;
    return target.replaceWithData (encoded.getData(), encoded.getDataSize());
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::String usage = "usage: kr417-skin-painter OUTPUT_FOLDER LABEL_FONT.ttf";
    if (argc == 2 && (juce::String (argv[1]) == "--help" || juce::String (argv[1]) == "-h"))
    {
        std::cout << usage << std::endl;
        return 0;
    }
    if (argc != 3)
        return fail (usage);

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto fontFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);

    juce::MemoryBlock fontData;
    if (! fontFile.loadFileAsData (fontData) || fontData.isEmpty())
        return fail ("cannot read the label font " + fontFile.getFullPathName().quoted());
    const auto face = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    if (face == nullptr)
        return fail (fontFile.getFullPathName().quoted() + " is not a font");

    if (! folder.createDirectory())
        return fail ("cannot create " + folder.getFullPathName().quoted());

    for (int asset = 0; asset < kr417::skinAssetCount; ++asset)
    {
        const auto which = static_cast<kr417::SkinAsset> (asset);
        const auto target = folder.getChildFile (kr417::skinAssetFiles[static_cast<std::size_t> (asset)]);
        if (! writePng (paintSkinPicture (which, face), target))
            return fail ("cannot write " + target.getFullPathName().quoted());
    }
    return 0;
}
