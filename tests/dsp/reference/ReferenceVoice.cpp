/*
 * Computes one synth voice per sample in plain double and float arithmetic: a glide-smoothed
 * oscillator yields polyBLEP saw, pulse and sub or triangle sources; two envelopes and the LFO set
 * a cutoff; a four-stage ladder (model mc202) or a one-pole cascade with peak and shelf (the other
 * models) filters the mix; and a smoothed, accent-lifted VCA scales the result. trigger sets the
 * note, glide and envelope stages; updateForBlock loads the envelope coefficients, per-model decay
 * and pole ratios and clears runaway filter states, all of which renderSample then uses sample by
 * sample. Knob responses come from clamped breakpoint tables.
 */
#include "ReferenceVoice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace reference
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// The clamped piecewise-linear knob curve, in float.
float curve (float x, const float* xs, const float* ys, std::size_t n)
{
    // Outside the table the end values are returned; inside, the search stops at the first xs[i]
    // not below x and interpolates linearly. Example: x = 6.5 on the porta table lands between 5
    // and 8, giving 0.14 + 1.5 / 3 x 0.44 = 0.36. xs must rise strictly.
    if (x <= xs[0])
        return ys[0];
    if (x >= xs[n - 1])
        return ys[n - 1];
    std::size_t i = 1;
    while (x > xs[i])
        ++i;
    return ys[i - 1] + (x - xs[i - 1]) / (xs[i] - xs[i - 1]) * (ys[i] - ys[i - 1]);
}

template <std::size_t N>
float breakpoints (float x, const std::array<float, N>& xs, const std::array<float, N>& ys)
{
    return curve (x, xs.data(), ys.data(), N);
}

// A one-pole step with this coefficient closes all but 1/e of the distance after tau x rate
// samples; tau 0.04 s at 48 kHz gives about 0.00052.
double onePoleCoefficient (double tauSeconds, double sampleRate) { return 1.0 - std::exp (-1.0 / (tauSeconds * sampleRate)); }

// Bilinear prewarp tan(pi f / fs); at the 0.45 x fs cap used below it is about 6.31.
double prewarpedGain (double frequency, double sampleRate) { return std::tan (pi * frequency / sampleRate); }

// Zero-delay-feedback one-pole low-pass: state is the integrator, advanced to output + v, and
// callers pass G already as g / (1 + g).
double onePoleLowpass (double input, double& state, double G)
{
    const double v = (input - state) * G;
    const double output = v + state;
    state = output + v;
    return output;
}

// Nonzero only within one increment of the wrap: just after it, 2u - u^2 - 1 runs from -1 at t = 0
// up to 0; just before it, u^2 + 2u + 1 rises to 1 as t nears 1. A saw at the wrap thus becomes 1
// - 1 = 0 on one side and -1 - (-1) = 0 on the other, so the jump is smoothed.
double polyBlepResidual (double t, double dt)
{
    if (t < dt)
    {
        const double u = t / dt;
        return 2.0 * u - u * u - 1.0;
    }
    if (t > 1.0 - dt)
    {
        const double u = (t - 1.0) / dt;
        return u * u + 2.0 * u + 1.0;
    }
    return 0.0;
}

float polyBlepSaw (double phase, double dt) { return static_cast<float> ((2.0 * phase - 1.0) - polyBlepResidual (phase, dt)); }

// High while phase is below width; the rising edge at phase 0 gets the residual added, and the
// falling edge at phase = width is moved to a wrap by shifting the phase by 1 - width. Example:
// width 0.3, phase 0.3 gives fallPhase 1.0, wrapped to 0.
float polyBlepPulse (double phase, double dt, double width)
{
    double fallPhase = phase + 1.0 - width;
    if (fallPhase >= 1.0)
        fallPhase -= 1.0;
    const double naive = width > phase ? 1.0 : -1.0;
    return static_cast<float> (naive + polyBlepResidual (phase, dt) - polyBlepResidual (fallPhase, dt));
}

