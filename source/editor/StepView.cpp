/*
 * Shows the sixteen steps of the current mode's bank and edits them with the mouse, the wheel and
 * undo keys. currentModel builds a Model snapshot from the processor's parameters and pattern
 * blob, and refresh repaints only when that snapshot differs from the last one. Every edit decodes
 * the blob into PatternBanks, changes it, encodes it again, records the edit history and hands the
 * blob back to the processor, then reports the result on the editor's LCD. Only the shown flag
 * lives in the view itself; everything else is read back from the processor.
 */
#include "editor/StepView.h"

#include "core/KR417Processor.h"
#include "core/ParameterHandles.h"
#include "editor/KR417Editor.h"
#include "editor/PanelModels.h"
#include "editor/PanelNames.h"
#include "editor/StepViewLayout.h"
#include "sequencer/ModeToBank.h"

namespace layout = kr417::stepview;

namespace
{
constexpr int pixelsPerScaleStep = 8; // of a note drag
constexpr float dimmed = 0.35f;       // steps at or past the length

// The view's colours in each skin's style: MC-202, Bassboy, TB-303.
struct Palette
{
    juce::Colour strip, cell, cellLit, text, led, ledOff, mark, button;
};
// One entry per panel model, picked with Model::skin, which currentModel clamps into range.
const std::array<Palette, kr417::numPanelModels> palettes { {
    { juce::Colour (0xffc9ccd0), juce::Colour (0xff26303c), juce::Colour (0xff3d5f8a), juce::Colours::white,
      juce::Colour (0xff59b8ff), juce::Colour (0xff31404f), juce::Colour (0xff8ed0ff), juce::Colour (0xff2f5fa8) },
    { juce::Colour (0xff2a2a2c), juce::Colour (0xff161617), juce::Colour (0xff4a3322), juce::Colour (0xfff2f2f2),
      juce::Colour (0xffff8a2a), juce::Colour (0xff3a2a20), juce::Colour (0xffffb070), juce::Colour (0xff4a4a4e) },
    { juce::Colour (0xffa9adaf), juce::Colour (0xff2d3436), juce::Colour (0xff5a3432), juce::Colours::white,
      juce::Colour (0xffff3b2f), juce::Colour (0xff4a2d2c), juce::Colour (0xffff9c8a), juce::Colour (0xff5b6163) },
} };

// Layout tables are in panel coordinates; subtracting the component's position makes them local
// for painting. With the component at (60, 449), the strip {60, 449, 680, 74} becomes {0, 0, 680,
// 74}.
juce::Rectangle<int> area (const PixelRect& r, juce::Point<int> origin)
{
    return { r.x - origin.x, r.y - origin.y, r.width, r.height };
}

// A negative note prints as "--"; otherwise only the pitch class is named, because note % 12 drops
// the octave, which octaveText shows in its own row.
juce::String noteName (int note)
{
    return note < 0 ? juce::String ("--") : juce::String (kr417::keyNames[static_cast<std::size_t> (note % 12)]);
}

// Positive octaves get a plus sign, so 1 reads "+1", 0 reads "0" and -1 reads "-1".
juce::String octaveText (int octave) { return octave > 0 ? "+" + juce::String (octave) : juce::String (octave); }
} // namespace

bool StepView::Cell::operator== (const Cell& other) const noexcept
{
    return gate == other.gate && note == other.note && octave == other.octave && accent == other.accent
        && slide == other.slide;
}

// refresh relies on this to skip repaints. currentModel copies shown from the current model, so
// inside refresh only data read from the processor can make the two differ.
bool StepView::Model::operator== (const Model& other) const noexcept
{
    return cells == other.cells && playing == other.playing && length == other.length && skin == other.skin
        && shown == other.shown;
}

StepView::StepView (KR417Processor& processorToEdit, KR417Editor& editorToReport)
    : processor (processorToEdit), editor (editorToReport)
{
    // Not opaque: with the steps hidden only the switch is painted, and the panel behind it must
    // show through.
    setOpaque (false);
    setBounds (layout::bounds.x, layout::bounds.y, layout::bounds.width, layout::bounds.height);
    // Taken once here so that the first refresh has something to compare with; shown keeps the
    // Model's default value.
    model = currentModel();
}

