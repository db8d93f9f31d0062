/*
 * Resolves the text given to --preset and --save-preset. fileRead chooses between a path, taken
 * relative to the current working directory, and a name looked up in the preset folder. find reads
 * that file, or falls back to the factory archive when no folder file matched, and reports which
 * case failed. saveTarget applies the same path-or-name rule to choose where a preset is written.
 */
#include "PresetSource.h"

#include "NameEscaping.h"

#include "state/FactoryArchive.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"

namespace
{
juce::File pathArgument (const juce::String& text)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (text);
}

// The first file in program order whose name is this one, as typed or in the escaped form the
// listing prints; none when there is none.
juce::File presetFolderFile (const juce::String& name)
{
    const auto files = PresetLibrary::listPresetFiles (PresetLibrary::presetFolder());
    // The typed name is tried against every file before the unescaped form is, so an exact match
    // anywhere beats an unescaped one.
    for (const auto& wanted : { name, NameEscaping::unescaped (name) })
        for (const auto& file : files)
            if (PresetLibrary::presetDisplayName (file) == wanted)
                return file;
    return {};
}

juce::Result readPresetFile (const juce::File& file, std::unique_ptr<juce::XmlElement>& state)
{
    state = PresetText::read (file);
    if (state != nullptr)
        return juce::Result::ok();
    // PresetText::read gives null both for a missing file and for one that does not parse; exists
    // tells the two apart for the message.
    if (! file.exists())
        return juce::Result::fail ("no preset file " + file.getFullPathName().quoted());
    return juce::Result::fail (file.getFullPathName().quoted() + " is not a KR-417 preset file");
}
} // namespace

bool PresetSource::namesAFile (const juce::String& text)
{
    // Any slash or the preset extension marks a path: "Bubblin" is a name, while "./Bubblin" and
    // "Bubblin.kr417preset" are files.
    return text.containsChar ('/') || text.endsWith (PresetLibrary::fileExtension);
}

juce::File PresetSource::fileRead (const juce::String& nameOrFile)
{
    return namesAFile (nameOrFile) ? pathArgument (nameOrFile) : presetFolderFile (nameOrFile);
}

juce::Result PresetSource::find (const juce::String& nameOrFile, std::unique_ptr<juce::XmlElement>& state)
{
    // An empty File means no folder file matched. A named path is always returned and read, even
    // if it does not exist, so a mistyped path never falls through to the factory presets.
    if (const auto file = fileRead (nameOrFile); file != juce::File())
        return readPresetFile (file, state);

    if (! FactoryArchive::presetNames().contains (nameOrFile))
        return juce::Result::fail ("unknown preset " + nameOrFile.quoted() + ": not in the preset folder "
                                   + PresetLibrary::presetFolder().getFullPathName().quoted()
                                   + " nor a factory preset (see --list-presets); a file path needs a slash "
                                   + "or the " + PresetLibrary::fileExtension + " ending");

    // The factory archive is looked up by file name, so the extension is appended to the preset
    // name.
    state = FactoryArchive::readPreset (nameOrFile + PresetLibrary::fileExtension);
    if (state == nullptr)
        return juce::Result::fail ("the factory preset " + nameOrFile.quoted() + " does not parse");
    return juce::Result::ok();
}

juce::File PresetSource::saveTarget (const juce::String& nameOrFile)
{
    if (namesAFile (nameOrFile))
        return pathArgument (nameOrFile);
    return PresetLibrary::presetFolder().getChildFile (nameOrFile + PresetLibrary::fileExtension);
}
