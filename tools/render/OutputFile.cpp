/*
 * Wraps a hidden juce::TemporaryFile beside the target: open checks the folder and the target,
 * then opens a stream on the temporary file; commit closes any stream still held and moves the
 * temporary file over the target.
 */
#include "OutputFile.h"

OutputFile::OutputFile (const juce::File& targetFile) : temporary (targetFile, juce::TemporaryFile::useHiddenFile)
{
}

juce::Result OutputFile::open()
{
    const auto folder = target().getParentDirectory();
    if (! folder.isDirectory())
        return juce::Result::fail ("cannot write " + target().getFullPathName().quoted() + ": the folder "
                                   + folder.getFullPathName().quoted() + " does not exist");
    if (target().isDirectory())
        return juce::Result::fail ("cannot write " + target().getFullPathName().quoted() + ": it is a folder");

    stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    if (! stream->openedOk())
        return juce::Result::fail ("cannot write " + target().getFullPathName().quoted() + ": "
                                   + stream->getStatus().getErrorMessage());
    return juce::Result::ok();
}

juce::Result OutputFile::commit()
{
    // The stream is closed first, so everything written is in the file before it is moved.
    stream.reset();
    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot move the finished file into place at " + target().getFullPathName().quoted());
    return juce::Result::ok();
}
