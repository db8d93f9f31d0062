/*
 * Shows the pattern's sixteen steps as pictures and edits them. currentModel builds a snapshot
 * from the sequencer parameters, the playing step and a freshly decoded pattern blob. refresh
 * compares that snapshot with the last painted one and repaints either the whole view or only the
 * cells that changed. Every edit goes through the processor's pattern edits or edit history by
 * name, then calls refresh and reports on the LCD. Mouse handlers turn positions into panel
 * coordinates, because every layout rectangle is in panel coordinates, and paint copies pieces of
 * the skin's step sheet before drawing the note texts.
 */
#include "editor/steps/StepView.h"

#include "core/KR417Processor.h"
#include "editor/layout/PanelModels.h"
#include "editor/layout/PanelNames.h"
#include "editor/layout/StepViewLayout.h"
#include "editor/refresh/LcdMessage.h"
#include "editor/skin/EmbeddedAssets.h"
#include "editor/skin/ImageRegion.h"
#include "editor/skin/PanelText.h"
#include "editor/skin/SkinSet.h"
#include "sequencer/ModeToBank.h"

namespace layout = kr417::stepview;

namespace
{
// Integer division in mouseDrag truncates toward zero: a 20-pixel upward drag gives 2 scale steps,
// and 7 pixels either way gives none.
constexpr int pixelsPerScaleStep = 8; // of a note drag
constexpr float dimmed = 0.35f;       // the text of steps at or past the length
// These multiply with each other: a resting step at or past the length draws its text at 0.35 ×
// 0.45 ≈ 0.16 opacity.
constexpr float resting = 0.45f;      // the text of a step that does not sound

// A rectangle of the panel, in the view's own coordinates.
juce::Rectangle<int> local (const PixelRect& r, juce::Point<int> origin)
{
    // Subtracts the view's panel position: a panel rectangle at x 500, seen from a view at x 480,
    // lands at x 20.
    return { r.x - origin.x, r.y - origin.y, r.width, r.height };
}

juce::String noteName (int note)
{
    // A negative note shows "--". Any other note picks its name by pitch class, so 62 and 74 both
    // use entry 2.
    return note < 0 ? juce::String ("--") : juce::String (kr417::keyNames[static_cast<std::size_t> (note % 12)]);
}

// Positive octaves get an explicit plus sign ("+1"). Zero reads "0", and negative octaves keep
// their own minus sign ("-1").
juce::String octaveText (int octave) { return octave > 0 ? "+" + juce::String (octave) : juce::String (octave); }
} // namespace

bool StepView::Cell::operator== (const Cell& other) const noexcept
{
    // refresh relies on this to find changes. A field added to Cell but left out here would never
    // cause a repaint.
    return gate == other.gate && note == other.note && octave == other.octave && accent == other.accent
        && slide == other.slide;
}

bool StepView::Model::operator== (const Model& other) const noexcept
{
    // Compares every field of the model, so a change in any of them counts for refresh.
    return cells == other.cells && playing == other.playing && length == other.length && skin == other.skin
        && shown == other.shown;
}

// processor is declared before parameters, so it is initialised first and its tree exists when the
// handles are built.
StepView::StepView (KR417Processor& processorToEdit, LcdMessage& lcdToReport, PanelText& text, EditorArtwork& pictures)
    : processor (processorToEdit), parameters (TreeParameters (processor.parameterTree())), lcd (lcdToReport), panelText (text), artwork (pictures)
{
    setOpaque (false);
    setBounds (layout::bounds.x, layout::bounds.y, layout::bounds.width, layout::bounds.height);
    // Starts from the real state so that the first refresh repaints only what has changed since.
    model = currentModel();
}

