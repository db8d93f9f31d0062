/*
 * Paints a freshly built editor: the LCD name and the step view are set as asked, one
 * lookForChanges pass picks up the processor's state, and the snapshot is PNG-encoded into the
 * file.
 */
#include "EditorSnapshot.h"

#include "core/KR417Processor.h"
#include "editor/KR417Editor.h"
#include "editor/steps/StepView.h"

juce::Result writeEditorSnapshot (KR417Processor& processor, const juce::String& presetName, bool showSteps,
                                  float scale,
                                  CheckedFileWriter& file)
{
    KR417Editor editor (processor);
    if (presetName.isNotEmpty())
        editor.presetCommands().browser().presetName = presetName;
    for (auto* child : editor.getChildren())
        if (auto* steps = dynamic_cast<StepView*> (child))
            steps->showSteps (showSteps);
    editor.lookForChanges();
    const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);

    auto stream = file.createStream();
    if (! juce::PNGImageFormat().writeImageToStream (picture, *stream))
        return juce::Result::fail ("cannot encode the editor picture");
    // The stream is released before commit, so writing is finished by the time the file is
    // committed.
    stream.reset();
    return file.commit();
}
