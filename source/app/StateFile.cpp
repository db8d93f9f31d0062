/*
 * Saves the processor's state blob as a file and reads it back, both through bounded or checked
 * file access, and reports failures as a Result.
 */
#include "app/StateFile.h"

#include "state/BoundedInput.h"
#include "state/CheckedFileWriter.h"

namespace StateFile
{
juce::Result save (juce::AudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock data;
    processor.getStateInformation (data);
    return CheckedFileWriter::writeFile (file, data.getData(), data.getSize());
}

juce::Result load (juce::AudioProcessor& processor, const juce::File& file)
{
    const auto data = BoundedInput::readFile (file);
    if (! data)
        return juce::Result::fail ("cannot read " + file.getFullPathName().quoted()
                                   + ": it is not a regular file of at most "
                                   + juce::File::descriptionOfSizeInBytes (BoundedInput::maximumFileBytes));
    // setStateInformation reports nothing back, so success here means only that the file was read
    // and handed over.
    processor.setStateInformation (data->getData(), static_cast<int> (data->getSize()));
    return juce::Result::ok();
}
} // namespace StateFile