// |phase - 0.5| x 4 - 1 is a triangle at +1 for phase 0 and -1 for phase 0.5; the small cubic
// bends its slope, peaking at 0.97.
float bassboyTriangle (double phase)
{
    const double tri = std::abs (phase - 0.5) * 4.0 - 1.0;
    return static_cast<float> (0.05 * tri * tri * tri + 0.92 * tri);
}

// Adds 8.9 cents per octave above note 48 and -3 cents per octave below it: note 60 is 8.9 cents
// sharp of equal temperament, note 36 is 3 cents flat.
double stretchedNoteFrequency (int note)
{
    const float stretchCents = note > 48 ? static_cast<float> (note - 48) * 8.9f / 12.0f
                                         : static_cast<float> (48 - note) * -3.0f / 12.0f;
    return 440.0 * std::exp2 ((static_cast<double> (note - 69) + static_cast<double> (stretchCents) / 100.0) / 12.0);
}

constexpr int32_t mc202 = 0;
constexpr int32_t bassboy = 1;
constexpr int32_t tb303 = 2;
// Keeps the model index within 0 to 2 so it can index the three-entry per-model tables.
int32_t clampedModel (int32_t model) { return std::clamp (model, mc202, tb303); }

// Each per-model table is ordered mc202, bassboy, tb303 to match the indices above.
constexpr std::array<float, 3> slideTimes { 0.06f, 0.12f, 0.11f };
constexpr std::array<double, 3> accentVcaFactors { 1.6, 1.2, 1.35 };
constexpr std::array<double, 3> outputGains { 1.35, 0.66, 1.2 };

constexpr std::array<float, 3> portaKnobPositions { 2.0f, 5.0f, 8.0f };
constexpr std::array<float, 3> portaTimeTable { 0.04f, 0.14f, 0.58f };

constexpr std::array<float, 4> timeKnobPositions { 0.0f, 3.0f, 7.0f, 10.0f };
constexpr std::array<float, 4> attackTimeTable { 0.011f, 0.061f, 0.49f, 0.916f };
constexpr std::array<float, 4> decayTimeTable { 0.01f, 0.08f, 1.0f, 2.05f };

// Resonance tables are indexed by knob position 0 to 10 in steps of 2; accent can push the index
// past 10, where the clamped curve holds the last value.
constexpr std::array<float, 6> resonanceIndices { 0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f };
constexpr std::array<float, 6> ladderResonanceTable { 0.0f, 0.6f, 1.5f, 2.2f, 4.0f, 6.2f };
constexpr std::array<float, 6> tb303PeakDb { 0.0f, 0.0f, 7.4f, 16.4f, 22.9f, 24.0f };
constexpr std::array<float, 6> tb303ShelfDb { 0.0f, 0.0f, -2.0f, -4.0f, -5.0f, -5.5f };
constexpr std::array<float, 6> bassboyPeakDb { 0.0f, 3.7f, 11.1f, 17.4f, 24.0f, 30.7f };
constexpr std::array<float, 6> bassboyShelfDb { 0.0f, -3.4f, -8.9f, -10.4f, -11.5f, -11.8f };

