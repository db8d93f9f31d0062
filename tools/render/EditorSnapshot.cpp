#include "EditorSnapshot.h"

#include "core/KR417Processor.h"
#include "editor/KR417Editor.h"

juce::Result writeEditorSnapshot (KR417Processor& processor, const juce::String& presetName, OutputFile& file)
{
    KR417Editor editor (processor);
    if (presetName.isNotEmpty())
        editor.presetName = presetName;
    editor.timerCallback();
    const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);

    auto stream = file.takeStream();
    if (! juce::PNGImageFormat().writeImageToStream (picture, *stream))
        return juce::Result::fail ("cannot encode the editor picture");
    stream->flush();
    if (! stream->getStatus().wasOk())
        return juce::Result::fail ("writing " + file.target().getFullPathName().quoted() + " failed (disk full?)");
    stream.reset();
    return file.commit();
}
