#include "dsp/EffectsChain.h"

#include "dsp/EffectsSaturation.h"
#include "dsp/QuietSignal.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Note lengths in quarter notes: a 32nd, a sixteenth triplet, a sixteenth, an eighth triplet,
// a dotted sixteenth, an eighth, a quarter triplet, a dotted eighth, a quarter, a half, a whole.
constexpr std::array<float, 11> delaySyncBeats { 0.125f, 1.0f / 6.0f, 0.25f, 1.0f / 3.0f, 0.375f, 0.5f,
                                                 2.0f / 3.0f, 0.75f, 1.0f, 2.0f, 4.0f };

constexpr double fallbackTempo = 120.0;
constexpr double longestDelaySeconds = 1.9;
constexpr float activeThreshold = 0.001f; // below this a stage is treated as off
// Twice the longest way through the reverb's combs and all-passes (about 73 ms): an output that
// stayed quiet for that long, with a quiet input, leaves nothing but quiet in its memory.
constexpr double reverbSettleSeconds = 0.15;
// juce::Reverb rounds its comb filters' state to steps of about 7e-9 (its guard against
// denormals adds and takes away 0.1), so its memory never falls silent: it keeps circling at
// around -150 dBFS. It counts as quiet below -120 dBFS.
constexpr float reverbQuietLevel = 1.0e-6f;
constexpr float reverbWetScale = 3.0f; // juce::Reverb's wet and dry gains per level
constexpr float reverbDryScale = 2.0f;

// A knob on 0..10 picks the nearest note length (halves round up).
double syncedSeconds (float knob, double bpm)
{
    const auto index = static_cast<std::size_t> (std::round (juce::jlimit (0.0f, 10.0f, knob)));
    return static_cast<double> (delaySyncBeats[index]) * 60.0 / bpm;
}

bool isOn (float switchValue) { return switchValue > 0.5f; }

bool sameParameters (const juce::Reverb::Parameters& a, const juce::Reverb::Parameters& b)
{
    return a.roomSize == b.roomSize && a.damping == b.damping && a.wetLevel == b.wetLevel && a.dryLevel == b.dryLevel
        && a.width == b.width && a.freezeMode == b.freezeMode;
}

float largestMagnitude (const float* samples, int numSamples)
{
    float largest = 0.0f;
    for (int i = 0; i < numSamples; ++i)
        largest = std::max (largest, std::abs (samples[i]));
    return largest;
}

// A smoother whose next step would leave it where it is: every step of the block changes nothing.
bool isAtRest (float smoothed, float target, float coefficient)
{
    return smoothed + (target - smoothed) * coefficient == smoothed;
}

// Each value that is not a finite number takes the parameter's default.
EffectsParameters finiteParameters (const EffectsParameters& given)
{
    const EffectsParameters defaults;
    const auto finite = [] (float value, float fallback) { return std::isfinite (value) ? value : fallback; };
    EffectsParameters p;
    p.fxOn = finite (given.fxOn, defaults.fxOn);
    p.satch = finite (given.satch, defaults.satch);
    p.delTime = finite (given.delTime, defaults.delTime);
    p.delFb = finite (given.delFb, defaults.delFb);
    p.delMix = finite (given.delMix, defaults.delMix);
    p.fxSync = finite (given.fxSync, defaults.fxSync);
    p.revTime = finite (given.revTime, defaults.revTime);
    p.revSize = finite (given.revSize, defaults.revSize);
    p.revMix = finite (given.revMix, defaults.revMix);
    return p;
}

// A smoothed value that went non-finite would stay so for good; it restarts at its target.
void repair (float& smoothed, float target)
{
    if (! std::isfinite (smoothed))
        smoothed = target;
}
} // namespace

void EffectsChain::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // A 10 ms time constant for the switch, mix, feedback and saturation smoothing.
    smoothingCoefficient = 1.0f - std::exp (-1.0f / (0.01f * static_cast<float> (sampleRate)));

    delayLine.prepare (maximumDelaySamples);
    delayIsClear = true;
    delayMemory.clearMemory();
    reverb.setSampleRate (sampleRate);
    reverb.reset();
    reverbMemory.clearMemory();
}

void EffectsChain::clearDelayOnce()
{
    if (! delayIsClear)
        delayLine.reset();
    delayIsClear = true;
    delayMemory.clearMemory();
}

