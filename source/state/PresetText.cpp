/*
 * Preset files as XML text: write formats the element with toText and passes its UTF-8 bytes to
 * the checked writer, and read goes through the bounded input reader.
 */
#include "state/PresetText.h"

#include "state/BoundedInput.h"
#include "state/CheckedFileWriter.h"

namespace PresetText
{
juce::String toText (const juce::XmlElement& state)
{
    return state.toString (juce::XmlElement::TextFormat {});
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file)
{
    return BoundedInput::readXmlFile (file);
}

juce::Result write (const juce::XmlElement& state, const juce::File& target)
{
    const auto text = toText (state);
    // The byte count leaves out the terminating null, so none is written to the file.
    return CheckedFileWriter::writeFile (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace PresetText