double voiceCutoff (ReferenceVoice& voice, float filterEnvelope, const VoiceControls& controls)
{
    const double fe = static_cast<double> (filterEnvelope);
    // Filter envelope times envAmount, accent scaled by the envelope, and LFO times depth set an
    // octave offset; key follow scales by the voice frequency relative to 65.41 Hz. Example:
    // envelope 1, envAmount 2, no accent or LFO gives 4 x baseCutoff.
    const double octaves = fe * static_cast<double> (controls.envAmount) + voice.accent * fe * 1.5
                         + static_cast<double> (controls.vcfModDepth) * controls.lfoValue * 2.0;
    const double cutoff = controls.baseCutoff * std::exp2 (octaves)
                        * std::pow (voice.frequency / 65.41, static_cast<double> (controls.keyFollow));

    // Bassboy stepping snaps the cutoff to 16 - 14 x amount steps per octave (at least 1.5) and
    // holds each step for (0.036 x amount + 0.002) x rate samples. Example amount 0.5: 9 steps per
    // octave, held 960 samples at 48 kHz. A held value of 0 or below forces an immediate update.
    if (controls.isBassboy && controls.cutoffStep > 0.01f)
    {
        const double amount = static_cast<double> (controls.cutoffStep);
        const double stepsPerOctave = std::max (16.0 - 14.0 * amount, 1.5);
        const double quantised = std::exp2 (std::round (std::log2 (cutoff) * stepsPerOctave) / stepsPerOctave);
        const auto holdSamples = static_cast<int32_t> ((0.036 * amount + 0.002) * controls.sampleRate);
        voice.stepCounter += 1;
        if (voice.stepCounter >= holdSamples || voice.steppedCutoff <= 0.0)
        {
            voice.steppedCutoff = quantised;
            voice.stepCounter = 0;
        }
        return voice.steppedCutoff;
    }
    // Clearing the held step makes the next switch into stepping take a fresh value at once
    // instead of an old one.
    voice.steppedCutoff = 0.0;
    return cutoff;
}

float ladderFilter (ReferenceVoice& voice, float input, double cutoff, const VoiceControls& controls)
{
    // Accent adds up to 2 to the resonance index here; the table lookup clamps anything above 10.
    const auto resonanceIndex = static_cast<float> (static_cast<double> (controls.resonance) + 2.0 * voice.accent);
    // The input is soft-clipped before the loop, tanh(1.25 x) x 0.8, which is near unity gain for
    // small signals.
    const double x = std::tanh (1.25 * static_cast<double> (input)) * 0.8;

    // Non-finite or very low cutoffs fall back to 5 Hz, and the top is capped at 0.45 x rate so
    // the tan prewarp stays finite.
    if (! std::isfinite (cutoff) || cutoff < 5.0)
        cutoff = 5.0;
    cutoff = std::min (cutoff, 0.45 * controls.sampleRate);
    const double g = prewarpedGain (cutoff, controls.sampleRate);
    voice.ladderG = g;

    const auto tableFeedback = breakpoints (resonanceIndex, resonanceIndices, ladderResonanceTable);
    // Scales the table's 0 to 6.2 range onto a feedback of 0 to 2.2.
    const double k = static_cast<double> (tableFeedback) / 6.2 * 2.2;
    voice.ladderK = k;

    auto& s = voice.ladderState;
    const double G = g / (1.0 + g);
    // The four integrator states give the ladder output's known part; dividing by 1 + k G^4 solves
    // the implicit feedback loop in one step, without a sample of delay.
    const double feedbackPart = (((s[0] * G + s[1]) * G + s[2]) * G + s[3]) / (1.0 + g);
    double stageSignal = (x - k * feedbackPart) / (1.0 + k * G * G * G * G);
    for (auto& state : s)
        stageSignal = onePoleLowpass (stageSignal, state, G);

    // tanh(1.1 y) x 0.909 is close to unity for small signals; a non-finite result clears all four
    // stages so the next sample starts from rest.
    const double y = std::tanh (1.1 * stageSignal) * 0.909;
    if (! std::isfinite (y))
    {
        s.fill (0.0);
        return 0.0f;
    }
    return static_cast<float> (y);
}

