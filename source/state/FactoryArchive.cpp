#include "state/FactoryArchive.h"

#include "FactoryPresetArchive.h"

namespace FactoryArchive
{
namespace
{
juce::MemoryInputStream openArchive()
{
    return { kr417_factory::FactoryPresets_zip,
             static_cast<size_t> (kr417_factory::FactoryPresets_zipSize), false };
}
} // namespace

juce::MemoryBlock data()
{
    return { kr417_factory::FactoryPresets_zip,
             static_cast<size_t> (kr417_factory::FactoryPresets_zipSize) };
}

std::unique_ptr<juce::XmlElement> readPreset (const juce::String& entryName)
{
    auto archive = openArchive();
    juce::ZipFile zip (archive);
    const int index = zip.getIndexOfFileName (entryName, false);
    if (index < 0)
        return nullptr;

    std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (index));
    if (entry == nullptr)
        return nullptr;
    return juce::parseXML (entry->readEntireStreamAsString());
}

void unpackInto (const juce::File& folder)
{
    auto archive = openArchive();
    juce::ZipFile zip (archive);
    for (int i = 0; i < zip.getNumEntries(); ++i)
        if (zip.uncompressEntry (i, folder, false).failed())
            return;
}
} // namespace FactoryArchive
