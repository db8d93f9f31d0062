#include "PresetSource.h"

#include "state/FactoryArchive.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"

namespace
{
const juce::Identifier stateTag { "PARAMS" };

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
    if (state == nullptr || ! state->hasTagName (stateTag))
        return juce::Result::fail (file.getFullPathName().quoted() + " is not a KR-417 preset file");
    return juce::Result::ok();
}
} // namespace

juce::File PresetSource::fileNamed (const juce::String& nameOrFile)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (nameOrFile);
    return file.existsAsFile() ? file : juce::File();
}

juce::Result PresetSource::find (const juce::String& nameOrFile, std::unique_ptr<juce::XmlElement>& state)
{
    if (const auto file = fileNamed (nameOrFile); file != juce::File())
        return readPresetFile (file, state);

    if (factoryNames().contains (nameOrFile))
    {
        state = FactoryArchive::readPreset (nameOrFile + PresetLibrary::fileExtension);
        if (state == nullptr)
            return juce::Result::fail ("the factory preset " + nameOrFile.quoted() + " does not parse");
        return juce::Result::ok();
    }

    for (const auto& file : userPresetFiles())
        if (PresetLibrary::presetDisplayName (file) == nameOrFile)
            return readPresetFile (file, state);

    return juce::Result::fail ("unknown preset " + nameOrFile.quoted()
                               + ": no such file, factory preset or saved preset (see --list-presets)");
}

juce::StringArray PresetSource::listNames()
{
    auto names = factoryNames();
    for (const auto& file : userPresetFiles())
        names.addIfNotAlreadyThere (PresetLibrary::presetDisplayName (file));
    return names;
}