// Rebuilds the whole picture on each call: the pattern blob is decoded into a fresh PatternBanks,
// and every step is read from the bank of the current mode.
StepView::Model StepView::currentModel() const
{
    const ParameterHandles parameters (processor.parameters);
    const auto settings = parameters.sequencer();
    const auto playing = processor.playingStep();
    const int bank = kr417::bankForMode (settings.mode);
    // While a key is held the steps are shown transposed to that key; otherwise the sequencer's
    // key setting is used.
    const int key = playing.heldKey >= 0 ? playing.heldKey : settings.key;

    kr417::PatternBanks banks;
    const auto blob = processor.currentPatternBlob();
    banks.loadFromBlob (blob.data(), blob.size());

    Model now;
    // shown is view state that the processor does not keep, so it is carried over from the last
    // model.
    now.shown = model.shown;
    now.playing = playing.step;
    now.length = settings.length;
    // The raw model parameter is truncated and clamped to 0..numPanelModels - 1, because it
    // indexes the palettes.
    now.skin = juce::jlimit (0, kr417::numPanelModels - 1, static_cast<int> (processor.parameters.getRawParameterValue ("model")->load()));
    for (int s = 0; s < layout::numSteps; ++s)
    {
        const auto rhythm = banks.stepRhythm (bank, s, settings.notes, settings.accent, settings.slide);
        auto& cell = now.cells[static_cast<std::size_t> (s)];
        cell.gate = rhythm.gate;
        cell.accent = rhythm.accent;
        cell.slide = rhythm.slide;
        cell.note = banks.stepNoteNumber (bank, s, key, settings.minor);
        cell.octave = banks.octaves[kr417::PatternBanks::index (bank, s)];
    }
    return now;
}

// Returns whether anything changed, and repaints only then.
bool StepView::refresh()
{
    const auto now = currentModel();
    if (now == model)
        return false;
    model = now;
    repaint();
    return true;
}

// shown is set before refresh runs, so refresh sees no difference in shown itself; the explicit
// repaint is what redraws the switch label and the strip, while refresh still picks up any other
// change.
void StepView::showSteps (bool show)
{
    model.shown = show;
    refresh();
    repaint();
}

bool StepView::hitTest (int x, int y)
{
    // The local point goes back to panel coordinates. With the steps hidden only the switch
    // answers, so clicks over the rest of the strip reach whatever lies underneath.
    const int px = x + getX(), py = y + getY();
    return layout::switchButton.contains (px, py) || (model.shown && layout::strip.contains (px, py));
}

void StepView::report (const juce::String& text) { editor.showLcdMessage (text); }

// Applies one step edit and reports it; newAction says whether the edit opens a new history entry.
// The sound is captured before the edit, so the entry restores the state from before it. When
// editStep refuses the change, the method returns false and nothing is recorded or written.
bool StepView::applyChange (int step, kr417::StepChange change, bool newAction)
{
    const ParameterHandles parameters (processor.parameters);
    const auto settings = parameters.sequencer();
    auto& history = processor.editHistory();
    const auto before = history.captureSound();

    kr417::PatternBanks banks;
    auto blob = processor.currentPatternBlob();
    banks.loadFromBlob (blob.data(), blob.size());
    if (! kr417::editStep (banks, step, change, settings))
        return false;
    banks.saveToBlob (blob);
    // Recorded before the processor takes the new patterns, using the state captured above.
    if (newAction)
        history.recordState (before, "STEP " + juce::String (step + 1));
    processor.replacePatterns (blob);
    processor.markProjectChanged();

    // Refreshed first, so the cell read below holds the edited values.
    refresh();
    const auto& cell = model.cells[static_cast<std::size_t> (step)];
    // Example: step 3 gated on D with accent reads "STEP 3  D  ACC", and an octave change adds "
    // OCT +1"; a rest without accent or slide reads "STEP 3  REST".
    auto text = "STEP " + juce::String (step + 1) + "  " + (cell.gate != 0 ? noteName (cell.note) : juce::String ("REST"));
    if (change == kr417::StepChange::octaveUp || change == kr417::StepChange::octaveDown)
        text << "  OCT " << octaveText (cell.octave);
    if (cell.accent)
        text << "  ACC";
    if (cell.slide)
        text << "  SLIDE";
    report (text);
    return true;
}

