/*
 * Carries out the preset commands over PresetLibrary and PresetText. buildMenu lists the folder
 * and pairs each item id with a file; loadPresetFile and stepPreset read XML and pass it to the
 * SoundState through applyPreset. presetName is the shared state: applyPreset and
 * saveCurrentStateAs set it, buildMenu ticks it, stepPreset finds its position by it, and
 * followHostStates replaces it.
 */
#include "state/PresetBrowser.h"

#include "state/SoundState.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"

namespace
{
juce::String lcdLine (const juce::String& word, const juce::String& name)
{
    return word + "  " + name.toUpperCase();
}
// Said for a file that is there but holds no preset: the menu and the arrows name it.
juce::String unreadable (const juce::File& file)
{
    return PresetLibrary::presetDisplayName (file).toUpperCase() + "  UNREADABLE";
}
} // namespace

std::optional<juce::File> PresetBrowser::Menu::fileForResult (int result) const
{
    // Item 100 maps to files[0]; the save item (1) and a dismissed menu (0) give negative indices
    // and nothing.
    const int index = result - firstPresetItemId;
    if (juce::isPositiveAndBelow (index, files.size()))
        return files[index];
    return std::nullopt;
}

PresetBrowser::PresetBrowser (SoundState& processorToDrive) : processor (processorToDrive) {}

PresetBrowser::PresetBrowser (SoundState& processorToDrive, const juce::File& presetFolder)
    : processor (processorToDrive), folderOverride (presetFolder)
{
}

juce::File PresetBrowser::createdFolder() const
{
    if (! folderOverride)
        return PresetLibrary::createdPresetFolder();
    folderOverride->createDirectory();
    return *folderOverride;
}

juce::Array<juce::File> PresetBrowser::listFiles() const
{
    return PresetLibrary::listPresetFiles (createdFolder());
}

PresetBrowser::Menu PresetBrowser::buildMenu()
{
    Menu menu;
    menu.files = listFiles();
    menu.popup.addItem (saveItemId, "Save preset...");
    if (menu.files.isEmpty())
        return menu;

    menu.popup.addSeparator();
    for (int i = 0; i < menu.files.size(); ++i)
    {
        const auto name = PresetLibrary::presetDisplayName (menu.files[i]);
        // The item whose display name equals presetName is ticked; every file with that name is
        // ticked.
        menu.popup.addItem (firstPresetItemId + i, name, true, name == presetName);
    }
    return menu;
}

juce::String PresetBrowser::loadPresetFile (const juce::File& file)
{
    // A menu lists the folder when it opens; the file may be gone by the time it is chosen.
    if (! file.existsAsFile())
        return "PRESET NOT FOUND";
    const auto state = PresetText::read (file);
    return state != nullptr ? applyPreset (file, *state) : unreadable (file);
}

juce::String PresetBrowser::applyPreset (const juce::File& file, const juce::XmlElement& state)
{
    processor.applyState (state);
    presetName = PresetLibrary::presetDisplayName (file);
    return lcdLine ("LOADED", presetName);
}

juce::String PresetBrowser::stepPreset (int direction)
{
    const auto files = listFiles();
    const int count = files.size();
    if (count == 0)
        return "NO PRESETS SAVED";

    int current = -1;
    for (int i = 0; i < count; ++i)
        if (PresetLibrary::presetDisplayName (files[i]) == presetName)
            current = i; // the last match counts

    // Past files that cannot be read, to the next one that can; the first one passed is named.
    // The current file itself is loaded again only when it is the only one.
    int target = current >= 0 ? (current + direction + count) % count : (direction > 0 ? 0 : count - 1);
    // When the current file is found among several, each other file is tried once; otherwise every
    // file is.
    const int candidates = current >= 0 && count > 1 ? count - 1 : count;
    juce::String passed;
    for (int tried = 0; tried < candidates; ++tried, target = (target + direction + count) % count)
    {
        if (const auto state = PresetText::read (files[target]))
        {
            const auto loaded = applyPreset (files[target], *state);
            // When an unreadable file was passed, its message is shown even though a later preset
            // was loaded.
            return passed.isEmpty() ? loaded : passed;
        }
        if (passed.isEmpty())
            passed = unreadable (files[target]);
    }
    return passed;
}

void PresetBrowser::followHostStates (int restores)
{
    // Only a count that differs from the last one seen renames; the starting 0 matches a processor
    // with no restores yet.
    if (restores == seenHostStateRestores)
        return;
    seenHostStateRestores = restores;
    presetName = "HOST STATE";
}

juce::File PresetBrowser::saveDialogStartFile()
{
    return createdFolder().getChildFile ("MyPatch" + PresetLibrary::fileExtension);
}

juce::File PresetBrowser::presetFileFor (const juce::File& chosen)
{
    // "Bass" and "Bass.txt" both become "Bass.kr417preset".
    return chosen.withFileExtension (PresetLibrary::fileExtension);
}

bool PresetBrowser::replacesAnotherFile (const juce::File& chosen)
{
    const auto target = presetFileFor (chosen);
    // When the chosen file already has the extension, the dialog itself asked about replacing it.
    return target != chosen && target.exists();
}

juce::String PresetBrowser::saveCurrentStateAs (const juce::File& chosen)
{
    const auto target = presetFileFor (chosen);
    const auto state = processor.createStateXml();
    // On failure presetName stays as it was.
    if (state == nullptr || ! PresetText::write (*state, target))
        return "SAVE FAILED";

    presetName = PresetLibrary::presetDisplayName (target);
    return lcdLine ("SAVED", presetName);
}