float poleCascadeFilter (ReferenceVoice& voice, float input, double cutoff, const VoiceControls& controls)
{
    const bool isTb303 = controls.model == tb303;
    const double sampleRate = controls.sampleRate;
    const double resonance = static_cast<double> (controls.resonance);

    // Only tb303 adds accent to the resonance index; the index is clamped to 0 to 10 before both
    // table lookups.
    const auto resonanceIndex = std::clamp (
        static_cast<float> (isTb303 ? resonance + 2.0 * voice.accent : resonance), 0.0f, 10.0f);
    const float peakDb = breakpoints (resonanceIndex, resonanceIndices, isTb303 ? tb303PeakDb : bassboyPeakDb);
    const float shelfDb = breakpoints (resonanceIndex, resonanceIndices, isTb303 ? tb303ShelfDb : bassboyShelfDb);

    double cascadeCutoff = 0.0;
    double peakFrequency = 0.0;
    double q = 0.0;
    // tb303: accent raises the cutoff by up to 0.2 + 0.045 x resonance, the peak sits 2^(0.22 x
    // resonance) above it and q is 0.6 x resonance + 2.5. Example resonance 10, no accent: peak at
    // about 4.6 x cutoff, q 8.5. Bassboy instead lowers the cutoff by 10% at full accent and puts
    // the peak at 2.5 x cutoff.
    if (isTb303)
    {
        cascadeCutoff = cutoff * (1.0 + voice.accent * (0.2 + 0.45 * resonance / 10.0));
        peakFrequency = cascadeCutoff * std::exp2 (2.2 * resonance / 10.0);
        q = 0.6 * resonance + 2.5;
    }
    else
    {
        cascadeCutoff = cutoff * (1.0 - 0.1 * voice.accent);
        peakFrequency = 2.5 * cascadeCutoff;
        q = 0.6 * resonance + 3.0;
    }

    const double limit = 0.45 * sampleRate;
    // The three poles sit at f1, f1 x poleRatio[0] and f1 x poleRatio[1], each capped at 0.45 x
    // rate; updateForBlock sets the ratios per model.
    const double f1 = std::min (std::max (cascadeCutoff, 5.0), limit);
    voice.poleG[0] = prewarpedGain (f1, sampleRate);
    voice.poleG[1] = prewarpedGain (std::min (f1 * voice.poleRatio[0], limit), sampleRate);
    voice.poleG[2] = prewarpedGain (std::min (f1 * voice.poleRatio[1], limit), sampleRate);

    const double fp = std::min (std::max (peakFrequency, 20.0), limit);
    voice.peakG = prewarpedGain (fp, sampleRate);
    voice.peakR = 1.0 / (2.0 * q);
    voice.peakGain = std::pow (10.0, static_cast<double> (peakDb) / 20.0);
    voice.shelfGain = std::pow (10.0, static_cast<double> (shelfDb) / 20.0);
    voice.shelfG = prewarpedGain (std::min (0.35 * fp, limit), sampleRate);

    double cascade = static_cast<double> (input);
    for (std::size_t i = 0; i < voice.poleState.size(); ++i)
        cascade = onePoleLowpass (cascade, voice.poleState[i], voice.poleG[i] / (1.0 + voice.poleG[i]));

    // tanh(1.2 x) x 0.833 is close to unity for small signals; a non-finite value clears only the
    // pole states.
    double p = std::tanh (1.2 * cascade) * 0.833;
    if (! std::isfinite (p))
    {
        voice.poleState.fill (0.0);
        p = 0.0;
    }

    const double g = voice.peakG;
    const double R = voice.peakR;
    auto& c = voice.peakState;
    // Zero-delay state-variable band-pass with damping R = 1 / (2q); the output adds the band-pass
    // scaled by the peak gain minus 1 and the low part below 0.35 x fp scaled by the shelf gain
    // minus 1. Example tb303 at index 10: +24 dB is a gain of about 15.85 and -5.5 dB about 0.531.
    const double bp = ((p - c[1]) * g + c[0]) / ((2.0 * R + g) * g + 1.0);
    const double lp = bp * g + c[1];
    c[0] = 2.0 * bp - c[0];
    c[1] = 2.0 * lp - c[1];
    const double shelfLow = onePoleLowpass (p, voice.shelfState, voice.shelfG / (1.0 + voice.shelfG));
    double out = p + 2.0 * R * bp * (voice.peakGain - 1.0) + (voice.shelfGain - 1.0) * shelfLow;
    if (! std::isfinite (out))
    {
        c.fill (0.0);
        voice.shelfState = 0.0;
        out = 0.0;
    }

    // Subtracting a 55 Hz low-pass leaves a one-pole high-pass, applied only to tb303.
    if (isTb303)
    {
        const double gHigh = prewarpedGain (55.0, sampleRate);
        out -= onePoleLowpass (out, voice.highpassState, gHigh / (1.0 + gHigh));
    }

    // Gives back half the shelf cut in dB: a -5.5 dB shelf is followed by +2.75 dB.
    return static_cast<float> (out * std::pow (10.0, -static_cast<double> (shelfDb) / 40.0));
}

