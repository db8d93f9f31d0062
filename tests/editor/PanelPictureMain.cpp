// The picture the editor should show in a given state, for the real-window test to compare its
// screenshots with. The state is written out plainly rather than reached by mouse gestures, so
// a screenshot that matches shows that the gestures led to exactly that state.
//
//   kr417_panel_picture OUT.png [set ID=VALUE] [lcd TEXT] [hover-fader N] [held-white-key N]
//                       [show-steps 1] [edit-step STEP:CHANGE]
//
// CHANGE is gate, accent, slide, up, down, octave-up or octave-down; STEP counts from 0.
//
// Starts from a new processor (the default preset) and its editor; values are plain parameter
// values.
#include "core/KR417Processor.h"
#include "editor/KR417Editor.h"
#include "editor/layout/PanelGeometry.h"
#include "editor/steps/StepView.h"

#include <iostream>
#include <map>

namespace
{
// The editor with the state its gestures would leave open to the tool.
class PictureEditor : public KR417Editor
{
public:
    using KR417Editor::KR417Editor;
    using KR417Editor::gestureToShow;
    using KR417Editor::keyboardToShow;
};

StepView* stepViewOf (KR417Editor& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* view = dynamic_cast<StepView*> (child))
            return view;
    return nullptr;
}

bool editStep (StepView& view, const juce::String& argument)
{
    static const std::map<juce::String, kr417::StepChange> changes {
        { "gate", kr417::StepChange::gate },          { "accent", kr417::StepChange::accent },
        { "slide", kr417::StepChange::slide },        { "up", kr417::StepChange::noteUp },
        { "down", kr417::StepChange::noteDown },      { "octave-up", kr417::StepChange::octaveUp },
        { "octave-down", kr417::StepChange::octaveDown },
    };
    const auto change = changes.find (argument.fromFirstOccurrenceOf (":", false, false));
    if (change == changes.end())
        return false;
    view.changeStep (argument.upToFirstOccurrenceOf (":", false, false).getIntValue(), change->second);
    return true;
}

bool apply (KR417Processor& processor, PictureEditor& editor, const juce::String& command, const juce::String& argument)
{
    if (command == "set")
    {
        auto* parameter = processor.parameterTree().getParameter (argument.upToFirstOccurrenceOf ("=", false, false));
        if (parameter == nullptr)
            return false;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (argument.fromFirstOccurrenceOf ("=", false, false).getFloatValue()));
        return true;
    }
    if (command == "lcd")
        editor.lcd().show (argument);
    else if (command == "hover-fader")
        editor.gestureToShow().hoveredFader = argument.getIntValue();
    else if (command == "held-white-key")
        editor.keyboardToShow().hold ({ argument.getIntValue(), false });
    else if (command == "show-steps")
        stepViewOf (editor)->showSteps (argument == "1");
    else if (command == "edit-step")
        return editStep (*stepViewOf (editor), argument);
    else
        return false;
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2 || argc % 2 != 0)
    {
        std::cerr << "usage: kr417_panel_picture OUT.png [set ID=VALUE] [lcd TEXT] [hover-fader N] [held-white-key N]"
                     " [show-steps 1] [edit-step STEP:CHANGE]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    KR417Processor processor;
    PictureEditor editor (processor);
    for (int i = 2; i < argc; i += 2)
        if (! apply (processor, editor, argv[i], juce::String::fromUTF8 (argv[i + 1])))
        {
            std::cerr << "kr417_panel_picture: cannot apply " << argv[i] << " " << argv[i + 1] << "\n";
            return 2;
        }

    juce::Image picture (juce::Image::RGB, kr417::editorWidth, kr417::editorHeight, true);
    {
        juce::Graphics g (picture);
        editor.paintEntireComponent (g, true); // the step view too
    }
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    out.deleteFile();
    juce::FileOutputStream stream (out);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (picture, stream))
    {
        std::cerr << "kr417_panel_picture: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