void EffectsChain::process (juce::AudioBuffer<float>& buffer, const EffectsParameters& given, double bpm)
{
    const int numChannels = buffer.getNumChannels();
    if (numChannels == 0 || sampleRate <= 0.0)
        return;

    // A host that reports a tempo of 0 (or garbage) would otherwise make the delay time infinite.
    const double tempo = (std::isfinite (bpm) && bpm > 0.0) ? bpm : fallbackTempo;
    const auto parameters = finiteParameters (given);
    const bool on = isOn (parameters.fxOn);
    const bool sync = isOn (parameters.fxSync);

    const float saturationTarget = on ? parameters.satch / 10.0f : 0.0f;
    const float delayMixTarget = on ? parameters.delMix / 10.0f : 0.0f;
    const float feedbackTarget = parameters.delFb / 10.0f * 0.85f; // circulates even when off
    const float fxOnTarget = on ? 1.0f : 0.0f;
    const float reverbMix = on ? parameters.revMix / 10.0f : 0.0f;

    repair (smoothedSaturation, saturationTarget);
    repair (smoothedDelayMix, delayMixTarget);
    repair (smoothedFeedback, feedbackTarget);
    repair (smoothedFxOn, fxOnTarget);

    // The delay time changes only at block boundaries, unsmoothed: the read position jumps.
    delayLine.setDelay (static_cast<float> (delayInSamples (parameters, sync, tempo)));

    const float c = smoothingCoefficient;
    const int numSamples = buffer.getNumSamples();
    float* const mono = buffer.getWritePointer (0);
    float* const right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    const bool atRest = isAtRest (smoothedSaturation, saturationTarget, c) && isAtRest (smoothedFxOn, fxOnTarget, c)
                     && isAtRest (smoothedDelayMix, delayMixTarget, c) && isAtRest (smoothedFeedback, feedbackTarget, c);
    if (atRest && skipsQuietWork && delayMayRest (mono, numSamples))
        passDry (mono, right, numSamples);
    else if (atRest && smoothedDelayMix == 0.0f && smoothedSaturation <= activeThreshold)
        feedDelayOnly (mono, right, numSamples);
    else
        processSmoothed (mono, right, numSamples, { saturationTarget, fxOnTarget, delayMixTarget, feedbackTarget });

    // Below the threshold the reverb is not run at all, so its tail waits unchanged.
    if (reverbMix > activeThreshold)
        runReverb (mono, right, numSamples, reverbParameters (parameters, sync, tempo, reverbMix, smoothedFxOn));
}

bool EffectsChain::delayMayRest (const float* mono, int numSamples) const
{
    // Switched off, the delay still takes what is played, so that its echoes come back when the
    // effects do; on or off, it rests only while nothing feeds it and nothing it holds is audible.
    return isSilent (mono, numSamples) && delayMemory.atLeast (readableDelaySpan());
}

int EffectsChain::readableDelaySpan() const
{
    // The longest delay, plus the interpolation's second sample and the one being replaced.
    const double longest = std::min (longestDelaySeconds * sampleRate, static_cast<double> (maximumDelaySamples));
    return static_cast<int> (std::ceil (longest)) + 2;
}

void EffectsChain::passDry (float* mono, float* right, int numSamples)
{
    // A sample that is not finite comes out as silence and clears the delay, as in the full loop.
    if (! isFinite (mono, numSamples))
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (mono[i]))
            {
                clearDelayOnce();
                mono[i] = 0.0f;
            }
    if (right != nullptr)
        std::copy (mono, mono + numSamples, right);
}

void EffectsChain::runReverb (float* mono, float* right, int numSamples, const juce::Reverb::Parameters& parameters)
{
    // The channels are equal here: the delay wrote the same samples to both.
    const bool unchanged = sameParameters (parameters, lastReverbParameters);
    lastReverbParameters = parameters;
    const bool inputQuiet = isQuiet (mono, numSamples);
    const auto settleSpan = static_cast<int> (std::ceil (reverbSettleSeconds * sampleRate));

    if (skipsQuietWork && unchanged && inputQuiet && reverbMemory.atLeast (settleSpan))
    {
        // Its memory holds nothing audible: only the dry share remains, at the reverb's settled gain.
        const float dry = parameters.dryLevel * reverbDryScale;
        for (int i = 0; i < numSamples; ++i)
            mono[i] *= dry;
        if (right != nullptr)
            std::copy (mono, mono + numSamples, right);
        return;
    }

    reverb.setParameters (parameters);
    if (right != nullptr)
        reverb.processStereo (mono, right, numSamples);
    else
        reverb.processMono (mono, numSamples);

    // With a quiet input the output is the memory read out at the wet gain. A change of the
    // parameters starts the reverb's 10 ms gain ramps, so the run starts again after it.
    float output = largestMagnitude (mono, numSamples);
    if (right != nullptr)
        output = std::max (output, largestMagnitude (right, numSamples));
    if (unchanged && inputQuiet && output < reverbQuietLevel * reverbWetScale * parameters.wetLevel)
        reverbMemory.block (numSamples, -1);
    else
        reverbMemory.loud();
}

