#pragma once

#include "dsp/BlockControls.h"
#include "dsp/SynthVoice.h"
#include "dsp/VoiceControls.h"

#include <array>
#include <cstdint>

// The voice as it was computed before it was made cheaper: every coefficient from the exact
// library functions, every sample, nothing cached. Frozen here, test-only, so the production
// voice can be held to it sample by sample. Do not "improve" this copy: its worth is that it
// does not change.
namespace reference
{
class ReferenceEnvelope
{
public:
    enum Stage : int32_t
    {
        Idle = 0,
        Attack = 1,
        Decay = 2,
        Sustain = 3,
        Release = 4
    };

    Stage stage = Idle;
    double value = 0.0;
    double sampleRate = 48000.0;
    double attackCoefficient = 0.001;
    double decayCoefficient = 0.0005;
    double releaseCoefficient = 0.0005;
    double sustainLevel = 1.0;
    bool gateMode = false;

    void setParameters (float attack, float decay, float sustain, float release, double newSampleRate);
    float next();
};

class ReferenceVoice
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
    std::array<double, 2> poleRatio { 1.0, 1000000.0 };
    std::array<double, 2> peakState {};
    double shelfState = 0.0;
    double peakG = 0.1;
    double peakR = 0.11;
    double peakGain = 1.0;
    double shelfGain = 1.0;
    double shelfG = 0.05;
    ReferenceEnvelope ampEnv;
    ReferenceEnvelope filterEnv;
    double frequency = 65.41;
    double targetFrequency = 65.41;
    double glideCoefficient = 1.0;
    double vcaGain = 0.0;
    double accent = 0.0;
    double highpassState = 0.0;
    double steppedCutoff = 0.0;
    int32_t stepCounter = 0;
    float accentTarget = 0.0f;
    int32_t note = -1;
    bool active = false;
    int64_t age = 0;

    void trigger (int newNote, bool slide, bool accented, int64_t& triggerCounter, const TriggerSettings& settings);
    void release();
    float renderSample (const VoiceControls& controls);
    void resetForPlayback();
    // The processor's once-per-block work for one voice: envelopes, state guards, pole spacing.
    void updateForBlock (const BlockControls& controls);

    bool isFree() const;
    bool isSounding() const { return ! isFree(); }
};
} // namespace reference
