/*
 * Pins down the parameter set a host sees: the order, identifiers, names, kinds, ranges and
 * defaults, the choice lists, and how values become display text and back. The table is compared
 * by index against getParameters(), so its order is the host's index order, and a change to either
 * side breaks the test. seq_swing, the last parameter, is checked on its own. ValueTextTest sets
 * fx_sync on each fresh processor before reading text, because the delay and reverb time texts
 * depend on it.
 */
#include "core/KR417Processor.h"

#include <gtest/gtest.h>

namespace
{
// The JUCE parameter class each row must be, checked by dynamic_cast.
enum class Kind { Float, Int, Choice, Bool };

struct Expected
{
    const char* id;
    const char* name;
    Kind kind;
    // low, high and defaultValue are plain values, not normalised ones; for choices they are
    // indices.
    float low, high, defaultValue;
    const char* defaultText = nullptr; // choices and bools: the text a host shows at the default
};

// Row i is compared with getParameters()[i], so inserting a row shifts every later check. A choice
// row runs from 0 to its last index and its default is an index: seq_div spans 0 to 14 for its
// fifteen entries, and default 3 is the fourth entry, "1/16".
const Expected table[] = {
    { "model", "Model", Kind::Choice, 0, 2, 0, "MC-202" },
    { "lfo_rate", "LFO Rate", Kind::Float, 0, 10, 3 },
    { "lfo_delay", "LFO Delay", Kind::Float, 0, 10, 0 },
    { "vco_mod", "VCO LFO Mod", Kind::Float, 0, 10, 0 },
    { "porta", "Portamento", Kind::Float, 0, 10, 0 },
    { "pwm", "Pulse Width", Kind::Float, 0, 10, 5 },
    { "pwm_src", "PW Source", Kind::Choice, 0, 2, 1, "MAN" },
    { "mix_sqr", "Square Level", Kind::Float, 0, 10, 10 },
    { "mix_saw", "Saw Level", Kind::Float, 0, 10, 0 },
    { "mix_sub", "Sub Level", Kind::Float, 0, 10, 0 },
    { "sub_type", "Sub Type", Kind::Choice, 0, 1, 0, "1 Oct" },
    { "mix_acc", "Accent Amount", Kind::Float, 0, 10, 6 },
    { "vcf_freq", "Cutoff", Kind::Float, 0, 10, 6 },
    { "vcf_res", "Resonance", Kind::Float, 0, 10, 0 },
    { "vcf_env", "Env Mod", Kind::Float, 0, 10, 4 },
    { "vcf_mod", "VCF LFO Mod", Kind::Float, 0, 10, 0 },
    { "vcf_kybd", "Key Follow", Kind::Float, 0, 10, 10 },
    { "vca_mode", "VCA Mode", Kind::Choice, 0, 1, 1, "GATE" },
    { "env_a", "Attack", Kind::Float, 0, 10, 0 },
    { "env_d", "Decay", Kind::Float, 0, 10, 5 },
    { "env_s", "Sustain", Kind::Float, 0, 10, 0 },
    { "env_r", "Release", Kind::Float, 0, 10, 2 },
    { "seq_on", "Sequencer On", Kind::Bool, 0, 1, 0 },
    { "seq_mode", "Mode", Kind::Int, 1, 16, 12 },
    { "seq_notes", "Notes (Density)", Kind::Int, 1, 16, 10 },
    { "seq_length", "Length", Kind::Int, 1, 16, 16 },
    { "seq_gate", "Gate", Kind::Float, 10, 200, 80 },
    { "seq_div", "Division", Kind::Choice, 0, 14, 3, "1/16" },
    { "seq_accent", "Accent Density", Kind::Int, 0, 100, 50 },
    { "seq_slide", "Slide Density", Kind::Int, 0, 100, 30 },
    { "seq_key", "Key", Kind::Choice, 0, 11, 0, "C" },
    { "seq_minor", "Minor", Kind::Bool, 0, 1, 1 },
    { "generate", "Generate", Kind::Float, 0, 1, 0 },
    { "fx_on", "FX On", Kind::Bool, 0, 1, 1 },
    { "satch", "Saturation", Kind::Float, 0, 10, 0 },
    { "del_time", "Delay Time", Kind::Float, 0, 10, 4 },
    { "del_fb", "Delay Feedback", Kind::Float, 0, 10, 3 },
    { "del_mix", "Delay Mix", Kind::Float, 0, 10, 0 },
    { "fx_sync", "Delay Sync", Kind::Bool, 0, 1, 1 },
    { "rev_time", "Reverb Time", Kind::Float, 0, 10, 4 },
    { "rev_size", "Reverb Size", Kind::Float, 0, 10, 5 },
    { "rev_mix", "Reverb Mix", Kind::Float, 0, 10, 0 },
    { "bb_tri", "BB Triangle Level", Kind::Float, 0, 10, 0 },
    { "bb_drive", "BB Drive", Kind::Float, 0, 10, 0 },
    { "bb_dist", "BB Distortion", Kind::Float, 0, 10, 0 },
    { "bb_cstep", "BB Cutoff Step", Kind::Float, 0, 10, 0 },
    { "sec_lfo", "sec_lfo", Kind::Bool, 0, 1, 0 },
    { "sec_vco", "sec_vco", Kind::Bool, 0, 1, 0 },
    { "sec_mixer", "sec_mixer", Kind::Bool, 0, 1, 0 },
    { "sec_vcf", "sec_vcf", Kind::Bool, 0, 1, 0 },
    { "sec_vca", "sec_vca", Kind::Bool, 0, 1, 0 },
    { "sec_env", "sec_env", Kind::Bool, 0, 1, 0 },
    { "poly", "Polyphonic Mode", Kind::Bool, 0, 1, 0 },
    { "grit", "Grit (noise floor)", Kind::Float, 0, 1, 1 },
    { "volume", "Volume", Kind::Float, 0, 10, 8 },
};

} // namespace