void EffectsChain::processSmoothed (float* mono, float* right, int numSamples, const SmoothingTargets& targets)
{
    // The smoothers live in locals through the loop, so the delay line's calls cannot make the
    // compiler reload them.
    const float c = smoothingCoefficient;
    float saturation = smoothedSaturation;
    float fxOn = smoothedFxOn;
    float delayMix = smoothedDelayMix;
    float feedback = smoothedFeedback;
    int lastLoud = -1;
    for (int i = 0; i < numSamples; ++i)
    {
        saturation += (targets.saturation - saturation) * c;
        fxOn += (targets.fxOn - fxOn) * c;
        delayMix += (targets.delayMix - delayMix) * c;
        feedback += (targets.feedback - feedback) * c;

        float x = mono[i];
        if (saturation > activeThreshold)
            x = saturate (x, saturation);

        float y = x;
        if (std::isfinite (x))
        {
            const float delayed = delayLine.popSample();
            const float written = delayed * feedback + x;
            delayLine.pushSample (written);
            delayIsClear = false;
            if (! (std::abs (written) < quietLevel))
                lastLoud = i;
            // At full mix the dry signal sits at half level under the echoes.
            y = x + (delayed - 0.5f * x) * delayMix;
        }

        // A non-finite sample clears the delay and comes out as silence; it never enters the
        // delay memory, so a run of them clears it once.
        if (! std::isfinite (y))
        {
            clearDelayOnce();
            y = 0.0f;
        }

        mono[i] = y;
        if (right != nullptr)
            right[i] = y;
    }
    smoothedSaturation = saturation;
    smoothedFxOn = fxOn;
    smoothedDelayMix = delayMix;
    smoothedFeedback = feedback;
    delayMemory.block (numSamples, lastLoud);
}

void EffectsChain::feedDelayOnly (float* mono, float* right, int numSamples)
{
    // What the full loop does when no smoother moves, the delay mix is 0 and saturation is off:
    // the signal passes dry, and the delay line keeps filling with it and its feedback.
    const float feedback = smoothedFeedback;
    if (numSamples > 0 && isFinite (mono, numSamples))
    {
        delayMemory.block (numSamples, delayLine.feed (mono, numSamples, feedback, quietLevel));
        delayIsClear = false;
        if (right != nullptr)
            std::copy (mono, mono + numSamples, right);
        return;
    }

    int lastLoud = -1;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = mono[i];
        if (std::isfinite (x))
        {
            const float delayed = delayLine.popSample();
            const float written = delayed * feedback + x;
            delayLine.pushSample (written);
            delayIsClear = false;
            if (! (std::abs (written) < quietLevel))
                lastLoud = i;
        }
        else
        {
            clearDelayOnce();
            mono[i] = 0.0f;
        }
        if (right != nullptr)
            right[i] = mono[i];
    }
    delayMemory.block (numSamples, lastLoud);
}

double EffectsChain::delayInSamples (const EffectsParameters& parameters, bool sync, double bpm) const
{
    const double seconds = sync ? syncedSeconds (parameters.delTime, bpm) : freeDelaySeconds (parameters.delTime);
    const double samples = sampleRate * seconds;
    if (! (samples >= 1.0)) // also catches a NaN, which the delay line would turn into a wild read
        return 1.0;
    return std::min ({ samples, longestDelaySeconds * sampleRate,
                       static_cast<double> (delayLine.maximumDelay()) });
}

juce::Reverb::Parameters EffectsChain::reverbParameters (const EffectsParameters& parameters, bool sync,
                                                         double bpm, float mix, float fxOn)
{
    juce::Reverb::Parameters result;
    if (sync)
    {
        // rev_time picks a note length that sets the room size; rev_size takes over the damping.
        const double room = (2.0 * syncedSeconds (parameters.revTime, bpm) - 0.2) / 6.0;
        result.roomSize = static_cast<float> (juce::jlimit (0.1, 1.0, room));
        result.damping = 1.0f - 0.9f * parameters.revSize / 10.0f;
    }
    else
    {
        result.roomSize = parameters.revSize / 10.0f;
        result.damping = 1.0f - 0.9f * parameters.revTime / 10.0f;
    }
    result.wetLevel = mix * 0.36f * fxOn;
    result.dryLevel = (1.0f - mix * 0.35f * fxOn) * 0.5f;
    result.width = 1.0f;
    result.freezeMode = 0.0f;
    return result;
}
