#include "core/KR417Processor.h"

#include "core/HostValueAnnouncement.h"
#include "core/ParameterLayout.h"
#include "editor/KR417Editor.h"
#include "state/PresetLibrary.h"

#include <random>

namespace
{
// How soon a MIDI program change is loaded at the latest.
constexpr int pendingProgramPollMs = 40;

kr417::PatternBanks freshlyGeneratedPatterns()
{
    kr417::PatternBanks banks;
    banks.seed (std::random_device {}());
    banks.generatePatterns (0.25f);
    return banks;
}
} // namespace

KR417Processor::KR417Processor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMS", createParameterLayout()),
      patterns (freshlyGeneratedPatterns()),
      params (parameters),
      patternExchange (patterns)
{
    for (auto& slot : voiceNotes)
        slot.store (-1);
    noiseRandom.setSeedRandomly();
    keyboardState.addListener (this);
    addListener (&history);
    PresetLibrary::installFactoryPresets (PresetLibrary::presetFolder());
    PresetLibrary::loadDefaultPreset (*this);
}

KR417Processor::~KR417Processor()
{
    stopTimer();
    removeListener (&history);
    keyboardState.removeListener (this);
}

const juce::String KR417Processor::getName() const { return "KR-417 Squelchforge"; }

void KR417Processor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    effects.prepare (newSampleRate);
    for (auto& blocker : outputDcBlockers)
        blocker.prepare (newSampleRate);
    for (int v = 0; v < numVoices; ++v)
    {
        // The reset forgets the voice's note, so no note-off could release it later: a voice
        // still sounding fades out through its release instead of droning on.
        if (voices[static_cast<size_t> (v)].isSounding())
            releaseVoice (v);
        voices[static_cast<size_t> (v)].resetForPlayback();
    }
    currentStep = -1;
    transportTracker.reset();
    stepSwing.reset();
    sequencerMidi.prepare();

    // The LV2 wrapper prepares the processor once, as soon as it listens for parameter changes.
    if (wrapperType == wrapperType_LV2)
        announceParameterValues (*this);

    // A MIDI program change comes only with the blocks: between here and releaseResources the
    // message thread looks for one, and a processor with no audio running wakes nobody up.
    startTimer (pendingProgramPollMs);
}

void KR417Processor::releaseResources()
{
    stopTimer();
    triggerAsyncUpdate(); // loads what the last blocks brought
}

double KR417Processor::getTailLengthSeconds() const { return 0.5; }
bool KR417Processor::acceptsMidi() const { return true; }
bool KR417Processor::producesMidi() const { return true; } // the sequencer's notes

juce::AudioProcessorEditor* KR417Processor::createEditor()
{
    return new KR417Editor (*this);
}

bool KR417Processor::hasEditor() const { return true; }

int KR417Processor::getNumPrograms() { return 128; }
int KR417Processor::getCurrentProgram() { return currentProgram; }

void KR417Processor::setCurrentProgram (int index)
{
    if (index == currentProgram)
        return;
    pendingProgram.exchange (index);
    triggerAsyncUpdate();
}

void KR417Processor::changeProgramName (int, const juce::String&) {}

bool KR417Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KR417Processor();
}