TEST (ParameterLayout, HostSeesEveryParameterInOrderWithItsKindRangeAndDefault)
{
    KR417Processor processor;
    const auto& hostList = processor.getParameters();
    ASSERT_EQ (hostList.size(), 56); // the first release's 55, then "seq_swing"

    // Only the 55 tabled rows are looped over; index 55 is left to the swing test.
    for (int index = 0; index < 55; ++index)
    {
        const auto& expected = table[index];
        SCOPED_TRACE (expected.id);
        // A parameter that is not a RangedAudioParameter stops its row here before it is used.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hostList[index]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), expected.id);
        // getName with a limit of 100 characters is longer than any name in the table, so the full
        // name is compared.
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getVersionHint(), 0);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_TRUE (parameter->getLabel().isEmpty());

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.low);
        EXPECT_FLOAT_EQ (range.end, expected.high);
        // The default is checked in plain units: the host's normalised default goes back through
        // the range, so for volume it must come out as 8.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), expected.defaultValue);

        switch (expected.kind)
        {
            case Kind::Float:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
                // Float parameters must be continuous and linear, with no step interval and a skew
                // of 1, so normalised values map straight onto the plain range.
                EXPECT_EQ (range.interval, 0.0f);
                EXPECT_EQ (range.skew, 1.0f);
                break;
            case Kind::Int: EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (parameter), nullptr); break;
            case Kind::Choice:
                ASSERT_NE (dynamic_cast<juce::AudioParameterChoice*> (parameter), nullptr);
                // The host's text at the default must match the table; for seq_key the default
                // index 0 reads "C".
                EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 100), expected.defaultText);
                break;
            case Kind::Bool: EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr); break;
        }
    }
}

TEST (ParameterLayout, ChoiceListsAreComplete)
{
    // Builds a fresh processor for each call and returns a copy of its choice list; the cast
    // expects the id to name a choice parameter.
    const auto layoutChoices = [] (const char* id)
    {
        KR417Processor processor;
        return dynamic_cast<juce::AudioParameterChoice*> (processor.parameterTree().getParameter (id))->choices;
    };
    // The full list in order, which fixes each index: "1/16" is index 3, seq_div's default.
    EXPECT_EQ (layoutChoices ("seq_div").joinIntoString (","),
               "1/32t,1/32,1/16t,1/16,1/8t,1/8,1/4t,3/16,1/4,5/16,1/2t,3/8,1/2,3/4,1/1");
    EXPECT_EQ (layoutChoices ("seq_key").joinIntoString (","), "C,C#,D,D#,E,F,F#,G,G#,A,A#,B");
}

// Added after the first release, behind its 55 parameters so that their indices stay.
TEST (ParameterLayout, SwingComesLastFrom50To75PercentStraightByDefault)
{
    KR417Processor processor;
    auto* swing = dynamic_cast<juce::AudioParameterFloat*> (processor.getParameters()[55]);
    ASSERT_NE (swing, nullptr);
    EXPECT_EQ (swing->getParameterID(), "seq_swing");
    EXPECT_EQ (swing->getName (100), "Swing");
    EXPECT_EQ (swing->getLabel(), "%");
    EXPECT_FLOAT_EQ (swing->range.start, 50.0f);
    EXPECT_FLOAT_EQ (swing->range.end, 75.0f);
    // get() returns the plain value, so the default of 50 is the bottom of the range.
    EXPECT_FLOAT_EQ (swing->get(), 50.0f);
    // The text is taken through the base parameter reference, as a host would ask for it; 66.67 is
    // shown to one decimal as "66.7".
    const auto& asHostSeesIt = *processor.getParameters()[55];
    EXPECT_EQ (asHostSeesIt.getText (swing->convertTo0to1 (66.67f), 100), "66.7");
}

