#include "PresetSource.h"

#include "state/FactoryArchive.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"

namespace
{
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

    if (FactoryArchive::presetNames().contains (nameOrFile))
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

    if (! FactoryArchive::presetNames().contains (nameOrFile))
        return juce::Result::fail ("unknown preset " + nameOrFile.quoted()
                                   + ": no such file, factory preset or saved preset (see --list-presets)");

    state = FactoryArchive::readPreset (nameOrFile + PresetLibrary::fileExtension);
    if (state == nullptr)
        return juce::Result::fail ("the factory preset " + nameOrFile.quoted() + " does not parse");
    return juce::Result::ok();
}

juce::StringArray PresetSource::listNames()
{
    auto names = FactoryArchive::presetNames();
    for (const auto& file : userPresetFiles())
        names.addIfNotAlreadyThere (PresetLibrary::presetDisplayName (file));
    return names;
}
