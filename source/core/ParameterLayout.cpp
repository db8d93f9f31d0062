/*
 * Builds the host parameter list and the texts its parameters show and read back. The valueText
 * functions format numbers with trimmed decimals, and turn the delay and reverb knobs into synced
 * note length names or milliseconds and back. createParameterLayout adds each parameter in host
 * index order through small helpers that attach these conversions. The two time parameters' texts
 * read the "fx_sync" switch through a pointer taken before the switch joins the layout, so they
 * follow its current value. Parameters added later go at the end of the list.
 */
#include "core/ParameterLayout.h"

#include "dsp/EffectsChain.h"

#include <cmath>

namespace valueText
{
namespace
{
// value written with a fixed number of decimals, trailing zeros and a trailing point dropped
juce::String trimmed (float value, int places)
{
    // Rounds to the given places, then lets String drop the zeros. With two places, 8.666 gives
    // "8.67", 7.5 gives "7.50" then "7.5", and 8 gives "8.00", then "8.", then "8". Adding 0.0
    // turns a rounded -0.0 into +0.0.
    const double scale = std::pow (10.0, places);
    const double rounded = std::round (double (value) * scale) / scale + 0.0; // no "-0"
    auto text = juce::String (rounded, places);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    // Any "-0" text that still comes out reads as "0".
    return text == "-0" ? juce::String ("0") : text;
}

int syncedIndex (float knob)
{
    // Non-finite knobs count as 0, and the value is limited to 0..10 before rounding, so the
    // result always indexes the 11 names. A knob of 4.6 rounds to 5, which gives "1/8".
    return static_cast<int> (std::round (juce::jlimit (0.0f, 10.0f, std::isfinite (knob) ? knob : 0.0f)));
}

int syncedNameIndex (const juce::String& text)
{
    // Trimmed and case-blind, so " 1/16t " matches "1/16T" at index 1. Returns -1 when no name
    // matches.
    for (std::size_t i = 0; i < syncedLengthNames.size(); ++i)
        if (text.trim().equalsIgnoreCase (syncedLengthNames[i]))
            return static_cast<int> (i);
    return -1;
}
} // namespace

juce::String decimals (float value) { return trimmed (value, 2); }
juce::String percent (float value) { return trimmed (value, 1) + "%"; }
juce::String freeDelayTime (float knob)
{
    // Whole milliseconds: the seconds from EffectsChain are multiplied by 1000 and rounded.
    return juce::String (juce::roundToInt (EffectsChain::freeDelaySeconds (knob) * 1000.0)) + " ms";
}
juce::String syncedLength (float knob) { return syncedLengthNames[static_cast<std::size_t> (syncedIndex (knob))]; }

float number (const juce::String& text)
{
    // getFloatValue reads the leading number, so "80%" gives 80. A result that is not finite falls
    // back to 0.
    const auto value = text.trim().getFloatValue();
    return std::isfinite (value) ? value : 0.0f;
}

float delayTime (const juce::String& text)
{
    // Names are tried first. Read as a plain number, "1/16" would give 1, while the name table
    // gives its knob value 2.
    if (const int index = syncedNameIndex (text); index >= 0)
        return float (index);
    // "380 ms" reads as 380, is passed on as 0.38 seconds, and EffectsChain turns that into a knob
    // value. Any other text, such as "4.2", is taken as the knob value itself.
    if (text.trim().endsWithIgnoreCase ("ms"))
        return EffectsChain::knobForFreeDelay (double (number (text)) / 1000.0);
    return number (text);
}

float reverbTime (const juce::String& text)
{
    // The reverb time has no millisecond form, only note names or a plain knob value.
    const int index = syncedNameIndex (text);
    return index >= 0 ? float (index) : number (text);
}
} // namespace valueText

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using FloatText = std::function<juce::String (float, int)>;
using FloatReading = std::function<float (const juce::String&)>;

// Every parameter uses version hint 0.
juce::ParameterID idFor (const char* id) { return { id, 0 }; }

// Linear range with no skew. When no conversions are given, the value shows with at most two
// decimals and is read back through valueText::number.
void addFloat (Layout& layout, const char* id, const char* name, float low, float high, float defaultValue,
               FloatText toText = [] (float v, int) { return valueText::decimals (v); },
               FloatReading fromText = valueText::number)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        idFor (id), name, juce::NormalisableRange<float> (low, high), defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (std::move (toText))
            .withValueFromStringFunction (std::move (fromText))));
}

// Knobs run linearly from 0 to 10 and use the default two-decimal text.
void addKnob (Layout& layout, const char* id, const char* name, float defaultValue)
{
    addFloat (layout, id, name, 0.0f, 10.0f, defaultValue);
}

void addInt (Layout& layout, const char* id, const char* name, int low, int high, int defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterInt> (idFor (id), name, low, high, defaultValue));
}

// A typed value is limited to ±1e6 before roundToInt, so a huge number still converts to a bounded
// int. "80%" reads as 80.
void addPercentInt (Layout& layout, const char* id, const char* name, int defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterInt> (
        idFor (id), name, 0, 100, defaultValue,
        juce::AudioParameterIntAttributes()
            .withStringFromValueFunction ([] (int v, int) { return juce::String (v) + "%"; })
            .withValueFromStringFunction ([] (const juce::String& text)
                                          { return juce::roundToInt (juce::jlimit (-1.0e6f, 1.0e6f, valueText::number (text))); })));
}

void addChoice (Layout& layout, const char* id, const char* name, juce::StringArray choices, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (idFor (id), name, choices, defaultIndex));
}