namespace
{
struct TextCase
{
    const char* id;
    float value;       // plain
    bool synced;       // fx_sync, which decides how the two times read
    const char* text;  // what hosts, the LCD and the listings show
    float readBack;    // what that text reads as
};

// Lets the test runner describe a failing row by id, value and whether the times are synced.
void PrintTo (const TextCase& c, std::ostream* os) { *os << c.id << " " << c.value << (c.synced ? " synced" : ""); }

class ValueTextTest : public ::testing::TestWithParam<TextCase>
{
};
} // namespace

// One row per kind of parameter: value to text, and the text back to a value.
TEST_P (ValueTextTest, ValueToTextAndBack)
{
    const auto& c = GetParam();
    KR417Processor processor;
    // fx_sync is set before the parameter under test is read, because the delay and reverb times
    // show different text with and without sync.
    auto* sync = processor.parameterTree().getParameter ("fx_sync");
    sync->setValueNotifyingHost (c.synced ? 1.0f : 0.0f);
    auto* parameter = processor.parameterTree().getParameter (c.id);
    const float normalised = parameter->convertTo0to1 (c.value);

    EXPECT_EQ (parameter->getText (normalised, 0), c.text);
    // The round trip parses the text back and must land within 1e-4 of readBack, which differs
    // from the value where the text rounds: 26/3 shows "8.67" and reads back as 8.67, not 8.666.
    EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValueForText (c.text)), c.readBack, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (
    Kinds, ValueTextTest,
    ::testing::Values (TextCase { "volume", 26.0f / 3.0f, true, "8.67", 8.67f },       // 0 to 10: two decimals
                       TextCase { "satch", 16.0f / 3.0f, true, "5.33", 5.33f },
                       TextCase { "vcf_res", 7.5f, true, "7.5", 7.5f },
                       TextCase { "env_d", 8.0f, true, "8", 8.0f },
                       TextCase { "grit", 0.25f, true, "0.25", 0.25f },             // 0 to 1
                       TextCase { "seq_gate", 48.0f, true, "48%", 48.0f },           // a percentage
                       TextCase { "seq_gate", 47.5f, true, "47.5%", 47.5f },
                       TextCase { "seq_accent", 20.0f, true, "20%", 20.0f },         // a whole percentage
                       TextCase { "seq_mode", 9.0f, true, "9", 9.0f },               // whole numbers
                       TextCase { "del_time", 16.0f / 3.0f, false, "500 ms", 16.0f / 3.0f }, // a free time
                       TextCase { "del_time", 2.0f, true, "1/16", 2.0f },            // a synced note length
                       TextCase { "rev_time", 16.0f / 3.0f, false, "5.33", 5.33f },  // damping, not a time
                       TextCase { "rev_time", 4.0f, true, "1/16.", 4.0f },
                       TextCase { "seq_div", 0.0f, true, "1/32t", 0.0f },            // choices stay
                       TextCase { "model", 2.0f, true, "TB-303", 2.0f },
                       TextCase { "fx_on", 1.0f, true, "On", 1.0f },                 // switches stay
                       TextCase { "seq_swing", 66.67f, true, "66.7", 66.7f }));

// What a host types: a bare number is the value, whatever the unit shown.
TEST (ValueText, TypedNumbersAreValues)
{
    KR417Processor processor;
    // Each row holds the id, the typed text and the plain value expected. A unit may follow the
    // number, as in "35 %"; "920ms" on del_time lands at 10, the top of its range, and "loud",
    // which holds no number, gives 0.
    const std::tuple<const char*, const char*, float> typed[] {
        { "volume", "7.5", 7.5f }, { "seq_gate", "120", 120.0f }, { "seq_slide", "35 %", 35.0f },
        { "del_time", "7.5", 7.5f }, { "del_time", "920ms", 10.0f }, { "volume", "loud", 0.0f },
    };
    for (const auto& [id, text, expected] : typed)
    {
        auto* parameter = processor.parameterTree().getParameter (id);
        // getValueForText returns a normalised value, so it is converted back to plain units
        // before the comparison.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValueForText (text)), expected, 1.0e-4f) << id << " " << text;
    }
}
