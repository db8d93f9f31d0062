/*
 * Turns one block's voice parameters into the controls the voices read for that block. Knob values
 * are scaled to 0..1 levels, and per-model tables supply the pulse width, LFO depth, envelope
 * amount and cutoff. prepareBlockControls fills the voice fields first, then overrides them:
 * models other than mc202 honour the section switches, and bassboy adds its own stages and drops
 * the filter LFO and key follow. setEnvelopeCoefficients runs last, because it reads the finished
 * envelope inputs and the model.
 */
#include "dsp/BlockControls.h"

#include "dsp/Breakpoints.h"
#include "dsp/TimeConstant.h"
#include "dsp/VoiceModel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// The pulse width knob is clamped to 1..9, the first and last positions here, before the lookup.
constexpr std::array<float, 5> pwmKnobPositions { 1.0f, 3.0f, 5.0f, 7.0f, 9.0f };
constexpr std::array<float, 5> pulseWidthTable { 0.506f, 0.431f, 0.335f, 0.222f, 0.138f };

constexpr std::array<float, 2> vcoModKnobPositions { 5.0f, 10.0f };
constexpr std::array<float, 2> vcoModDepthTable { 2.3f, 12.0f };

using EnvAmountCurve = std::array<float, 5>;
constexpr EnvAmountCurve envKnobPositions { 0.0f, 2.0f, 5.0f, 8.0f, 10.0f };
constexpr std::array<EnvAmountCurve, VoiceModel::count> envAmountTable { {
    { 0.1f, 0.16f, 0.95f, 5.4f, 5.4f },  // "MC-202"
    { 0.4f, 1.0f, 2.0f, 3.2f, 4.0f },    // "Bassboy"
    { 0.5f, 1.2f, 2.4f, 3.8f, 4.6f },    // "TB-303"
} };

using CutoffCurve = std::array<float, 11>;
constexpr std::array<CutoffCurve, VoiceModel::count> cutoffTable { {
    { 7.0f, 7.0f, 10.6f, 20.0f, 34.5f, 53.0f, 219.0f, 592.9f, 1568.3f, 4196.8f, 11230.9f },           // "MC-202"
    { 121.6f, 123.8f, 155.4f, 184.8f, 277.1f, 422.9f, 518.7f, 777.1f, 1341.5f, 1504.6f, 1671.8f },  // "Bassboy"
    { 72.0f, 76.0f, 84.0f, 95.0f, 110.0f, 160.0f, 340.0f, 700.0f, 1250.0f, 1850.0f, 2400.0f },      // "TB-303"
} };

// The "TB-303" and "Bassboy" filter envelope snaps open whatever the attack knob says.
constexpr double fastFilterAttackTau = 0.0005;

// Switches count as on above 0.5.
bool isOn (float switchValue) { return switchValue > 0.5f; }

// Truncates, so a choice value of 1.9 selects 1.
int32_t truncated (float choiceValue) { return static_cast<int32_t> (choiceValue); }

float vcoModDepthFor (float vcoMod)
{
    // A knob at zero or below gives no modulation. Above 10 the lookup is held at 10, but the
    // (knob/10 + 0.5) factor keeps growing.
    if (vcoMod <= 0.0f)
        return 0.0f;
    return (vcoMod / 10.0f + 0.5f) * interpolateBreakpoints (std::min (vcoMod, 10.0f), vcoModKnobPositions, vcoModDepthTable) * 0.5f;
}

// "TB-303" and "Bassboy" decay: geometric from Z to B seconds over the knob's travel.
double modelDecayTau (int32_t model, float decayKnob)
{
    // The time grows tenfold across the knob for both models. For tb303 it is 0.2 s at 0, about
    // 0.63 s at 5 (0.2 × √10) and 2.0 s at 10.
    const double shortest = model == VoiceModel::tb303 ? 0.2 : 0.15;
    const double longest = model == VoiceModel::tb303 ? 2.0 : 1.5;
    return shortest * std::pow (longest / shortest, static_cast<double> (decayKnob) / 10.0);
}