// A state counts as runaway when it is non-finite or beyond 100 in magnitude.
bool isRunaway (double state) { return ! std::isfinite (state) || std::abs (state) > 100.0; }

template <std::size_t N>
void zeroIfRunaway (std::array<double, N>& states)
{
    if (std::any_of (states.begin(), states.end(), isRunaway))
        states.fill (0.0);
}
} // namespace

void ReferenceEnvelope::setParameters (float attack, float decay, float sustain, float release, double newSampleRate)
{
    // Attack tau is 0.45 x the table time, at least 2.5 ms; decay tau is the table time, at least
    // 5 ms.
    const float attackTime = breakpoints (attack, timeKnobPositions, attackTimeTable);
    const float attackTau = std::max (0.45f * attackTime, 0.0025f);
    attackCoefficient = onePoleCoefficient (static_cast<double> (attackTau), newSampleRate);

    const float decayTau = std::max (breakpoints (decay, timeKnobPositions, decayTimeTable), 0.005f);
    decayCoefficient = onePoleCoefficient (static_cast<double> (decayTau), newSampleRate);

    // Release tau grows exponentially with the knob: 0.539 / 4.6, about 0.117 s, at 5 and about
    // 0.72 s at 10, never below 0.02 s.
    const float releaseTau = std::max (std::pow (6.1224494f, (release - 5.0f) / 5.0f) * 0.539f / 4.6f, 0.02f);
    releaseCoefficient = onePoleCoefficient (static_cast<double> (releaseTau), newSampleRate);

    sustainLevel = static_cast<double> (sustain) / 10.0;
    sampleRate = newSampleRate;
}

float ReferenceEnvelope::next()
{
    if (! std::isfinite (value))
    {
        value = 0.0;
        stage = Idle;
    }
    switch (stage)
    {
        case Attack:
            // Aiming at 1.02 lets the attack cross 1.0 in finite time; the value is then clamped
            // to 1 and decay begins.
            value += (1.02 - value) * attackCoefficient;
            if (value >= 1.0)
            {
                value = 1.0;
                stage = Decay;
            }
            break;
        case Decay:
            value += (sustainLevel - value) * decayCoefficient;
            if (std::abs (value - sustainLevel) < 0.0001)
                stage = Sustain;
            break;
        case Sustain:
            // In gate mode the sustain level is ignored and held at 1.
            value = gateMode ? 1.0 : sustainLevel;
            break;
        case Release:
            // Release falls toward 0 and goes Idle below 1e-5; a non-finite value at the top also
            // forces Idle at 0.
            value += (0.0 - value) * releaseCoefficient;
            if (value < 0.00001)
            {
                value = 0.0;
                stage = Idle;
            }
            break;
        case Idle:
            break;
    }
    return static_cast<float> (value);
}

