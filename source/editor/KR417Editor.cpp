#include "editor/KR417Editor.h"

#include "core/KR417Processor.h"
#include "editor/layout/ControlTables.h"
#include "editor/skin/EmbeddedAssets.h"
#include "editor/layout/PanelGeometry.h"
#include "editor/layout/PanelModels.h"

namespace
{
juce::Font fontOn (const juce::Typeface::Ptr& typeface, float height)
{
    return typeface != nullptr ? juce::Font (typeface).withHeight (height) : juce::Font (height);
}

// At height 20 a DotGothic16 design pixel is smaller than a display pixel, so neighbouring
// letters would touch after the pixel snapping; a little extra spacing keeps them apart.
constexpr float lcdLetterSpacing = 0.12f;
} // namespace

KR417Editor::KR417Editor (KR417Processor& processorToShow)
    : juce::AudioProcessorEditor (processorToShow),
      presets (processorToShow),
      lcdFont (fontOn (kr417::embeddedTypeface (kr417::lcdFontFile), float (kr417::mainLcdFontHeight))
                   .withExtraKerningFactor (lcdLetterSpacing)),
      readoutFont (fontOn (kr417::embeddedTypeface (kr417::readoutFontFile), float (kr417::readoutFontHeight))),
      processor (processorToShow),
      readout (processorToShow.parameters),
      fineControl (processorToShow.parameters),
      computerKeyboard (processorToShow.keyboardState)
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
        showLcdMessage ("PANEL SIZE NOT SAVED");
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

float KR417Editor::getParameterValue (const juce::String& parameterId) const
{
    if (const auto* value = processor.parameters.getRawParameterValue (parameterId))
        return value->load();
    return 0.0f;
}

juce::RangedAudioParameter* KR417Editor::parameter (const juce::String& parameterId) const
{
    return processor.parameters.getParameter (parameterId);
}

void KR417Editor::setParameterValue (const juce::String& parameterId, float value)
{
    auto* target = parameter (parameterId);
    if (target == nullptr)
        return;
    const auto& range = target->getNormalisableRange();
    target->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
}

void KR417Editor::showLcdMessage (const juce::String& text)
{
    lcdMessage = text;
    lcdMessageTicks = lcdMessageLifetime;
}

int KR417Editor::currentModel() const
{
    return juce::jlimit (0, kr417::numPanelModels - 1, static_cast<int> (getParameterValue ("model")));
}

bool KR417Editor::sectionsAvailable() const { return getParameterValue ("model") > 0.5f; }

bool KR417Editor::isSectionOff (int section) const
{
    if (section < 0 || ! sectionsAvailable())
        return false;
    const auto& id = kr417::sectionTable[static_cast<std::size_t> (section)].parameterId;
    return processor.parameters.getRawParameterValue (id) == nullptr || getParameterValue (id) < 0.5f;
}

bool KR417Editor::isFaderActive (int fader) const
{
    const auto index = static_cast<std::size_t> (fader);
    if (kr417::faderUsesBassboyParameter (currentModel(), index))
        return true;
    return ! isSectionOff (kr417::faderTable[index].gate);
}

juce::String KR417Editor::faderParameterId (int fader) const
{
    const auto index = static_cast<std::size_t> (fader);
    if (kr417::faderUsesBassboyParameter (currentModel(), index))
        return kr417::faderTable[index].bassboyParameterId;
    return kr417::faderTable[index].parameterId;
}

juce::String KR417Editor::faderLabel (int fader) const
{
    const auto index = static_cast<std::size_t> (fader);
    if (kr417::faderUsesBassboyParameter (currentModel(), index))
        return kr417::faderTable[index].bassboyLabel;
    return kr417::faderTable[index].label;
}

const SkinSet& KR417Editor::currentSkin() { return artwork.skinFor (currentModel()); }

int KR417Editor::lookForChanges()
{
    // A message shown since the last tick (a loaded preset's name) is not covered by the model's.
    const bool freshMessage = lcdMessageTicks == lcdMessageLifetime;
    if (const auto model = readout.modelChange(); model && ! freshMessage)
        showLcdMessage (*model);
    if (const auto rested = readout.restedReadout())
        showLcdMessage (*rested);
    if (lcdMessageTicks > 0)
        --lcdMessageTicks;

    // A program change made after a host's restore (or with it, before this editor opened)
    // names the sound last.
    presets.followHostStates (processor.hostStates().restores());

    if (processor.programChangeCount != seenProgramChangeCount)
    {
        seenProgramChangeCount = processor.programChangeCount;
        presetName = processor.programChangeName;
        showLcdMessage ("PC  " + presetName.toUpperCase());
    }

    const float lfoRate = getParameterValue ("lfo_rate");
    lfoLed.advance (lfoRate, pace.elapsedTicks());

    bool changed = lcdMessageTicks > 0 || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    damage.check (describePanel(),
                  [this, &changed] (const PixelRect& area)
                  {
                      repaintPanelArea (area);
                      const auto& led = kr417::lfoLed;
                      changed = changed || area.x != led.x || area.y != led.y || area.width != led.width || area.height != led.height;
                  });
    changed = stepView.refresh() || changed;
    const bool lfoLedShown = ! sectionsAvailable() || isOn ("sec_lfo");
    return pace.next (changed, lfoLedShown ? lfoLed.ticksToChange (lfoRate) : 0) * PanelPace::tickMs;
}
