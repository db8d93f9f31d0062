#pragma once

#include "editor/refresh/PanelDamage.h"
#include "editor/refresh/PanelPace.h"
#include "editor/layout/PanelScale.h"
#include "editor/refresh/PanelView.h"
#include "editor/input/ComputerKeyboard.h"
#include "editor/refresh/DisplayTicks.h"
#include "editor/input/ControlReadout.h"
#include "editor/input/FineControl.h"
#include "editor/refresh/LfoLedBlink.h"
#include "editor/layout/PixelRect.h"
#include "editor/skin/PixelText.h"
#include "editor/skin/SkinSet.h"
#include "editor/steps/StepView.h"
#include "state/PresetBrowser.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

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
    static constexpr int lcdMessageLifetime = 27; // ticks, about 0.9 s
    inline static const juce::Colour lcdShadowColour { 0xff606e6e };
    inline static const juce::Colour hoverColour { 0x1fffffff }; // white at alpha 31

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

    // The PRESETS button's menu, dropping down below the button.
    void showPresetMenu();
    // What a choice from that menu does; the menu keeps the files as they were listed.
    void presetMenuChosen (const PresetBrowser::Menu& menu, int result);
    void stepPreset (int direction);
    void loadPresetFile (const juce::File& file);
    void savePresetAs();

    // Writes the pattern as "kr417_pattern.mid" in the temporary folder and hands it to the
    // system's file drag; a file that cannot be written is reported and not dragged.
    void exportPatternMidi();

    // Shared operations; a parameter id the tree lacks reads as 0 and ignores writes.
    float getParameterValue (const juce::String& parameterId) const;
    void setParameterValue (const juce::String& parameterId, float value);
    void showLcdMessage (const juce::String& text);
    int currentModel() const;
    bool sectionsAvailable() const;
    bool isSectionOff (int section) const;
    bool isFaderActive (int fader) const;
    juce::String faderParameterId (int fader) const;
    juce::String faderLabel (int fader) const;

    // Copies a source rectangle at 1:1; an invalid image or a rectangle outside the clip draws nothing.
    static void drawImageRegion (juce::Graphics& g, const juce::Image& image, int destX, int destY, int sourceX,
                                 int sourceY, int width, int height, float opacity);
    // The same rectangle of the image onto the window.
    static void drawImageRegion (juce::Graphics& g, const juce::Image& image, const PixelRect& area);
    void drawPixelText (juce::Graphics& g, const juce::Font& font, float fontHeight, const juce::String& text,
                        juce::Rectangle<int> box, juce::Justification justification, juce::Colour textColour,
                        juce::Colour shadowColour);

    const SkinSet& currentSkin(); // decodes the model's pictures on first use

    int hoveredFader = -1;
    int hoveredSwitch = -1;
    int draggedFader = -1;
    int draggedKnob = -1;
    int draggedSwitch = -1;
    int knobDragStartFrame = 0;
    int knobDragStartY = 0;
    int pressedButton = -1;
    int pressedKey = -1;
    bool pressedKeyIsBlack = false;
    juce::String lcdMessage;
    int lcdMessageTicks = 0;
    LfoLedBlink lfoLed;
    bool midiDragArmed = false;
    int seenProgramChangeCount = 0;
    std::unique_ptr<juce::FileChooser> presetChooser;
    PresetBrowser presets;
    juce::String& presetName = presets.presetName; // one name, shared with the preset commands
    PixelTextCache textImageCache;

    const juce::Font lcdFont;     // height 20, the main LCD line
    const juce::Font readoutFont; // height 16, the sequencer read-outs

protected:
    // Starts the system's drag of one file; tests count the drags instead.
    virtual void startExternalFileDrag (const juce::File& file);
    // Asks for one area of the panel to be painted again; tests count the pixels instead.
    virtual void repaintPanelArea (const PixelRect& area);

private:
    // presses, in the order they are tried; each says whether it took the press
    bool pressSection (juce::Point<int> point);
    bool pressPolyBadge (juce::Point<int> point);
    bool pressFader (juce::Point<int> point, bool fine);
    bool pressKnob (juce::Point<int> point, bool fine);
    bool pressSwitch (juce::Point<int> point);
    bool pressButton (juce::Point<int> point);
    bool pressKeyboard (juce::Point<int> point);
    bool pressModelLegend (juce::Point<int> point);
    bool resetControl (juce::Point<int> point); // the second press of a double-click

    // drags; fine is Shift or Ctrl held
    void dragFader (int y, bool fine);
    void dragKnob (int y, bool fine);
    void dragSwitch (int y);
    void dragGrabMidi (const juce::MouseEvent& e);
    void slideKeyboard (juce::Point<int> point); // legato from key to key

    void confirmPresetOverwrite (const juce::File& chosen);
    void savePresetTo (const juce::File& chosen);
    void releaseKeyboard();
    juce::RangedAudioParameter* parameter (const juce::String& parameterId) const;

    // paint steps, from what the panel shows
    PanelView describePanel() const;
    void paintSections (juce::Graphics& g, const SkinSet& skin, const PanelView& view);
    void paintFaders (juce::Graphics& g, const SkinSet& skin, const PanelView& view);
    void paintKnobs (juce::Graphics& g, const SkinSet& skin, const PanelView& view);
    void paintSwitches (juce::Graphics& g, const SkinSet& skin, const PanelView& view);
    void paintLeds (juce::Graphics& g, const SkinSet& skin, const PanelView& view);
    void paintKeys (juce::Graphics& g, const SkinSet& skin, const PanelView& view);
    void paintPolyBadge (juce::Graphics& g, const PanelView& view, int density);
    void paintReadouts (juce::Graphics& g, const PanelView& view, int density);
    void applyScale();
    bool isOn (const char* parameterId) const { return getParameterValue (parameterId) > 0.5f; }

    KR417Processor& processor;
    EditorArtwork artwork;
    StepView stepView { processor, *this, artwork }; // over the keyboard strip; also takes the undo keys
    PanelDamage damage;
    PanelPace pace;
    PanelScale scale;
    // The gesture a fader press opened, closed on the same parameter even if the model changed.
    juce::RangedAudioParameter* faderGestureParameter = nullptr;
    ControlReadout readout;
    FineControl fineControl;
    ComputerKeyboard computerKeyboard;
    // last, so that no look comes to a panel half made or half gone
    DisplayTicks ticks { *this, PanelPace::tickMs, [this] { return lookForChanges(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KR417Editor)
};
