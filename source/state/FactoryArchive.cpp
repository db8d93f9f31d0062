/*
 * Reads the factory preset zip embedded in the binary. Each function opens its own memory stream
 * and ZipFile over the embedded bytes, so the calls share no state and need no order. presetNames
 * lists the preset entries, readPreset parses one entry as XML, and unpackInto copies the entries
 * into a folder through CheckedFileWriter.
 */
#include "state/FactoryArchive.h"

#include "FactoryPresetArchive.h"
#include "state/CheckedFileWriter.h"
#include "state/PresetLibrary.h"

namespace FactoryArchive
{
namespace
{
juce::MemoryInputStream openArchive()
{
    // The false argument makes the stream read the embedded bytes where they lie instead of
    // keeping its own copy.
    return { kr417_factory::FactoryPresets_zip,
             static_cast<size_t> (kr417_factory::FactoryPresets_zipSize), false };
}
} // namespace

juce::MemoryBlock data()
{
    return { kr417_factory::FactoryPresets_zip,
             static_cast<size_t> (kr417_factory::FactoryPresets_zipSize) };
}

juce::StringArray presetNames()
{
    auto archive = openArchive();
    juce::ZipFile zip (archive);
    juce::StringArray names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        if (const auto& name = zip.getEntry (i)->filename; name.endsWith (PresetLibrary::fileExtension))
            names.add (name.dropLastCharacters (PresetLibrary::fileExtension.length()));
    return names;
}

std::unique_ptr<juce::XmlElement> readPreset (const juce::String& entryName)
{
    auto archive = openArchive();
    juce::ZipFile zip (archive);
    // The false makes the lookup case-sensitive; a missing name gives -1.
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
    {
        const auto target = folder.getChildFile (zip.getEntry (i)->filename);
        // Existing files are left alone, so a preset the user edited is never reset.
        if (target.exists())
            continue;

        // Through the checked writer, so that a full disk never leaves half a preset behind.
        std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (i));
        juce::MemoryBlock bytes;
        // Returning here leaves the entries already written in place.
        if (entry == nullptr)
            return;
        entry->readIntoMemoryBlock (bytes);
        if (CheckedFileWriter::writeFile (target, bytes.getData(), bytes.getSize()).failed())
            return;
    }
}
} // namespace FactoryArchive
