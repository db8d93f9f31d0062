#include "state/PresetLibrary.h"

#include "core/KR417Processor.h"
#include "state/FactoryArchive.h"

#include <algorithm>

namespace PresetLibrary
{
juce::File folderFallback()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("KR-417 Squelchforge");
}

juce::File presetFolderIn (const juce::File& documents)
{
    const auto base = documents.getFullPathName().isEmpty() ? folderFallback() : documents;
    return base.getChildFile (folderName);
}

juce::File presetFolder()
{
    return presetFolderIn (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

juce::File createdPresetFolder()
{
    auto folder = presetFolder();
    folder.createDirectory(); // a failure shows up later as an empty list or a failed save
    return folder;
}

juce::Array<juce::File> listPresetFiles (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*" + fileExtension);
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

juce::String presetDisplayName (const juce::File& file)
{
    const auto name = file.getFileName();
    const int lastDot = name.lastIndexOfChar ('.');
    return lastDot > 0 ? name.substring (0, lastDot) : name;
}

void installFactoryPresets (const juce::File& folder)
{
    if (folder.exists())
        return;
    folder.createDirectory();
    FactoryArchive::unpackInto (folder);
}

void loadDefaultPreset (KR417Processor& processor)
{
    if (const auto state = FactoryArchive::readPreset (defaultPresetFileName))
        processor.applyState (*state);
}
} // namespace PresetLibrary
