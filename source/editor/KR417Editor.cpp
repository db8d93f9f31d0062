#include "editor/KR417Editor.h"

#include "core/KR417Processor.h"
#include "editor/layout/PanelGeometry.h"
#include "state/PatternMidiExport.h"

namespace
{
// The line just below the PRESETS button, where its menu drops down from.
const juce::Rectangle<int> presetMenuTarget { 684, 78, 70, 1 };
} // namespace

KR417Editor::KR417Editor (KR417Processor& processorToShow)
    : juce::AudioProcessorEditor (processorToShow),
      processor (processorToShow),
      controls (processorToShow.parameterTree()),
      presets (processorToShow, processorToShow.editHistory(), *this, lcdMessage),
      keys (processorToShow.onScreenKeyboard()),
      readout (processorToShow.parameterTree()),
      fineControl (processorToShow.parameterTree())
{
    setSize (kr417::editorWidth, kr417::editorHeight);
    setOpaque (true); // every pixel is painted, so a repaint never paints the window behind it first
    addAndMakeVisible (stepView);
    addKeyListener (&stepView);
    setWantsKeyboardFocus (true); // for the undo keys and the computer keyboard's notes
    // Plug-in hosts hand over their factor through setScaleFactor; the standalone window has none.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            scale.setHostFactor (PanelScale::standaloneHostFactor (float (display->scale)));
    applyScale();
    // The pictures are decoded by the first paint, in the set the size it paints at needs: a
    // host that sets its factor after making the editor costs no decoding of the other set.
}

void KR417Editor::setScaleFactor (float hostFactor)
{
    scale.setHostFactor (hostFactor);
    applyScale();
}

void KR417Editor::setPanelSize (int percent)
{
    if (const auto saved = scale.choose (percent); saved.failed())
        lcdMessage.show ("PANEL SIZE NOT SAVED");
    applyScale();
    // JUCE 7.0.5's LV2 wrapper asks the host (ui:resize) for a new size only when the editor
    // reports a resize, which a new transform does not: a one-pixel change and back reports it.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_LV2)
    {
        setSize (kr417::editorWidth + 1, kr417::editorHeight);
        setSize (kr417::editorWidth, kr417::editorHeight);
    }
}

// The framework reports the transformed size to the VST3 and LV2 hosts and to the standalone
// window, each of which follows it.
void KR417Editor::applyScale()
{
    if (! juce::approximatelyEqual (scale.factor(), 1.0f) || isTransformed())
        juce::AudioProcessorEditor::setScaleFactor (scale.factor());
}

// A window that keeps a size of its own after the panel took the largest that fits is not asked
// again, so a window manager that insists meets no tug of war; the panel then shows at its
// top left, the rest of the window dark.
void KR417Editor::resized()
{
    if (getWidth() == kr417::editorWidth && getHeight() == kr417::editorHeight)
        return;
    const auto fitting = scale.largestFitting (float (getWidth()) * scale.factor(), float (getHeight()) * scale.factor());
    if (fitting == scale.shownSize())
        return;
    scale.show (fitting);
    applyScale();
    setSize (kr417::editorWidth, kr417::editorHeight);
}

void KR417Editor::repaintPanelArea (const PixelRect& area) { repaint (area.x, area.y, area.width, area.height); }

KR417Editor::~KR417Editor() { removeKeyListener (&stepView); }

void KR417Editor::paint (juce::Graphics& g) { painter.paint (g, describePanel(), getLocalBounds()); }

const SkinSet& KR417Editor::currentSkin() { return artwork.skinFor (controls.currentModel()); }

int KR417Editor::lookForChanges()
{
    // A message shown since the last tick (a loaded preset's name) is not covered by the model's.
    const bool freshMessage = lcdMessage.isFresh();
    if (const auto model = readout.modelChange(); model && ! freshMessage)
        lcdMessage.show (*model);
    if (const auto rested = readout.restedReadout())
        lcdMessage.show (*rested);
    lcdMessage.tick();

    // A program change made after a host's restore (or with it, before this editor opened)
    // names the sound last.
    auto& browser = presets.browser();
    browser.followHostStates (processor.hostStates().restores());

    if (const auto programChange = processor.feed().lastProgramChange(); programChange.count != seenProgramChangeCount)
    {
        seenProgramChangeCount = programChange.count;
        browser.presetName = programChange.name;
        lcdMessage.show ("PC  " + browser.presetName.toUpperCase());
    }

    const float lfoRate = controls.getParameterValue ("lfo_rate");
    lfoBlink.advance (lfoRate, pace.elapsedTicks());

    bool changed = lcdMessage.isShown() || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    damage.check (describePanel(),
                  [this, &changed] (const PixelRect& area)
                  {
                      repaintPanelArea (area);
                      const auto& led = kr417::lfoLed;
                      changed = changed || area.x != led.x || area.y != led.y || area.width != led.width || area.height != led.height;
                  });
    changed = stepView.refresh() || changed;
    const bool lfoLedShown = ! controls.sectionsAvailable() || controls.isOn ("sec_lfo");
    return pace.next (changed, lfoLedShown ? lfoBlink.ticksToChange (lfoRate) : 0) * PanelPace::tickMs;
}

void KR417Editor::showPresetMenu()
{
    auto menu = std::make_shared<PresetBrowser::Menu> (presets.browser().buildMenu());
    menu->popup.addSeparator();
    menu->popup.addSubMenu ("Panel size", PanelSizeSetting::menu (panelSize()));
    menu->popup.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (presetMenuTarget)),
                               [safeThis = juce::Component::SafePointer<KR417Editor> (this), menu] (int result)
                               {
                                   if (safeThis != nullptr)
                                       safeThis->presetMenuChosen (*menu, result);
                               });
}

void KR417Editor::presetMenuChosen (const PresetBrowser::Menu& menu, int result)
{
    if (const int size = PanelSizeSetting::sizeForMenuResult (result))
        setPanelSize (size);
    else
        presets.menuChosen (menu, result);
}

// The computer keyboard's notes; the step view, a key listener, takes the undo keys first.
bool KR417Editor::keyPressed (const juce::KeyPress& key) { return keys.keyPressed (key); }

bool KR417Editor::keyStateChanged (bool) { return keys.keysChanged (juce::ModifierKeys::currentModifiers); }

void KR417Editor::focusLost (FocusChangeType) { keys.releaseTypedNotes(); }

void KR417Editor::exportPatternMidi()
{
    const auto file = kr417::patternMidiDragFile();
    if (kr417::writePatternMidiDragFile (processor.currentPatternNotes(), file).failed())
    {
        lcdMessage.show ("MIDI EXPORT FAILED"); // and no drag of whatever else is at that name
        return;
    }
    startExternalFileDrag (file);
    lcdMessage.show ("DRAG MIDI OUT");
}

void KR417Editor::startExternalFileDrag (const juce::File& file)
{
    performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this);
}