void StepView::changeStep (int step, kr417::StepChange change) { applyChange (step, change, true); }

// Copies the pattern for the current settings into copied, and keeps the mode only for the
// message; nothing goes into the history.
void StepView::copy()
{
    const ParameterHandles parameters (processor.parameters);
    const auto settings = parameters.sequencer();
    kr417::PatternBanks banks;
    const auto blob = processor.currentPatternBlob();
    banks.loadFromBlob (blob.data(), blob.size());
    copied = kr417::copyPattern (banks, settings);
    copiedMode = settings.mode;
    report ("COPIED  MODE " + juce::String (copiedMode));
}

void StepView::paste()
{
    // copied stays empty until the first copy, so before then paste only reports and changes
    // nothing.
    if (! copied)
    {
        report ("NOTHING COPIED");
        return;
    }
    const ParameterHandles parameters (processor.parameters);
    const auto settings = parameters.sequencer();
    // The history entry is recorded before the blob changes, so undo brings back the pattern from
    // before the paste. The copy always goes into the current mode's bank, whichever mode it came
    // from.
    processor.editHistory().recordBeforeAction ("PASTE");
    kr417::PatternBanks banks;
    auto blob = processor.currentPatternBlob();
    banks.loadFromBlob (blob.data(), blob.size());
    kr417::pastePattern (banks, kr417::bankForMode (settings.mode), *copied);
    banks.saveToBlob (blob);
    processor.replacePatterns (blob);
    processor.markProjectChanged();
    refresh();
    report ("PASTED  MODE " + juce::String (settings.mode));
}

void StepView::undo()
{
    // An empty name means there was nothing to undo. refresh follows because the restored state
    // may change what the steps show.
    const auto name = processor.editHistory().undo();
    report (name.isEmpty() ? juce::String ("NOTHING TO UNDO") : "UNDO  " + name);
    refresh();
}

void StepView::redo()
{
    const auto name = processor.editHistory().redo();
    report (name.isEmpty() ? juce::String ("NOTHING TO REDO") : "REDO  " + name);
    refresh();
}

// Only Command combinations are taken: Command+Z undoes, and Command+Shift+Z or Command+Y redoes.
// The key code is upper-cased so that 'z' and 'Z' match; any other key returns false and goes on
// to other listeners.
bool StepView::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown())
        return false;
    const auto code = juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (key.getKeyCode()));
    if (code == 'Z' && ! mods.isShiftDown())
        undo();
    else if ((code == 'Z' && mods.isShiftDown()) || code == 'Y')
        redo();
    else
        return false;
    return true;
}

void StepView::mouseDown (const juce::MouseEvent& e)
{
    // Panel coordinates, to test against the layout tables. The switch is tested first, then the
    // four buttons, then the cells, and the first hit wins.
    const auto p = e.getPosition() + getPosition();
    dragStep = -1;
    if (layout::switchButton.contains (p.x, p.y))
    {
        showSteps (! model.shown);
        return;
    }
    for (int b = 0; b < layout::numButtons; ++b)
        if (layout::button (b).contains (p.x, p.y))
        {
            switch (b)
            {
                case layout::copyButton: copy(); break;
                case layout::pasteButton: paste(); break;
                case layout::undoButton: undo(); break;
                // default is redoButton, the only one left after copy, paste and undo.
                default: redo(); break;
            }
            return;
        }
    for (int s = 0; s < layout::numSteps; ++s)
    {
        if (! layout::cell (s).contains (p.x, p.y))
            continue;
        // y is measured from the cell's top, and the rows are tested in order, so each range runs
        // up to the start of the next row: 0 to 13 gate, 14 to 32 note, 33 to 46 octave, 47 to 57
        // accent, 58 and below slide. In the octave row, an x offset below 18 steps down and
        // anything else steps up.
        const int y = p.y - layout::cellY;
        if (y < layout::noteRowY)
            changeStep (s, kr417::StepChange::gate);
        else if (y < layout::octaveRowY)
        {
            dragStep = s; // the note moves as the pointer is dragged
            dragStartY = p.y;
            dragMoved = 0;
        }
        else if (y < layout::accentRowY)
            changeStep (s, p.x - layout::cell (s).x < layout::cellWidth / 2 ? kr417::StepChange::octaveDown
                                                                               : kr417::StepChange::octaveUp);
        else if (y < layout::slideRowY)
            changeStep (s, kr417::StepChange::accent);
        else
            changeStep (s, kr417::StepChange::slide);
        return;
    }
}

