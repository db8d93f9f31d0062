#include "state/PatternMidiExport.h"

#include "sequencer/PatternMidiFile.h"
#include "state/CheckedFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kr417
{

namespace
{
// A folder (not a link) of this user's own that no one else may enter; one that is ours but
// open to others is closed first.
bool isPrivateFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toRawUTF8();
    struct stat info {};
    if (::lstat (path, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod (path, 0700) == 0;
}

// "kr417-<user id>" in the temporary folder, made for this user alone. When something else
// stands at that name (another user's folder, a link, a file), a fresh folder of a random
// name is made instead and kept for the rest of the process.
juce::File privateDragFolder (const juce::File& temporary)
{
    const auto usual = temporary.getChildFile ("kr417-" + juce::String (static_cast<juce::int64> (::geteuid())));
    ::mkdir (usual.getFullPathName().toRawUTF8(), 0700);
    if (isPrivateFolder (usual))
        return usual;

    static juce::File fresh;
    if (fresh.isAChildOf (temporary) && isPrivateFolder (fresh))
        return fresh;
    auto pattern = usual.getFullPathName() + "-XXXXXX";
    std::vector<char> name (pattern.toRawUTF8(), pattern.toRawUTF8() + pattern.getNumBytesAsUTF8() + 1);
    if (::mkdtemp (name.data()) == nullptr)
        return usual; // the write then fails and the editor says so
    fresh = juce::File (juce::String::fromUTF8 (name.data()));
    return fresh;
}
} // namespace

juce::File patternMidiDragFile()
{
    // The framework takes TMPDIR as it stands: an empty one would put the file in "/", a
    // missing one would fail every drag. Like the C library, fall back to the system's folder.
    auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
    if (! temporary.isDirectory())
        temporary = juce::File ("/tmp");
    // In a folder of the user's own: in a shared temporary folder another user's file at a
    // fixed name could neither be replaced (the folder is sticky) nor should it be (as root).
    return privateDragFolder (temporary).getChildFile ("kr417_pattern.mid");
}

juce::MemoryBlock patternMidiBytes (const PatternNoteList& notes)
{
    return patternMidiFileBytes (makePatternMidiFile (notes));
}

juce::Result exportPatternMidi (const PatternNoteList& notes, const juce::File& destination)
{
    // An empty folder in the way holds nothing to lose; a file there stays whole until the new
    // one is complete.
    if (destination.isDirectory())
        destination.deleteFile();
    const auto bytes = patternMidiBytes (notes);
    return CheckedFileWriter::writeFile (destination, bytes.getData(), bytes.getSize());
}

juce::Result writePatternMidiDragFile (const PatternNoteList& notes, const juce::File& file)
{
    const auto bytes = patternMidiBytes (notes);
    return CheckedFileWriter::writeFile (file, bytes.getData(), bytes.getSize(), nullptr,
                                         CheckedFileWriter::Existing::replaceEntry);
}

} // namespace kr417
