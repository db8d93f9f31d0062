#include "state/PresetLibrary.h"

#include "state/SoundState.h"
#include "state/FactoryArchive.h"
#include "state/RawFileNames.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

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

namespace
{
// XDG_DOCUMENTS_DIR as the environment gives it, when it names an absolute folder other than
// the root and the kernel's own trees; the framework reads only ~/.config/user-dirs.dirs.
std::optional<juce::File> documentsFromEnvironment()
{
    const char* value = std::getenv ("XDG_DOCUMENTS_DIR");
    if (value == nullptr || *value != '/')
        return std::nullopt;
    const auto folder = juce::File ("/").getChildFile (juce::String::fromUTF8 (value + 1)); // "." and ".." resolved
    for (const auto* kernel : { "/proc", "/sys" })
        if (folder == juce::File (kernel) || folder.isAChildOf (juce::File (kernel)))
            return std::nullopt;
    if (folder == juce::File ("/"))
        return std::nullopt;
    return folder;
}
} // namespace

juce::File presetFolder()
{
    return presetFolderIn (documentsFromEnvironment().value_or (
        juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)));
}

juce::File createdPresetFolder()
{
    auto folder = presetFolder();
    folder.createDirectory(); // a failure shows up later as an empty list or a failed save
    return folder;
}

juce::Array<juce::File> listPresetFiles (const juce::File& folder)
{
    // Listed by their bytes: a name that is not UTF-8 keeps them, so the file can be opened.
    juce::Array<juce::File> files;
    for (const auto& name : RawFileNames::entriesOf (folder))
    {
        // Not getChildFile, which would read a leading "~" as the home folder.
        const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + name);
        struct stat info {};
        const bool isFolder = ::stat (RawFileNames::encode (file.getFullPathName()).c_str(), &info) == 0
                           && S_ISDIR (info.st_mode);
        if (name.endsWith (fileExtension) && ! isFolder)
            files.add (file);
    }
    // Letter case ignored, then the exact name: names that differ only in case keep their order
    // whatever order the folder lists them in, so a host's program number keeps its sound.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               {
                   const auto& x = a.getFullPathName();
                   const auto& y = b.getFullPathName();
                   const int ignoringCase = x.compareIgnoreCase (y);
                   return ignoringCase != 0 ? ignoringCase < 0 : x.compare (y) < 0;
               });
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

void loadDefaultPreset (SoundState& processor)
{
    if (const auto state = FactoryArchive::readPreset (defaultPresetFileName))
        processor.applyState (*state);
}
} // namespace PresetLibrary
