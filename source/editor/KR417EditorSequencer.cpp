/*
 * Paints the sequencer LCD and hands the current pattern out as a MIDI file drag. paintReadouts
 * draws the mode face picture, then the readout texts from the PanelView. exportPatternMidi writes
 * the pattern to a file first, and starts the drag only if that write succeeded.
 */
#include "editor/KR417Editor.h"

#include "core/KR417Processor.h"
#include "editor/layout/PanelGeometry.h"
#include "editor/refresh/SequencerReadouts.h"
#include "sequencer/PatternMidiExport.h"

// The mode's text face and the seven value cells of the sequencer LCD.
void KR417Editor::paintReadouts (juce::Graphics& g, const PanelView& view, int density)
{
    const auto& face = kr417::modeFace;
    // Faces run 1..16 down the strip. For example, modeFace 3 reads rows starting at 2 ×
    // faceHeight.
    drawImageRegion (g, artwork.faceStrip (density), face.x, face.y, 0, kr417::faceHeight * (view.modeFace - 1),
                     face.width, face.height, 1.0f);

    for (std::size_t c = 0; c < kr417::readoutCells.size(); ++c)
    {
        const auto box = kr417::readoutBox (kr417::readoutCells[c]);
        // The font is fitted to each cell's own text, so a longer value can get a narrower face.
        drawPixelText (g, kr417::fittedReadoutFont (readoutFont, view.readouts[c]), float (kr417::readoutFontHeight),
                       view.readouts[c],
                       { box.x, box.y, box.width, box.height }, juce::Justification::centred, juce::Colours::white,
                       lcdShadowColour);
    }
}

void KR417Editor::exportPatternMidi()
{
    const auto file = kr417::patternMidiDragFile();
    if (kr417::writePatternMidiDragFile (processor.currentPatternNotes(), file).failed())
    {
        showLcdMessage ("MIDI EXPORT FAILED"); // and no drag of whatever else is at that name
        return;
    }
    startExternalFileDrag (file);
    showLcdMessage ("DRAG MIDI OUT");
}

void KR417Editor::startExternalFileDrag (const juce::File& file)
{
    // false means the drop target may copy the file but not move it. The file stays in place for
    // later drags.
    performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this);
}