// Both envelopes from the knobs; the "TB-303" and "Bassboy" filter envelope snaps open and
// their decay knob follows the model's own law on both.
void setEnvelopeCoefficients (BlockControls& block, double sampleRate)
{
    const auto& inputs = block.envelope;
    const int32_t model = block.voice.model;
    block.ampEnvelope = Envelope::coefficientsFor (inputs.attack, inputs.decay, inputs.sustain, inputs.release, sampleRate);
    // The filter envelope starts as a copy of the amp envelope, and mc202 keeps it that way.
    block.filterEnvelope = block.ampEnvelope;
    if (model == VoiceModel::mc202)
        return;

    block.filterEnvelope.attack = onePoleCoefficient (fastFilterAttackTau, sampleRate);
    const double decayCoefficient = onePoleCoefficient (modelDecayTau (model, inputs.decay), sampleRate);
    // Both envelopes share the model's decay, whatever Envelope::coefficientsFor derived from the
    // knob.
    block.ampEnvelope.decay = decayCoefficient;
    block.filterEnvelope.decay = decayCoefficient;
}
} // namespace

BlockControls prepareBlockControls (const VoiceParameters& p, double sampleRate)
{
    BlockControls block;
    auto& v = block.voice;

    v.model = VoiceModel::fromValue (p.model);
    v.isBassboy = v.model == VoiceModel::bassboy;
    v.manualPulseWidth = static_cast<double> (interpolateBreakpoints (std::clamp (p.pwm, 1.0f, 9.0f), pwmKnobPositions, pulseWidthTable));
    v.pulseWidthSource = truncated (p.pwmSource);
    v.squareLevel = p.mixSquare / 10.0f;
    v.sawLevel = p.mixSaw / 10.0f;
    v.subLevel = p.mixSub / 10.0f;
    v.resonance = p.vcfRes;
    v.keyFollow = p.vcfKeyFollow / 10.0f;
    v.vcfModDepth = p.vcfMod / 10.0f;
    v.volume = p.volume / 10.0f;
    v.sawLeak = static_cast<float> (2.0 * std::pow (10.0, -1.725));
    v.sampleRate = sampleRate;
    // Choice 1 of "vca_mode" is "GATE" in the layout.
    bool gateMode = truncated (p.vcaMode) == 1;
    float vcoMod = p.vcoMod;

    // The "MC-202" has every section on; the other two honour the section switches.
    const bool honoursSwitches = v.model != VoiceModel::mc202;
    if (honoursSwitches)
    {
        if (! isOn (p.secLfo))
        {
            v.vcfModDepth = 0.0f;
            vcoMod = 0.0f;
        }
        // With the VCO section off, the source is forced to 1, which is "MAN" in the layout's
        // "pwm_src" list.
        if (! isOn (p.secVco))
            v.pulseWidthSource = 1;
        if (! isOn (p.secMixer))
            v.subLevel = 0.0f;
        if (! isOn (p.secVcf))
        {
            v.vcfModDepth = 0.0f;
            v.keyFollow = 0.0f;
        }
    }

    // This comes after the switches, so bassboy drops the filter LFO and key follow even when
    // their sections are on.
    if (v.isBassboy)
    {
        v.drive = p.bbDrive / 10.0f;
        v.distortion = p.bbDistortion / 10.0f;
        v.cutoffStep = p.bbCutoffStep / 10.0f;
        v.triangleLevel = p.bbTriangle / 10.0f;
        v.vcfModDepth = 0.0f;
        v.keyFollow = 0.0f;
    }

    auto& envelope = block.envelope;
    envelope.attack = p.envAttack;
    envelope.decay = p.envDecay;
    envelope.sustain = p.envSustain;
    envelope.release = p.envRelease;
    if (honoursSwitches)
    {
        if (! isOn (p.secVca))
            gateMode = true;
        // Decay is kept, while attack and sustain drop to 0 and release goes to 1.
        if (! isOn (p.secEnv))
        {
            envelope.attack = 0.0f;
            envelope.sustain = 0.0f;
            envelope.release = 1.0f;
        }
    }
    envelope.gateMode = gateMode;

    v.vcoModDepth = vcoModDepthFor (vcoMod);
    v.envAmount = interpolateBreakpoints (p.vcfEnv, envKnobPositions, forModel (envAmountTable, v.model));

    // The value is divided by the sample rate, giving a per-sample step. At knob 5 the numerator
    // is 3.03, and each knob unit multiplies it by 2^0.7, about 1.62.
    block.lfoIncrement = 3.03 * std::exp2 (0.7 * (static_cast<double> (p.lfoRate) - 5.0)) / sampleRate;
    block.targetCutoff = interpolateExponential (p.vcfFreq, forModel (cutoffTable, v.model));
    // Grit scales a fixed small amplitude; a grit of 0 gives 0.
    block.gritAmplitude = static_cast<float> (std::pow (10.0, -3.9)) * p.grit * 3.0f;
    // Must run after the envelope inputs and the model are final.
    setEnvelopeCoefficients (block, sampleRate);
    return block;
}
