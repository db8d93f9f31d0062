#pragma once

#include "dsp/FeedbackDelayLine.h"
#include "dsp/QuietRun.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// Plain parameter values, defaults as in the parameter layout.
struct EffectsParameters
{
    float fxOn = 1, satch = 0, delTime = 4, delFb = 3, delMix = 0, fxSync = 1, revTime = 4, revSize = 5, revMix = 0;
};

// The master effects over the finished voice mix: saturation, then a feedback delay, then a
// reverb, switched together by fx_on. The signal is mono up to the reverb; the reverb runs in
// stereo when the buffer has two channels.
class EffectsChain
{
public:
    static constexpr int maximumDelaySamples = 192000;

    // The unsynced delay time a knob value 0..10 plays: 20 ms to 920 ms.
    static constexpr double freeDelaySeconds (float knob) { return static_cast<double> (knob) / 10.0 * 0.9 + 0.02; }
    // Its inverse, for a time typed in.
    static constexpr float knobForFreeDelay (double seconds) { return static_cast<float> ((seconds - 0.02) / 0.9 * 10.0); }

    // Message thread: allocates the delay memory and clears the delay and the reverb. The
    // smoothed controls keep their values.
    void prepare (double sampleRate);

    // Audio thread, once per block. bpm is the host tempo, or 120 when the host gives none.
    void process (juce::AudioBuffer<float>& buffer, const EffectsParameters& parameters, double bpm);

    // For comparisons only: with false, the delay and the reverb keep working on silence and
    // the delay keeps filling while the effects are off, as they did before they learnt to stop.
    void setSkipsQuietWork (bool skips) { skipsQuietWork = skips; }

private:
    struct SmoothingTargets
    {
        float saturation, fxOn, delayMix, feedback;
    };

    // Per sample: the smoothers, saturation, the delay with its mix, the guard.
    void processSmoothed (float* mono, float* right, int numSamples, const SmoothingTargets& targets);
    // The same when nothing moves and everything is dry: only the delay line is fed.
    void feedDelayOnly (float* mono, float* right, int numSamples);
    // Whether the delay may rest for this block: while its input and all the memory it can read
    // are quiet, switched on or off.
    bool delayMayRest (const float* mono, int numSamples) const;
    // The delay resting: the signal passes dry and the delay memory stays as it is.
    void passDry (float* mono, float* right, int numSamples);
    // The reverb, or only its dry share while its input and its memory are quiet.
    void runReverb (float* mono, float* right, int numSamples, const juce::Reverb::Parameters& parameters);
    int readableDelaySpan() const;
    double delayInSamples (const EffectsParameters& parameters, bool sync, double bpm) const;
    // Clears the delay memory unless nothing has entered it since it was last cleared, so that a
    // run of non-finite samples costs one clear, not one per sample.
    void clearDelayOnce();
    static juce::Reverb::Parameters reverbParameters (const EffectsParameters& parameters, bool sync,
                                                      double bpm, float mix, float fxOn);

    FeedbackDelayLine delayLine;
    juce::Reverb reverb;
    float smoothedSaturation = 0.0f;
    float smoothedDelayMix = 0.0f;
    float smoothedFeedback = 0.0f;
    float smoothedFxOn = 0.0f;
    bool delayIsClear = true;
    QuietRun delayMemory, reverbMemory;
    juce::Reverb::Parameters lastReverbParameters;
    bool skipsQuietWork = true;
    double sampleRate = 0.0; // 0 until prepared
    float smoothingCoefficient = 0.0f;
};
