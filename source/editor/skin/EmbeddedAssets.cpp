#include "editor/skin/EmbeddedAssets.h"

#include "editor/skin/PackedPicture.h"
#include "editor/skin/SkinAssets.h"

#include <EditorAssets.h>

#include <functional>
#include <map>
#include <string>

namespace
{
// A typeface keeps its own copy of the font file, and the LCD's font is 4.4 MB: copying it and
// touching its fresh pages cost an editor's opening about 11 ms. One copy serves every editor
// of the process until the framework shuts down.
class EmbeddedTypefaces : private juce::DeletedAtShutdown
{
public:
    ~EmbeddedTypefaces() override { clearSingletonInstance(); }

    juce::Typeface::Ptr get (const char* fileName, std::function<juce::Typeface::Ptr()> load)
    {
        const juce::ScopedLock hold (lock);
        auto& typeface = typefaces[fileName];
        if (typeface == nullptr)
            typeface = load();
        return typeface;
    }

    JUCE_DECLARE_SINGLETON (EmbeddedTypefaces, false)

private:
    juce::CriticalSection lock;
    std::map<std::string, juce::Typeface::Ptr> typefaces;
};

JUCE_IMPLEMENT_SINGLETON (EmbeddedTypefaces)

const juce::Identifier densityProperty { "kr417Density" };

// The resource compiler names each file by its name with every character outside letters,
// digits and underscores dropped, except the dot, which becomes an underscore.
juce::String resourceName (const char* fileName)
{
    juce::String name;
    for (const auto c : juce::String (fileName))
        if (c == '.')
            name << '_';
        else if (juce::CharacterFunctions::isLetterOrDigit (c) || c == '_')
            name << juce::String::charToString (c);
    return name;
}
} // namespace

namespace kr417
{
juce::Image decodeEmbeddedImage (const char* fileName, int density)
{
    int size = 0;
    const auto name = packedPictureFile (pictureFileAtDensity (fileName, density));
    const auto* data = kr417_assets::getNamedResource (resourceName (name.c_str()).toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    auto picture = PackedPicture::unpack (data, static_cast<size_t> (size));
    if (picture.isValid() && density > 1)
        picture.getProperties()->set (densityProperty, density);
    return picture;
}

int pictureDensityForScale (float scale) { return scale > 1.01f ? sharpPictureDensity : 1; }

int pictureDensity (const juce::Image& picture)
{
    if (! picture.isValid())
        return 1;
    return juce::jmax (1, static_cast<int> (picture.getProperties()->getWithDefault (densityProperty, 1)));
}

juce::Typeface::Ptr embeddedTypeface (const char* fileName)
{
    return EmbeddedTypefaces::getInstance()->get (fileName, [fileName]() -> juce::Typeface::Ptr {
        int size = 0;
        const auto* data = kr417_assets::getNamedResource (resourceName (fileName).toRawUTF8(), size);
        if (data == nullptr || size <= 0)
            return nullptr;
        return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
    });
}
} // namespace kr417