void StepView::mouseDrag (const juce::MouseEvent& e)
{
    // Only a press on a note row starts a drag; every other press leaves dragStep at -1.
    if (dragStep < 0)
        return;
    // The whole scale steps wanted since the press: the pixels moved up divided by eight,
    // truncated toward zero. A pointer 21 pixels above the press wants 2; one 7 pixels below it
    // wants 0.
    const int wanted = (dragStartY - (e.getPosition().y + getY())) / pixelsPerScaleStep;
    // Brings dragMoved up to wanted one note at a time. A refused change stops the loop so it
    // cannot spin. Reaching zero also stops it for this event, and the next step away from the
    // start opens a new history entry, since dragMoved is zero again.
    while (dragMoved != wanted)
    {
        const bool up = wanted > dragMoved;
        // One drag is one entry in the history: the first step it moves records it.
        if (! applyChange (dragStep, up ? kr417::StepChange::noteUp : kr417::StepChange::noteDown, dragMoved == 0))
            break;
        dragMoved += up ? 1 : -1;
        if (dragMoved == 0)
            break;
    }
}

// Ends the note drag; mouseDown resets it too.
void StepView::mouseUp (const juce::MouseEvent&) { dragStep = -1; }

void StepView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto p = e.getPosition() + getPosition();
    // Ignored while the steps are hidden or when the vertical delta is zero; only the sign of
    // deltaY matters, and each event makes one change.
    if (! model.shown || wheel.deltaY == 0.0f)
        return;
    const bool up = wheel.deltaY > 0.0f;
    for (int s = 0; s < layout::numSteps; ++s)
    {
        if (! layout::cell (s).contains (p.x, p.y))
            continue;
        const int y = p.y - layout::cellY;
        // The octave row moves the octave; every other row, including gate, accent and slide,
        // moves the note.
        if (y >= layout::octaveRowY && y < layout::accentRowY)
            changeStep (s, up ? kr417::StepChange::octaveUp : kr417::StepChange::octaveDown);
        else
            changeStep (s, up ? kr417::StepChange::noteUp : kr417::StepChange::noteDown);
        return;
    }
}

