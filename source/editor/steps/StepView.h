#pragma once

#include "engine/ParameterHandles.h"
#include "sequencer/StepEdit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

class KR417Processor;
class EditorArtwork;
class LcdMessage;
struct PanelText;
struct PixelRect;

// The sixteen steps of the pattern the sequencer plays, over the keyboard strip: each step's
// gate, note, octave, accent and slide, the playing step lit, steps past the length dimmed.
// Clicks, drags and the wheel edit the steps; COPY and PASTE carry a pattern to another mode;
// UNDO and REDO (and Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y while the editor has the keyboard focus) walk
// the processor's edit history. It repaints only itself, and only the steps whose picture changed.
// Everything but the note texts is copied out of the skin's painted sheet.
class StepView : public juce::Component,
                 public juce::KeyListener
{
public:
    // The pictures come from the editor's artwork, in the current model's style; the note names
    // are drawn in the panel's LCD font, and every edit reports on the panel's LCD.
    StepView (KR417Processor& processorToEdit, LcdMessage& lcdToReport, PanelText& panelText, EditorArtwork& pictures);

    // Switches the strip between the keyboard and the steps.
    void showSteps (bool show);
    bool showsSteps() const noexcept { return model.shown; }

    // What a click or turn does, without the mouse; each reports on the LCD.
    void changeStep (int step, kr417::StepChange change);
    void copy();
    void paste();
    void undo();
    void redo();

    // Everything the view shows; it repaints when this changes.
    struct Cell
    {
        int gate = 0, note = -1, octave = 0;
        bool accent = false, slide = false;
        bool operator== (const Cell& other) const noexcept;
    };
    struct Model
    {
        std::array<Cell, 16> cells {};
        int playing = -1, length = 16, skin = 0;
        bool shown = false;
        bool operator== (const Model& other) const noexcept;
    };
    Model currentModel() const;
    // Reads the processor and repaints if anything shown changed (then returns true); the
    // editor's timer calls it.
    bool refresh();

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

private:
    bool applyChange (int step, kr417::StepChange change, bool newAction);
    void report (const juce::String& text);
    // Copies a rectangle of the panel out of one strip of the sheet.
    void copyFromSheet (juce::Graphics& g, const juce::Image& sheet, const PixelRect& band, const PixelRect& onPanel) const;
    void paintCell (juce::Graphics& g, const juce::Image& sheet, int step, const Cell& cell, int look);

    KR417Processor& processor;
    const ParameterHandles parameters; // looked up once: the view reads them at every look
    LcdMessage& lcd;
    PanelText& panelText;
    EditorArtwork& artwork;
    Model model; // as last painted
    std::optional<kr417::PatternCopy> copied;
    int copiedMode = 0;
    // a note drag: the step, the press row, the scale steps moved so far
    int dragStep = -1, dragStartY = 0, dragMoved = 0;
};
