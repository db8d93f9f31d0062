/*
 * Feeds a processor host data built from another processor's state and then damaged in one of the
 * ways listed in damages. It checks that parameters and patterns each change only when that part
 * can be restored whole. Each Damage turns the incoming state XML into the bytes handed to
 * setStateInformation. Its two flags say which parts of the target should afterwards equal the
 * incoming processor rather than keep their own values.
 */
#include "StateTestData.h"

#include <gtest/gtest.h>

#include <functional>

// Damaged host data or a damaged "banks" attribute must change nothing it cannot restore whole.
namespace
{
struct Damage
{
    const char* name;
    std::function<juce::MemoryBlock (juce::XmlElement& state)> hostData;
    // True when the damaged data still carries a readable state, so the target must take the
    // incoming parameter values.
    bool replacesParameters;
    // True only for the intact case: every damage to the banks attribute or to the wrapping must
    // leave the target's own patterns.
    bool replacesPatterns;
};

juce::MemoryBlock wrap (const juce::XmlElement& state)
{
    juce::MemoryBlock block;
    // Produces the framework's binary wrapping of the XML; the intact case shows the processor
    // reads this back whole.
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

juce::MemoryBlock withBanks (juce::XmlElement& state, const juce::String& banks)
{
    // Overwrites the existing attribute, so the rest of the state stays as the incoming processor
    // wrote it.
    state.setAttribute ("banks", banks);
    return wrap (state);
}

juce::String base64OfBytes (size_t count)
{
    juce::MemoryBlock bytes (count);
    // Repeating values 0 to 6 make valid Base64 of exactly count bytes; 2063 and 2065 sit one
    // either side of the 2064-byte blob that the factory presets carry.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char> (i % 7);
    return juce::Base64::toBase64 (bytes.getData(), bytes.getSize());
}

const Damage damages[] = {
    { "intact", [] (juce::XmlElement& s) { return wrap (s); }, true, true },
    { "no banks",
      [] (juce::XmlElement& s)
      {
          s.removeAttribute ("banks");
          return wrap (s);
      },
      true, false },
    { "banks of 2063 bytes", [] (juce::XmlElement& s) { return withBanks (s, base64OfBytes (2063)); }, true, false },
    { "banks of 2065 bytes", [] (juce::XmlElement& s) { return withBanks (s, base64OfBytes (2065)); }, true, false },
    { "banks with a character outside Base64",
      [] (juce::XmlElement& s)
      { return withBanks (s, s.getStringAttribute ("banks").replaceSection (1000, 1, "*")); },
      true, false },
    // Decoding this yields exactly 2064 bytes before it fails: only the failure shows it.
    { "banks followed by garbage",
      [] (juce::XmlElement& s) { return withBanks (s, s.getStringAttribute ("banks") + "A*AA"); }, true, false },
    { "banks under another letter case",
      [] (juce::XmlElement& s)
      {
          const auto banks = s.getStringAttribute ("banks");
          s.removeAttribute ("banks");
          s.setAttribute ("Banks", banks);
          return wrap (s);
      },
      true, false },
    { "8 bytes of host data", [] (juce::XmlElement& s) { auto b = wrap (s); b.setSize (8); return b; }, false, false },
    { "wrong magic",
      [] (juce::XmlElement& s)
      {
          auto b = wrap (s);
          // Spoils the first byte of the header that comes before the XML text.
          b[0] = 'X';
          return b;
      },
      false, false },
    { "zero text length",
      [] (juce::XmlElement& s)
      {
          auto b = wrap (s);
          // Clears bytes 4 to 7, the text length that follows the four-byte header mark.
          for (size_t i = 4; i < 8; ++i)
              b[i] = 0;
          return b;
      },
      false, false },
    { "negative text length",
      [] (juce::XmlElement& s)
      {
          auto b = wrap (s);
          // Sets the top bit of the last length byte; the framework writes that int little-endian,
          // so the stored length turns negative.
          b[7] = static_cast<char> (0x80);
          return b;
      },
      false, false },
    { "text that is not XML",
      [] (juce::XmlElement&)
      {
          juce::MemoryOutputStream out;
          out.write ("VC2!", 4);
          out.writeInt (12);
          out.write ("not xml at all", 13);
          out.writeByte (0);
          return out.getMemoryBlock();
      },
      false, false },
    { "truncated text", [] (juce::XmlElement& s) { auto b = wrap (s); b.setSize (b.getSize() / 2); return b; }, false, false },
};
} // namespace

TEST (BadState, ChangesOnlyWhatItCanRestoreWhole)
{
    // A fixed seed draws the same values on every run, and separate draws for incoming and target
    // let a change, or its absence, be seen.
    juce::Random random (5);
    for (const auto& damage : damages)
    {
        // Puts the damage's name into any failure message from this pass.
        SCOPED_TRACE (damage.name);
        KR417Processor incoming, target;
        StateTestData::randomiseParameters (incoming, random);
        incoming.replacePatterns (StateTestData::randomBlob (random));
        StateTestData::randomiseParameters (target, random);
        target.replacePatterns (StateTestData::randomBlob (random));

        // Captured before the load, so the expectations compare against the values as they were
        // before setStateInformation ran.
        const auto incomingValues = StateTestData::parameterValues (incoming);
        const auto targetValues = StateTestData::parameterValues (target);
        const auto incomingPatterns = incoming.currentPatternBlob();
        const auto targetPatterns = target.currentPatternBlob();

        auto state = incoming.createStateXml();
        ASSERT_NE (state, nullptr);
        // The damage edits state in place and returns the bytes a host would hand over.
        const auto data = damage.hostData (*state);
        target.setStateInformation (data.getData(), static_cast<int> (data.getSize()));

        // For example, the "no banks" case expects incoming's parameters but the target's own
        // patterns.
        StateTestData::expectSameValues (StateTestData::parameterValues (target),
                                         damage.replacesParameters ? incomingValues : targetValues);
        EXPECT_EQ (target.currentPatternBlob(), damage.replacesPatterns ? incomingPatterns : targetPatterns);
    }
}
