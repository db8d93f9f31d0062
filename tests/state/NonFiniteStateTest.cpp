/*
 * Checks that values which are not finite never reach a KR417Processor parameter and never appear
 * in anything it saves. One test plants such text in a state tree and applies it. One writes a
 * preset holding "nan", loads it by MIDI program change, then plays a note and checks every
 * sample. One pushes NaN in through the host interface and inspects the state XML, the host's
 * binary blob and a preset saved through PresetBrowser.
 */
#include "TemporaryHome.h"
#include "core/KR417Processor.h"
#include "state/PresetBrowser.h"
#include "state/PresetText.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A non-finite value never reaches a parameter, and no saved file ever holds one.
namespace
{
// Reads the plain value the tree keeps in its atomic, not the 0 to 1 value a host sees.
float valueOf (KR417Processor& processor, const char* id) { return processor.parameterTree().getRawParameterValue (id)->load(); }

// setValueNotifyingHost takes a 0 to 1 value, so the plain value goes through the parameter's own
// range first.
void setPlain (KR417Processor& processor, const char* id, float plain)
{
    auto* parameter = processor.parameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// Checks each direct child's value attribute both as a number and as text. The text check fails on
// any letter n in either case, and every spelling in nonFiniteTexts holds one, whatever the number
// parser makes of it.
bool everyValueFinite (const juce::XmlElement& state)
{
    for (const auto* child : state.getChildIterator())
        if (! std::isfinite (child->getDoubleAttribute ("value")) || child->getStringAttribute ("value").containsIgnoreCase ("n"))
            return false;
    return true;
}

const char* const nonFiniteTexts[] { "nan", "NaN", "-nan", "inf", "-inf", "infinity" };
} // namespace

// A non-finite value reads as a missing child, which the framework resets to its default.
TEST (NonFiniteState, AValueThatIsNotFiniteCountsAsMissing)
{
    TemporaryHome home;
    KR417Processor processor;
    auto* resonance = processor.parameterTree().getParameter ("vcf_res");
    // Kept in plain units so it compares directly with valueOf.
    const float defaultValue = resonance->convertFrom0to1 (resonance->getDefaultValue());
    for (const auto* text : nonFiniteTexts)
    {
        SCOPED_TRACE (text);
        // Both values are moved away from what the applied state will bring, so the reset to
        // default and the applied 6 each show as a change.
        setPlain (processor, "vcf_res", defaultValue + 3.0f);
        setPlain (processor, "volume", 4.0f);
        auto state = processor.createStateXml();
        state->getChildByAttribute ("id", "vcf_res")->setAttribute ("value", text);
        state->getChildByAttribute ("id", "volume")->setAttribute ("value", 6.0);

        // One child is broken and one is fine: only the broken one falls back, and the rest of the
        // apply still happens.
        processor.applyState (*state);
        EXPECT_EQ (valueOf (processor, "vcf_res"), defaultValue);
        EXPECT_EQ (valueOf (processor, "volume"), 6.0f) << "the other values are applied";
    }
}

// The crash reported from the field: delay time and sync "nan", loaded by program change.
TEST (NonFiniteState, APresetWithANanDelayLoadedByProgramChangePlaysFinite)
{
    TemporaryHome home;
    KR417Processor processor;
    auto state = processor.createStateXml();
    for (const auto* id : { "del_time", "fx_sync" })
        state->getChildByAttribute ("id", id)->setAttribute ("value", "nan");
    for (const auto* id : { "fx_on", "del_mix" })
        state->getChildByAttribute ("id", id)->setAttribute ("value", 10.0);
    // The leading 0 sorts this file ahead of "101 Vibes", the first factory name, so program 0
    // selects it.
    home.presetFolder().getChildFile ("0 Nan Delay.kr417preset").replaceWithText (PresetText::toText (*state));

    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 0), 0);
    // processBlock only records the program change; the file is read when loadPendingProgram runs.
    processor.processBlock (buffer, midi);
    processor.loadPendingProgram();
    ASSERT_EQ (internals (processor).programChangeName, "0 Nan Delay");

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, static_cast<juce::uint8> (100)), 0);
    // 40 blocks of 256 samples is 10240 samples, about 0.21 s at 48 kHz.
    for (int block = 0; block < 40; ++block)
    {
        processor.processBlock (buffer, midi);
        // Clearing after the first block sends the note-on only once.
        midi.clear();
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
    }
    EXPECT_TRUE (std::isfinite (valueOf (processor, "del_time")));
    EXPECT_TRUE (std::isfinite (valueOf (processor, "fx_sync")));
}

// A host may automate a parameter to NaN; the state, the host blob and a saved preset still
// hold only finite values.
TEST (NonFiniteState, NoSavedStateHoldsANonFiniteValue)
{
    TemporaryHome home;
    KR417Processor processor;
    for (const auto* id : { "del_mix", "vcf_freq", "fx_on", "model", "seq_mode" })
        processor.parameterTree().getParameter (id)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    const auto state = processor.createStateXml();
    ASSERT_NE (state, nullptr);
    EXPECT_TRUE (everyValueFinite (*state)) << state->toString();

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    const auto fromBlob = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (fromBlob, nullptr);
    EXPECT_TRUE (everyValueFinite (*fromBlob));

    PresetBrowser browser (processor, home.presetFolder());
    // The extension is added to the chosen name, and the next line searches that file's text for
    // "nan" in any case.
    ASSERT_TRUE (browser.saveCurrentStateAs (home.folder.getChildFile ("saved")).startsWith ("SAVED"));
    EXPECT_FALSE (home.folder.getChildFile ("saved.kr417preset").loadFileAsString().containsIgnoreCase ("nan"));
}
