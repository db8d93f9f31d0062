#pragma once

#include "dsp/Envelope.h"
#include "dsp/VoiceControls.h"

#include <array>
#include <cstdint>

// What a trigger needs besides the note: the plain values of "porta" and "mix_acc", the model
// number and the sample rate.
struct TriggerSettings
{
    double sampleRate;
    float porta;
    int model;
    float accentAmount;
};

// One voice: oscillators, source mixer, per-model filter, two envelopes and the VCA. A plain
// record, so the processor and the tests can read its state directly.
class SynthVoice
{
public:
    double oscPhase = 0.0;
    double oscIncrement = 0.0;
    double subPhase = 0.0;
    double subIncrement = 0.0;
    std::array<double, 4> ladderState {};
    double ladderG = 0.1;
    double ladderK = 0.0;
    std::array<double, 3> poleState {};
    std::array<double, 3> poleG { 0.1, 0.1, 0.1 };
    std::array<double, 2> poleRatio { 1.0, 1000000.0 }; // second and third pole over the first
    std::array<double, 2> peakState {};
    double shelfState = 0.0;
    double peakG = 0.1;
    double peakR = 0.11; // damping of the peak stage, 1 / (2Q)
    double peakGain = 1.0;
    double shelfGain = 1.0;
    double shelfG = 0.05;
    Envelope ampEnv;
    Envelope filterEnv;
    double frequency = 65.41;
    double targetFrequency = 65.41;
    double glideCoefficient = 1.0; // 1 = jump
    double vcaGain = 0.0;
    double accent = 0.0;
    double highpassState = 0.0;
    double steppedCutoff = 0.0; // 0 = nothing held
    int32_t stepCounter = 0;
    float accentTarget = 0.0f;
    int32_t note = -1;
    bool active = false; // a note is held
    int64_t age = 0;     // trigger count at the last trigger

    // Starts a note at the current sample; counts the trigger in triggerCounter.
    void trigger (int newNote, bool slide, bool accented, int64_t& triggerCounter, const TriggerSettings& settings);
    void release();
    float renderSample (const VoiceControls& controls);
    void resetForPlayback();

    bool isFree() const;
    bool isSounding() const { return ! isFree(); }

private:
    float mixSources (const VoiceControls& controls, double pulseWidth) const;
    float filterSample (float source, float filterEnvelope, const VoiceControls& controls);
    double pulseWidthFor (const VoiceControls& controls) const;
};