void ReferenceVoice::trigger (int newNote, bool slide, bool accented, int64_t& triggerCounter, const TriggerSettings& settings)
{
    note = newNote;
    ++triggerCounter;
    age = triggerCounter;
    targetFrequency = stretchedNoteFrequency (newNote);

    // Glide only on an active voice, and only for a slide or porta above 0.05; a slide uses the
    // model's fixed time and ignores porta. Tau is at least 5 ms. Otherwise the frequency jumps
    // and the coefficient of 1 makes the next step a no-op.
    if ((slide || settings.porta > 0.05f) && active)
    {
        const float tau = slide ? slideTimes[static_cast<std::size_t> (clampedModel (settings.model))]
                                : breakpoints (settings.porta, portaKnobPositions, portaTimeTable);
        glideCoefficient = onePoleCoefficient (static_cast<double> (std::max (tau, 0.005f)), settings.sampleRate);
    }
    else
    {
        frequency = targetFrequency;
        glideCoefficient = 1.0;
    }

    accentTarget = accented ? settings.accentAmount / 10.0f : 0.0f;
    // Only a slide on an active voice keeps the envelopes running; otherwise the stages go to
    // Attack while the values stay, so the attack rises from the current level.
    if (! (slide && active))
    {
        ampEnv.stage = ReferenceEnvelope::Attack;
        filterEnv.stage = ReferenceEnvelope::Attack;
    }
    active = true;
}

void ReferenceVoice::release()
{
    active = false;
    ampEnv.stage = ReferenceEnvelope::Release;
    filterEnv.stage = ReferenceEnvelope::Release;
}

void ReferenceVoice::resetForPlayback()
{
    // Clears only the ladder and pole states and the pitch; phase, VCA gain, peak and shelf states
    // and the envelopes are left as they were.
    ladderState.fill (0.0);
    poleState.fill (0.0);
    frequency = 65.41;
    targetFrequency = 65.41;
    active = false;
    note = -1;
}

bool ReferenceVoice::isFree() const
{
    // Needs the VCA gain below 1e-5 too, because the gain smoother trails the envelope past Idle.
    return ! active && ampEnv.stage == ReferenceEnvelope::Idle && vcaGain < 1.0e-5;
}

float ReferenceVoice::renderSample (const VoiceControls& controls)
{
    // Glide and accent are both one-pole smoothers; the accent's 0.007 per sample gives a time
    // constant of about 143 samples.
    frequency += (targetFrequency - frequency) * glideCoefficient;
    accent += (static_cast<double> (accentTarget) - accent) * 0.007;

    const double pitchFactor = std::exp2 (static_cast<double> (controls.vcoModDepth) * controls.lfoValue / 12.0);
    double pulseWidth = controls.manualPulseWidth;
    // Source 0 takes the LFO and source 2 the filter envelope, both spanning 0.5 down to 0.14; any
    // other value keeps manualPulseWidth. The envelope value is the previous sample's, since the
    // envelope is advanced further down.
    if (controls.pulseWidthSource == 0)
        pulseWidth = 0.5 - (0.5 * controls.lfoValue + 0.5) * 0.36;
    else if (controls.pulseWidthSource == 2)
        pulseWidth = 0.5 - filterEnv.value * 0.36;
    oscIncrement = frequency * pitchFactor / controls.sampleRate;
    // The sub runs at half the oscillator increment, one octave below.
    subIncrement = frequency * pitchFactor * 0.5 / controls.sampleRate;

    const float saw = polyBlepSaw (oscPhase, oscIncrement);
    const float pulse = polyBlepPulse (oscPhase, oscIncrement, pulseWidth);
    float source = (saw * controls.sawLeak + pulse) * controls.squareLevel + saw * controls.sawLevel;
    if (! controls.isBassboy)
        source += polyBlepPulse (subPhase, subIncrement, 0.497) * controls.subLevel;
    else
    {
        source += bassboyTriangle (oscPhase) * controls.triangleLevel;
        // Drive applies only above 0.001; the divisor 0.4 x drive + 1 pulls the level back as tanh
        // compresses.
        if (controls.drive > 0.001f)
            source = std::tanh ((4.0f * controls.drive + 1.0f) * source) / (0.4f * controls.drive + 1.0f);
    }

    // One subtraction keeps each phase in [0, 1) only while its increment stays below 1 per
    // sample.
    oscPhase += oscIncrement;
    if (oscPhase >= 1.0)
        oscPhase -= 1.0;
    subPhase += subIncrement;
    if (subPhase >= 1.0)
        subPhase -= 1.0;

    // Both envelopes advance once per sample, before the cutoff is computed from the filter
    // envelope.
    const float filterLevel = filterEnv.next();
    const float ampLevel = ampEnv.next();

    const double cutoff = voiceCutoff (*this, filterLevel, controls);
    float filtered = 0.0f;
    if (controls.model == mc202)
        filtered = ladderFilter (*this, source, cutoff, controls);
    else
    {
        filtered = poleCascadeFilter (*this, source, cutoff, controls);
        if (controls.isBassboy && controls.distortion > 0.001f)
            filtered = std::tanh ((8.0f * controls.distortion + 1.0f) * filtered) / (0.2f * controls.distortion + 1.0f);
    }

    const auto model = static_cast<std::size_t> (clampedModel (controls.model));
    // Accent lifts the VCA by up to (factor - 1) x 1.66; mc202 at full accent gives 0.6 x 1.66 +
    // 1, about 2.0.
    const double accentLift = (accentVcaFactors[model] - 1.0) * accent * 1.66 + 1.0;
    const double vcaTarget = accentLift * static_cast<double> (ampLevel) * static_cast<double> (controls.volume)
                           * 0.7 * outputGains[model];
    // The VCA gain moves 3% of the way to its target each sample, which smooths level steps from
    // the envelope and accent.
    vcaGain += (vcaTarget - vcaGain) * 0.03;

    const auto output = static_cast<float> (static_cast<double> (filtered) * vcaGain);
    // A non-finite output clears the ladder and pole states and emits silence for this sample.
    if (! std::isfinite (output))
    {
        ladderState.fill (0.0);
        poleState.fill (0.0);
        return 0.0f;
    }
    return output;
}

