#include "state/PresetFolderListing.h"

#include "state/PresetLibrary.h"

namespace
{
// Whole-second time stamps, plus room for a file system clock a little off the system's.
constexpr juce::int64 stampUncertaintyMs = 2000;
} // namespace

bool PresetFolderListing::isCurrent (const juce::File& folder, juce::Time folderStamp) const
{
    return hasListing && folder == listedFolder && folderStamp == listedStamp
        && (listedAt - listedStamp).inMilliseconds() >= stampUncertaintyMs;
}

void PresetFolderListing::refresh (const juce::File& folder)
{
    const auto folderStamp = folder.getLastModificationTime();
    if (isCurrent (folder, folderStamp))
        return;
    // The time is read before the listing, so a change made during it counts as unseen.
    listedAt = juce::Time::getCurrentTime();
    listed = PresetLibrary::listPresetFiles (folder);
    listedFolder = folder;
    listedStamp = folderStamp;
    hasListing = true;
}

std::optional<juce::File> PresetFolderListing::file (const juce::File& folder, int program)
{
    const juce::ScopedLock scope (lock);
    refresh (folder);
    if (! juce::isPositiveAndBelow (program, listed.size()))
        return std::nullopt;
    return listed.getReference (program);
}
