#include "state/PresetText.h"

namespace PresetText
{
namespace
{
const juce::Identifier rootTag { "PARAMS" };
}

juce::String toText (const juce::XmlElement& state)
{
    return state.toString (juce::XmlElement::TextFormat {});
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file)
{
    if (! file.existsAsFile())
        return nullptr;

    // The framework's parser carries on past some damage (a file cut short inside a tag still
    // gives an element); applying half a preset would reset every parameter it lacks.
    const auto text = file.loadFileAsString();
    if (! text.trimEnd().endsWithChar ('>'))
        return nullptr;
    juce::XmlDocument document (text);
    auto state = document.getDocumentElement();
    if (state == nullptr || document.getLastParseError().isNotEmpty() || ! state->hasTagName (rootTag))
        return nullptr;
    return state;
}

bool write (const juce::XmlElement& state, const juce::File& target)
{
    const auto text = toText (state);
    const auto size = text.getNumBytesAsUTF8();

    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.write (text.toRawUTF8(), size))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // A short write can still look successful to the stream; the size on disk cannot.
    if (temporary.getFile().getSize() != static_cast<juce::int64> (size))
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace PresetText