// Paints one cell in the current skin's palette. Steps at or past the length are drawn at 35%
// alpha, and the playing step uses the lit cell colour.
void StepView::paintCell (juce::Graphics& g, int step, const Cell& cell, bool playing, bool beyondLength)
{
    const auto& colours = palettes[static_cast<std::size_t> (model.skin)];
    const auto origin = getPosition();
    const float alpha = beyondLength ? dimmed : 1.0f;
    const bool sounds = cell.gate != 0;

    g.setColour ((playing ? colours.cellLit : colours.cell).withMultipliedAlpha (alpha));
    g.fillRect (area (layout::cell (step), origin));

    // the gate LED and the step number
    const auto ledRow = area (layout::row (step, layout::ledRowY, layout::ledRowHeight), origin);
    g.setColour ((sounds ? colours.led : colours.ledOff).withMultipliedAlpha (alpha));
    g.fillRect (ledRow.getX() + 3, ledRow.getY() + 4, 7, 6);
    editor.drawPixelText (g, editor.lcdFont, 16.0f, juce::String (step + 1), ledRow.withTrimmedLeft (12),
                          juce::Justification::centred, colours.text.withMultipliedAlpha (alpha), juce::Colours::transparentBlack);

    // the note and its octave
    const auto textColour = colours.text.withMultipliedAlpha (sounds ? alpha : alpha * 0.45f);
    // A rest keeps its note and octave text, drawn at 45% of the cell's alpha.
    editor.drawPixelText (g, editor.lcdFont, 20.0f, noteName (cell.note),
                          area (layout::row (step, layout::noteRowY, layout::noteRowHeight), origin),
                          juce::Justification::centred, textColour, juce::Colours::transparentBlack);
    editor.drawPixelText (g, editor.lcdFont, 16.0f, octaveText (cell.octave),
                          area (layout::row (step, layout::octaveRowY, layout::octaveRowHeight), origin),
                          juce::Justification::centred, textColour, juce::Colours::transparentBlack);

    // accent: a lit block
    const auto accentRow = area (layout::row (step, layout::accentRowY, layout::accentRowHeight), origin).reduced (4, 1);
    // The accent block lights only on a sounding step, so a rest with accent set looks unaccented.
    g.setColour ((cell.accent && sounds ? colours.mark : colours.ledOff).withMultipliedAlpha (alpha));
    g.fillRect (accentRow);
    // slide: a tie reaching back to the step before, as on a bass machine's tie line
    const auto slideRow = area (layout::row (step, layout::slideRowY, layout::slideRowHeight), origin);
    g.setColour (colours.ledOff.withMultipliedAlpha (alpha));
    g.fillRect (slideRow.reduced (4, 3));
    if (cell.slide && sounds)
    {
        g.setColour (colours.mark.withMultipliedAlpha (alpha));
        // The tie starts in the middle of the previous cell: the 2-pixel gap plus half of a
        // 36-pixel cell puts it 20 pixels left of this row. Step 0 has no previous cell, so its
        // tie starts at its own edge.
        const int left = step > 0 ? slideRow.getX() - (layout::cellPitch - layout::cellWidth) - layout::cellWidth / 2
                                  : slideRow.getX();
        g.fillRect (left, slideRow.getCentreY() - 1, slideRow.getRight() - 4 - left, 3);
        // A short upright at the right end closes the tie on this step.
        g.fillRect (slideRow.getRight() - 6, slideRow.getY() + 1, 2, slideRow.getHeight() - 2);
    }
}

// The switch is always painted, and its label names what a click will show: KEYS while the steps
// are up. With the steps hidden, painting stops after the switch.
void StepView::paint (juce::Graphics& g)
{
    const auto& colours = palettes[static_cast<std::size_t> (model.skin)];
    const auto origin = getPosition();

    // the switch, always there
    const auto switchArea = area (layout::switchButton, origin);
    g.setColour (colours.button);
    g.fillRect (switchArea);
    editor.drawPixelText (g, editor.lcdFont, 16.0f, model.shown ? "KEYS" : "STEPS", switchArea,
                          juce::Justification::centred, juce::Colours::white, juce::Colours::transparentBlack);
    if (! model.shown)
        return;

    g.setColour (colours.strip);
    g.fillRect (area (layout::strip, origin));
    // The playing index and the length decide which cells are lit and which are dimmed; a playing
    // value outside 0..15 lights none.
    for (int s = 0; s < layout::numSteps; ++s)
        paintCell (g, s, model.cells[static_cast<std::size_t> (s)], s == model.playing, s >= model.length);
    for (int b = 0; b < layout::numButtons; ++b)
    {
        const auto buttonArea = area (layout::button (b), origin);
        g.setColour (colours.button);
        g.fillRect (buttonArea);
        editor.drawPixelText (g, editor.lcdFont, 16.0f, layout::buttonLabels[b], buttonArea, juce::Justification::centred,
                              juce::Colours::white, juce::Colours::transparentBlack);
    }
}