void addBool (Layout& layout, const char* id, const char* name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (idFor (id), name, defaultValue));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Layout layout;

    addChoice (layout, "model", "Model", { "MC-202", "Bassboy", "TB-303" }, 0);
    addKnob (layout, "lfo_rate", "LFO Rate", 3.0f);
    addKnob (layout, "lfo_delay", "LFO Delay", 0.0f);
    addKnob (layout, "vco_mod", "VCO LFO Mod", 0.0f);
    addKnob (layout, "porta", "Portamento", 0.0f);
    addKnob (layout, "pwm", "Pulse Width", 5.0f);
    addChoice (layout, "pwm_src", "PW Source", { "LFO", "MAN", "ENV" }, 1);
    addKnob (layout, "mix_sqr", "Square Level", 10.0f);
    addKnob (layout, "mix_saw", "Saw Level", 0.0f);
    addKnob (layout, "mix_sub", "Sub Level", 0.0f);
    addChoice (layout, "sub_type", "Sub Type", { "1 Oct", "2 Oct" }, 0);
    addKnob (layout, "mix_acc", "Accent Amount", 6.0f);
    addKnob (layout, "vcf_freq", "Cutoff", 6.0f);
    addKnob (layout, "vcf_res", "Resonance", 0.0f);
    addKnob (layout, "vcf_env", "Env Mod", 4.0f);
    addKnob (layout, "vcf_mod", "VCF LFO Mod", 0.0f);
    addKnob (layout, "vcf_kybd", "Key Follow", 10.0f);
    addChoice (layout, "vca_mode", "VCA Mode", { "ENV", "GATE" }, 1);
    addKnob (layout, "env_a", "Attack", 0.0f);
    addKnob (layout, "env_d", "Decay", 5.0f);
    addKnob (layout, "env_s", "Sustain", 0.0f);
    addKnob (layout, "env_r", "Release", 2.0f);
    addBool (layout, "seq_on", "Sequencer On", false);
    addInt (layout, "seq_mode", "Mode", 1, 16, 12);
    addInt (layout, "seq_notes", "Notes (Density)", 1, 16, 10);
    addInt (layout, "seq_length", "Length", 1, 16, 16);
    // The gate runs from 10 to 200 and shows as a percentage, for example "80%".
    addFloat (layout, "seq_gate", "Gate", 10.0f, 200.0f, 80.0f, [] (float v, int) { return valueText::percent (v); });
    addChoice (layout, "seq_div", "Division",
               { "1/32t", "1/32", "1/16t", "1/16", "1/8t", "1/8", "1/4t", "3/16",
                 "1/4", "5/16", "1/2t", "3/8", "1/2", "3/4", "1/1" }, 3);
    addPercentInt (layout, "seq_accent", "Accent Density", 50);
    addPercentInt (layout, "seq_slide", "Slide Density", 30);
    addChoice (layout, "seq_key", "Key",
               { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, 0);
    addBool (layout, "seq_minor", "Minor", true);
    addFloat (layout, "generate", "Generate", 0.0f, 1.0f, 0.0f);
    addBool (layout, "fx_on", "FX On", true);
    // The two times read as note lengths while synced; the switch comes later in the list.
    auto fxSync = std::make_unique<juce::AudioParameterBool> (idFor ("fx_sync"), "Delay Sync", true);
    const auto* synced = fxSync.get();
    addKnob (layout, "satch", "Saturation", 0.0f);
    // While synced, the knob shows the nearest note name; otherwise it shows its free time in ms.
    addFloat (layout, "del_time", "Delay Time", 0.0f, 10.0f, 4.0f,
              [synced] (float v, int) { return synced->get() ? valueText::syncedLength (v) : valueText::freeDelayTime (v); },
              valueText::delayTime);
    addKnob (layout, "del_fb", "Delay Feedback", 3.0f);
    addKnob (layout, "del_mix", "Delay Mix", 0.0f);
    layout.add (std::move (fxSync));
    // While synced it shows a note name, otherwise the bare knob value.
    addFloat (layout, "rev_time", "Reverb Time", 0.0f, 10.0f, 4.0f,
              [synced] (float v, int) { return synced->get() ? valueText::syncedLength (v) : valueText::decimals (v); },
              valueText::reverbTime);
    addKnob (layout, "rev_size", "Reverb Size", 5.0f);
    addKnob (layout, "rev_mix", "Reverb Mix", 0.0f);
    addKnob (layout, "bb_tri", "BB Triangle Level", 0.0f);
    addKnob (layout, "bb_drive", "BB Drive", 0.0f);
    addKnob (layout, "bb_dist", "BB Distortion", 0.0f);
    addKnob (layout, "bb_cstep", "BB Cutoff Step", 0.0f);
    // Six section switches, each using its ID as its display name.
    for (auto* section : { "sec_lfo", "sec_vco", "sec_mixer", "sec_vcf", "sec_vca", "sec_env" })
        addBool (layout, section, section, false);
    addBool (layout, "poly", "Polyphonic Mode", false);
    addFloat (layout, "grit", "Grit (noise floor)", 0.0f, 1.0f, 1.0f);
    addKnob (layout, "volume", "Volume", 8.0f);

    // Added later, after the shipped ones, so that hosts' saved sessions keep their indices.
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        idFor ("seq_swing"), "Swing", juce::NormalisableRange<float> (50.0f, 75.0f), 50.0f,
        juce::AudioParameterFloatAttributes().withLabel ("%").withStringFromValueFunction (
            [] (float value, int) { return juce::String (value, 1); })));

    return layout;
}
