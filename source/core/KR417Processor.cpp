#include "core/KR417Processor.h"

#include "core/HostValueAnnouncement.h"
#include "core/ParameterLayout.h"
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
      engine (parameterSource, freshlyGeneratedPatterns())
{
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
    engine.prepare (newSampleRate);
    transportTracker.reset();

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

void KR417Processor::seedRandomness (std::uint32_t patternSeed, juce::int64 noiseSeed)
{
    engine.seedPatterns (patternSeed);
    engine.seedNoise (noiseSeed);
}
