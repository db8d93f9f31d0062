#pragma once

#include "editor/PresetCommands.h"
#include "editor/input/ControlReadout.h"
#include "editor/input/FineControl.h"
#include "editor/input/PanelGesture.h"
#include "editor/input/PanelKeyboard.h"
#include "editor/input/PanelParameters.h"
#include "editor/layout/PanelScale.h"
#include "editor/layout/PixelRect.h"
#include "editor/paint/ViewPainter.h"
#include "editor/refresh/DisplayTicks.h"
#include "editor/refresh/LcdMessage.h"
#include "editor/refresh/LfoLedBlink.h"
#include "editor/refresh/PanelDamage.h"
#include "editor/refresh/PanelPace.h"
#include "editor/skin/PanelText.h"
#include "editor/skin/SkinSet.h"
#include "editor/steps/StepView.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class KR417Processor;

// The instrument's face: an 800 x 540 component that paints every control by copying rectangles
// out of its skin pictures. It never listens for parameter changes; a look every 33 ms (slower
// when the panel has been left alone: see PanelPace), timed by the window's frames, compares
// what the panel and its step view show with what they showed and repaints what changed, so the
// picture follows automation, preset loads and the sounding voices within a tick or a few. The whole panel, children included, is
// shown larger by a transform (100 % to 200 %, times the host's factor): painting and the mouse
// keep working in the layout's own pixels.
class KR417Editor : public juce::AudioProcessorEditor,
                    public juce::DragAndDropContainer
{
public:
    explicit KR417Editor (KR417Processor& processorToShow);
    ~KR417Editor() override;

    void paint (juce::Graphics& g) override;
    // One look: compares what the panel shows with what it painted and repaints what changed.
    // Returns the milliseconds until the next look.
    int lookForChanges();
    // A window forced to a size of its own (by a window manager or a host) hands it to the editor:
    // the panel then shows at the largest offered size that fits, and the window is asked to follow.
    void resized() override;

    // The host's factor (VST3 content scale, LV2 ui:scaleFactor); the panel shows at that factor
    // times the size the user chose.
    void setScaleFactor (float hostFactor) override;
    // The user's size in percent (100, 125, 150, 175, 200), remembered for the next editor.
    void setPanelSize (int percent);
    // The size shown: the user's, or the one a forced window size made fit.
    int panelSize() const noexcept { return scale.shownSize(); }

    // The editor hit-tests and drags everything itself. Mouse buttons are never looked at: a
    // right click does what a left click does. Shift or Ctrl makes a fader or knob drag fine.
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // The computer keyboard plays notes while the editor has the focus.
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType cause) override;

    // The PRESETS button's menu, dropping down below the button, with the panel sizes under it.
    void showPresetMenu();
    // What a choice from that menu does; the menu keeps the files as they were listed.
    void presetMenuChosen (const PresetBrowser::Menu& menu, int result);

    // Writes the pattern as "kr417_pattern.mid" in the temporary folder and hands it to the
    // system's file drag; a file that cannot be written is reported and not dragged.
    void exportPatternMidi();

    // The editor's parts, for the tests and the tools that look at it.
    const PanelParameters& panelParameters() const noexcept { return controls; }
    PresetCommands& presetCommands() noexcept { return presets; }
    LcdMessage& lcd() noexcept { return lcdMessage; }
    const LcdMessage& lcd() const noexcept { return lcdMessage; }
    PanelText& panelText() noexcept { return text; }
    const PanelGesture& gesture() const noexcept { return pointer; }
    const PanelKeyboard& keyboard() const noexcept { return keys; }
    const LfoLedBlink& lfoLed() const noexcept { return lfoBlink; }
    const SkinSet& currentSkin(); // decodes the model's pictures on first use

protected:
    // Starts the system's drag of one file; tests count the drags instead.
    virtual void startExternalFileDrag (const juce::File& file);
    // Asks for one area of the panel to be painted again; tests count the pixels instead.
    virtual void repaintPanelArea (const PixelRect& area);
    // For a tool that paints a state as given, without the gestures that lead to it.
    PanelGesture& gestureToShow() noexcept { return pointer; }
    PanelKeyboard& keyboardToShow() noexcept { return keys; }

private:
    // presses, in the order they are tried; each says whether it took the press
    bool pressSection (juce::Point<int> point);
    bool pressPolyBadge (juce::Point<int> point);
    bool pressFader (juce::Point<int> point, bool fine);
    bool pressKnob (juce::Point<int> point, bool fine);
    bool pressSwitch (juce::Point<int> point);
    bool pressButton (juce::Point<int> point);
    bool pressModelLegend (juce::Point<int> point);
    bool resetControl (juce::Point<int> point); // the second press of a double-click

    // drags; fine is Shift or Ctrl held
    void dragFader (int y, bool fine);
    void dragKnob (int y, bool fine);
    void dragSwitch (int y);
    void dragGrabMidi (const juce::MouseEvent& e);

    // What the panel shows now, read from the parameters, the processor and the mouse.
    PanelView describePanel() const;
    void applyScale();

    KR417Processor& processor;
    const PanelParameters controls;
    EditorArtwork artwork;
    PanelText text;
    LcdMessage lcdMessage;
    ViewPainter painter { artwork, text };
    StepView stepView { processor, lcdMessage, text, artwork }; // over the keyboard strip; also takes the undo keys
    PresetCommands presets;
    PanelDamage damage;
    PanelPace pace;
    PanelScale scale;
    PanelGesture pointer;
    PanelKeyboard keys;
    LfoLedBlink lfoBlink;
    int seenProgramChangeCount = 0;
    ControlReadout readout;
    FineControl fineControl;
    // last, so that no look comes to a panel half made or half gone
    DisplayTicks ticks { *this, PanelPace::tickMs, [this] { return lookForChanges(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KR417Editor)
};
