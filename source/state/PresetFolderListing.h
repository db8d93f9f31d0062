#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The sorted listing of the user preset folder, kept between calls. Hosts ask for all 128
// program names at once; each name would otherwise list the folder again. The folder is
// listed again only when it may have changed: its modification time moved, or the listing
// was taken so soon after that time that a later change could carry the same time stamp
// (file systems that stamp whole seconds). Safe to call from any thread but the audio thread.
class PresetFolderListing
{
public:
    // The preset file of a program number, in the order of PresetLibrary::listPresetFiles;
    // nothing for a number past the list.
    std::optional<juce::File> file (const juce::File& folder, int program);

private:
    bool isCurrent (const juce::File& folder, juce::Time folderStamp) const;
    void refresh (const juce::File& folder);

    juce::CriticalSection lock;
    juce::Array<juce::File> listed;
    juce::File listedFolder;
    juce::Time listedStamp;
    juce::Time listedAt;
    bool hasListing = false;
};
