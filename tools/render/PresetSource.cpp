#include "PresetSource.h"

#include "state/FactoryArchive.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"

namespace
{
juce::StringArray factoryNames()
{
    juce::MemoryInputStream archiveData (FactoryArchive::data(), false);
    juce::ZipFile archive (archiveData);
    juce::StringArray names;
    for (int i = 0; i < archive.getNumEntries(); ++i)
        if (const auto* entry = archive.getEntry (i); entry->filename.endsWith (PresetLibrary::fileExtension))
            names.add (entry->filename.dropLastCharacters (PresetLibrary::fileExtension.length()));
    return names;
}

juce::Array<juce::File> userPresetFiles()
{
    return PresetLibrary::listPresetFiles (PresetLibrary::presetFolder());
}

juce::Result readPresetFile (const juce::File& file, std::unique_ptr<juce::XmlElement>& state)
{
    state = PresetText::read (file);
    if (state == nullptr)
        return juce::Result::fail (file.getFullPathName().quoted() + " is not a KR-417 preset file");
    return juce::Result::ok();
}
} // namespace

juce::File PresetSource::fileRead (const juce::String& nameOrFile)
{
    if (const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (nameOrFile); file.existsAsFile())
        return file;

    if (factoryNames().contains (nameOrFile))
        return {};

    for (const auto& file : userPresetFiles())
        if (PresetLibrary::presetDisplayName (file) == nameOrFile)
            return file;
    return {};
}

juce::Result PresetSource::find (const juce::String& nameOrFile, std::unique_ptr<juce::XmlElement>& state)
{
    if (const auto file = fileRead (nameOrFile); file != juce::File())
        return readPresetFile (file, state);

    if (! factoryNames().contains (nameOrFile))
        return juce::Result::fail ("unknown preset " + nameOrFile.quoted()
                                   + ": no such file, factory preset or saved preset (see --list-presets)");

    state = FactoryArchive::readPreset (nameOrFile + PresetLibrary::fileExtension);
    if (state == nullptr)
        return juce::Result::fail ("the factory preset " + nameOrFile.quoted() + " does not parse");
    return juce::Result::ok();
}

juce::StringArray PresetSource::listNames()
{
    auto names = factoryNames();
    for (const auto& file : userPresetFiles())
        names.addIfNotAlreadyThere (PresetLibrary::presetDisplayName (file));
    return names;
}
