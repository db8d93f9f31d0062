#include "editor/KR417Editor.h"

#include "core/KR417Processor.h"
#include "editor/PanelGeometry.h"
#include "editor/SequencerReadouts.h"
#include "sequencer/PatternMidiExport.h"

// The mode's text face and the seven value cells of the sequencer LCD.
void KR417Editor::paintReadouts (juce::Graphics& g)
{
    const int mode = static_cast<int> (getParameterValue ("seq_mode")); // 1..16
    const auto& face = kr417::modeFace;
    drawImageRegion (g, artwork.faceStrip, face.x, face.y, 0, kr417::faceHeight * (mode - 1), face.width, face.height,
                     1.0f);

    for (const auto& cell : kr417::readoutCells)
    {
        const auto& knob = kr417::knobTable[static_cast<std::size_t> (cell.knob)];
        const auto box = kr417::readoutBox (cell);
        const auto text = kr417::readoutText (cell.format, getParameterValue (knob.parameterId));
        drawPixelText (g, kr417::fittedReadoutFont (readoutFont, text), float (kr417::readoutFontHeight), text,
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
    performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this);
}