void ReferenceVoice::updateForBlock (const BlockControls& controls)
{
    const int32_t model = controls.voice.model;
    const double sampleRate = controls.voice.sampleRate;
    const auto& inputs = controls.envelope;

    ampEnv.gateMode = inputs.gateMode;
    ampEnv.setParameters (inputs.attack, inputs.decay, inputs.sustain, inputs.release, sampleRate);
    filterEnv.gateMode = false;
    filterEnv.setParameters (inputs.attack, inputs.decay, inputs.sustain, inputs.release, sampleRate);
    // Models other than mc202 replace the filter attack with a fixed 0.5 ms tau and share one
    // decay between both envelopes.
    if (model != mc202)
    {
        filterEnv.attackCoefficient = onePoleCoefficient (0.0005, sampleRate);
        const double shortest = model == tb303 ? 0.2 : 0.15;
        const double longest = model == tb303 ? 2.0 : 1.5;
        // Decay tau runs exponentially from shortest to longest across the knob: tb303 at 5 gives
        // 0.2 x 10^0.5, about 0.63 s.
        const double tau = shortest * std::pow (longest / shortest, static_cast<double> (inputs.decay) / 10.0);
        ampEnv.decayCoefficient = onePoleCoefficient (tau, sampleRate);
        filterEnv.decayCoefficient = ampEnv.decayCoefficient;
    }

    zeroIfRunaway (poleState);
    if (isRunaway (peakState[0]) || isRunaway (peakState[1]) || ! std::isfinite (shelfState))
    {
        peakState.fill (0.0);
        shelfState = 0.0;
    }
    zeroIfRunaway (ladderState);
    // A frequency outside 8 to 8000 Hz or non-finite snaps back to the target, which also ends any
    // glide in progress.
    if (! std::isfinite (frequency) || frequency < 8.0 || frequency > 8000.0)
        frequency = targetFrequency;

    // mc202 leaves poleRatio unchanged, since the ladder does not read it.
    if (model == tb303)
        poleRatio = { 1.8, 4.0 };
    else if (model == bassboy)
        poleRatio = { 1.0, 60.0 };
}
} // namespace reference