StepView::Model StepView::currentModel() const
{
    const auto settings = parameters.sequencer();
    const auto playing = processor.feed().playingStep();
    const int bank = kr417::bankForMode (settings.mode);
    // A key held on the keyboard takes over from the key parameter, so the notes follow what is
    // being played.
    const int key = playing.heldKey >= 0 ? playing.heldKey : settings.key;

    kr417::PatternBanks banks;
    const auto blob = processor.currentPatternBlob();
    // Each call decodes its own copy of the banks from the current blob and never touches the
    // processor's pattern.
    banks.loadFromBlob (blob.data(), blob.size());

    Model now;
    // shown belongs to the view, not the processor, so it is carried over from the last painted
    // model.
    now.shown = model.shown;
    now.playing = playing.step;
    now.length = settings.length;
    // The raw "model" value is truncated and then clamped to a valid skin index.
    now.skin = juce::jlimit (0, kr417::numPanelModels - 1, static_cast<int> (processor.parameterTree().getRawParameterValue ("model")->load()));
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

bool StepView::refresh()
{
    const auto now = currentModel();
    if (now == model)
        return false;
    // shown, length and skin affect every cell's look, so a change in any of them repaints the
    // whole view.
    const bool whole = now.shown != model.shown || now.length != model.length || now.skin != model.skin;
    // Copied before model is overwritten, because the per-step loop compares against the old cells
    // and the old playing step.
    const auto before = model;
    model = now;
    if (whole)
    {
        repaint();
        return true;
    }
    // Only the steps whose picture changed: a moving playing step repaints two cells.
    for (int s = 0; s < layout::numSteps; ++s)
    {
        const auto index = static_cast<std::size_t> (s);
        const bool wasPlaying = before.playing == s, isPlaying = now.playing == s;
        // A moving playing step from 3 to 4 counts twice: cell 3 loses its playing look and cell 4
        // gains it.
        if (! (before.cells[index] == now.cells[index]) || wasPlaying != isPlaying)
            repaint (local (layout::damage (s), getPosition()));
    }
    return true;
}

void StepView::showSteps (bool show)
{
    // currentModel copies shown from model, so refresh never sees this as a change. That is why
    // repaint follows explicitly.
    model.shown = show;
    refresh();
    repaint();
}

bool StepView::hitTest (int x, int y)
{
    // Layout rectangles are in panel coordinates. While the steps are hidden, clicks on the strip
    // fall through to whatever lies below.
    const int px = x + getX(), py = y + getY();
    return layout::switchButton.contains (px, py) || (model.shown && layout::strip.contains (px, py));
}

void StepView::report (const juce::String& text) { lcd.show (text); }

bool StepView::applyChange (int step, kr417::StepChange change, bool newAction)
{
    const auto settings = parameters.sequencer();
    const auto edit = [&] (kr417::PatternBanks& banks) { return kr417::editStep (banks, step, change, settings); };
    // The edit is named "STEP n" with a 1-based number. newAction decides whether it opens a new
    // history entry. If the edit fails, nothing is refreshed or reported.
    if (! processor.patternEdits().edit ("STEP " + juce::String (step + 1), edit, newAction))
        return false;

    // Refreshed first, so the report below reads the cell as it is after the edit.
    refresh();
    const auto& cell = model.cells[static_cast<std::size_t> (step)];
    auto text = "STEP " + juce::String (step + 1) + "  " + (cell.gate != 0 ? noteName (cell.note) : juce::String ("REST"));
    // The octave appears in the report only when the octave itself was changed.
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

void StepView::copy()
{
    const auto settings = parameters.sequencer();
    kr417::PatternBanks banks;
    const auto blob = processor.currentPatternBlob();
    banks.loadFromBlob (blob.data(), blob.size());
    // The pattern and its mode are stored together, so the report and any later paste know where
    // the copy came from.
    copied = kr417::copyPattern (banks, settings);
    copiedMode = settings.mode;
    report ("COPIED  MODE " + juce::String (copiedMode));
}

void StepView::paste()
{
    if (! copied)
    {
        report ("NOTHING COPIED");
        return;
    }
    const auto settings = parameters.sequencer();
    // The edit always returns true and its result is ignored. The copy is pasted into the bank of
    // the current mode, whatever mode it came from.
    processor.patternEdits().edit ("PASTE", [&] (kr417::PatternBanks& banks)
    {
        kr417::pastePattern (banks, kr417::bankForMode (settings.mode), *copied);
        return true;
    });
    refresh();
    report ("PASTED  MODE " + juce::String (settings.mode));
}

void StepView::undo()
{
    // An empty name means the history had nothing to undo.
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

bool StepView::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    // Only command-key combinations are handled. Other keys return false and so stay available to
    // other listeners.
    if (! mods.isCommandDown())
        return false;
    // Upper-cased so that 'z' and 'Z' both match.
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
    const auto p = e.getPosition() + getPosition();
    // Clears any drag left over, so a click outside the note row never drags.
    dragStep = -1;
    if (layout::switchButton.contains (p.x, p.y))
    {
        showSteps (! model.shown);
        return;
    }
    for (int b = 0; b < layout::numButtons; ++b)
        if (layout::button (b).contains (p.x, p.y))
        {
            // Any button index besides the first three means redo.
            switch (b)
            {
                case layout::copyButton: copy(); break;
                case layout::pasteButton: paste(); break;
                case layout::undoButton: undo(); break;
                default: redo(); break;
            }
            return;
        }
    for (int s = 0; s < layout::numSteps; ++s)
    {
        if (! layout::cell (s).contains (p.x, p.y))
            continue;
        // The row limits are checked in increasing order, so each branch covers the band from the
        // previous limit up to its own.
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
    if (dragStep < 0)
        return;
    // Upward motion is positive. If the press was at y 300 and the pointer is now at 283, wanted
    // is 17 / 8 = 2.
    const int wanted = (dragStartY - (e.getPosition().y + getY())) / pixelsPerScaleStep;
    while (dragMoved != wanted)
    {
        const bool up = wanted > dragMoved;
        // One drag is one entry in the history: the first step it moves records it.
        if (! applyChange (dragStep, up ? kr417::StepChange::noteUp : kr417::StepChange::noteDown, dragMoved == 0))
            break;
        dragMoved += up ? 1 : -1;
        // Crossing back to the start stops the loop at 0. The next drag event goes on from there,
        // and its first step opens a new history entry.
        if (dragMoved == 0)
            break;
    }
}

void StepView::mouseUp (const juce::MouseEvent&) { dragStep = -1; }

void StepView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto p = e.getPosition() + getPosition();
    // The wheel edits only while the steps are shown and the wheel has actually turned vertically.
    if (! model.shown || wheel.deltaY == 0.0f)
        return;
    const bool up = wheel.deltaY > 0.0f;
    for (int s = 0; s < layout::numSteps; ++s)
    {
        if (! layout::cell (s).contains (p.x, p.y))
            continue;
        const int y = p.y - layout::cellY;
        // In the octave row the wheel changes the octave. In every other row of the cell it
        // changes the note.
        if (y >= layout::octaveRowY && y < layout::accentRowY)
            changeStep (s, up ? kr417::StepChange::octaveUp : kr417::StepChange::octaveDown);
        else
            changeStep (s, up ? kr417::StepChange::noteUp : kr417::StepChange::noteDown);
        return;
    }
}

void StepView::copyFromSheet (juce::Graphics& g, const juce::Image& sheet, const PixelRect& band, const PixelRect& onPanel) const
{
    // Each sheet strip is laid out like the panel strip. With band.x 0, strip.x 100 and onPanel.x
    // 140, the source x is 40.
    kr417::drawImageRegion (g, sheet, onPanel.x - getX(), onPanel.y - getY(), band.x + onPanel.x - layout::strip.x,
                                  band.y + onPanel.y - layout::strip.y, onPanel.width, onPanel.height, 1.0f);
}

void StepView::paintCell (juce::Graphics& g, const juce::Image& sheet, int step, const Cell& cell, int look)
{
    const bool sounds = cell.gate != 0;
    copyFromSheet (g, sheet, layout::sheetStrip (look, false), layout::cell (step));
    const auto lit = layout::sheetStrip (look, true);
    // Lit parts are drawn only for sounding steps, so a resting step shows no accent or slide even
    // when they are set.
    if (sounds)
        copyFromSheet (g, sheet, lit, layout::inCell (step, layout::gateLed));
    if (sounds && cell.accent)
        copyFromSheet (g, sheet, lit, layout::inCell (step, layout::accentLamp));
    if (sounds && cell.slide)
        copyFromSheet (g, sheet, lit, layout::inCell (step, layout::slideTie));

    // the note and its octave, on the glass in the display's pixels
    const auto origin = getPosition();
    g.setOpacity ((look == layout::dimmedLook ? dimmed : 1.0f) * (sounds ? 1.0f : resting));
    panelText.cache.draw (g, panelText.lcdFont, layout::noteFontHeight, noteName (cell.note),
                                local (layout::inCell (step, layout::noteText), origin), juce::Justification::centred,
                                juce::Colours::white, PanelText::shadowColour, PixelTextCache::Grid::pixelFont);
    panelText.cache.draw (g, panelText.lcdFont, layout::octaveFontHeight, octaveText (cell.octave),
                                local (layout::inCell (step, layout::octaveText), origin), juce::Justification::centred,
                                juce::Colours::white, PanelText::shadowColour, PixelTextCache::Grid::pixelFont);
    // Reset so that later drawing with the same Graphics is not faded.
    g.setOpacity (1.0f);
}

void StepView::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The picture density follows the physical pixel scale, so each display gets sheets drawn at a
    // matching resolution.
    const int density = kr417::pictureDensityForScale (g.getInternalContext().getPhysicalPixelScaleFactor());

    // the switch, always there, from the panel's pictures: it names what a press shows
    const auto& skin = artwork.skinFor (model.skin, density);
    // The switch is drawn even while the steps are hidden, and its lit picture shows while they
    // are shown.
    const auto& face = model.shown ? skin.litImage : skin.baseImage;
    kr417::drawImageRegion (g, face, layout::switchButton.x - getX(), layout::switchButton.y - getY(),
                                  layout::switchButton.x, layout::switchButton.y, layout::switchButton.width,
                                  layout::switchButton.height, 1.0f);
    if (! model.shown)
        return;

    const auto& sheet = artwork.stepSheet (model.skin, density);
    // the strip with its buttons, then each cell in its look with its lit parts
    copyFromSheet (g, sheet, layout::sheetStrip (layout::plainLook, false), layout::strip);
    for (int s = 0; s < layout::numSteps; ++s)
    {
        // Playing wins over dimmed: with length 8, a playing step 10 still gets the playing look.
        const int look = s == model.playing ? layout::playingLook : s >= model.length ? layout::dimmedLook : layout::plainLook;
        paintCell (g, sheet, s, model.cells[static_cast<std::size_t> (s)], look);
    }
}
