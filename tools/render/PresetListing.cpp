/*
 * Lists the presets a host would offer. Each file from the preset folder listing gets its index as
 * its program number, a display name escaped for printing, and a note from noteFor on whether it
 * parses and whether it matches its factory original. Factory presets with no file of the same
 * name in the folder follow, with no program number. Column widths are measured over all entries
 * first, so the name column lines up.
 */
#include "PresetListing.h"

#include "NameEscaping.h"

#include "state/BoundedInput.h"
#include "state/FactoryArchive.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"
#include "state/RawFileNames.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace
{
// Programs 0 to 127, the range a MIDI program change can select.
constexpr int programCount = 128;

struct Entry
{
    juce::String program, name, note;
};

// Why a folder entry gives no preset, in a few words.
juce::String whyUnreadable (const juce::File& file)
{
    // stat follows links, so a failing stat with a succeeding lstat means a link whose target is
    // gone.
    const auto path = RawFileNames::encode (file.getFullPathName());
    struct stat info {};
    if (::stat (path.c_str(), &info) != 0)
        return ::lstat (path.c_str(), &info) == 0 ? "a link to nothing" : "missing";
    if (! S_ISREG (info.st_mode))
        return "not a regular file";
    if (info.st_size == 0)
        return "empty";
    // The limit is shown in MiB by dividing by 1 << 20 bytes.
    if (info.st_size > BoundedInput::maximumFileBytes)
        return "larger than " + juce::String (BoundedInput::maximumFileBytes / (1 << 20)) + " MiB";
    return "not a KR-417 preset file";
}

juce::String noteFor (const juce::File& file, const juce::String& name, const juce::StringArray& factoryNames)
{
    // A file that parses counts as factory only when a factory preset has the same name and its
    // XML is equivalent, with attributes in the same order; any difference marks it as an edited
    // copy.
    const auto state = PresetText::read (file);
    if (state == nullptr)
        return "unreadable: " + whyUnreadable (file);
    if (! factoryNames.contains (name))
        return "yours";
    const auto factory = FactoryArchive::readPreset (name + PresetLibrary::fileExtension);
    return factory != nullptr && state->isEquivalentTo (factory.get(), false) ? "factory" : "yours (edited factory preset)";
}
} // namespace

juce::String listPresets()
{
    const auto folder = PresetLibrary::presetFolder();
    const auto factoryNames = FactoryArchive::presetNames();
    std::vector<Entry> entries;
    juce::StringArray namesInFolder;

    const auto files = PresetLibrary::listPresetFiles (folder);
    for (int i = 0; i < files.size(); ++i)
    {
        const auto name = PresetLibrary::presetDisplayName (files[i]);
        namesInFolder.add (name);
        auto note = noteFor (files[i], name, factoryNames);
        // The 129th file and later (index 128 and up) keep their place in the list but show "-" as
        // their program.
        if (i >= programCount)
            note << "; past program " << (programCount - 1) << ", so no host reaches it";
        entries.push_back ({ i < programCount ? juce::String (i) : "-", NameEscaping::escaped (name), note });
    }
    for (const auto& name : factoryNames)
        if (! namesInFolder.contains (name))
            entries.push_back ({ "-", name, "factory, not in the preset folder" });

    // Starts at 4, the length of the "name" heading, so the heading always fits.
    int nameWidth = 4;
    for (const auto& entry : entries)
        nameWidth = std::max (nameWidth, entry.name.length());

    juce::String text;
    text << "preset folder: " << NameEscaping::escaped (folder.getFullPathName()) << "\n"
         << "program  " << juce::String ("name").paddedRight (' ', nameWidth + 2) << "kind\n";
    // Padding to 7 on the left right-aligns the number under "program", which is seven letters
    // long.
    for (const auto& entry : entries)
        text << entry.program.paddedLeft (' ', 7) << "  " << entry.name.paddedRight (' ', nameWidth + 2) << entry.note
             << "\n";
    return text;
}
