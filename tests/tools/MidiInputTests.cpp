#include "MidiInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
void writeVariableLength (std::vector<juce::uint8>& out, juce::uint32 value)
{
    std::vector<juce::uint8> groups { static_cast<juce::uint8> (value & 0x7f) };
    for (value >>= 7; value > 0; value >>= 7)
        groups.insert (groups.begin(), static_cast<juce::uint8> (0x80 | (value & 0x7f)));
    out.insert (out.end(), groups.begin(), groups.end());
}

// A one-track file at 960 ticks per quarter note: a system-exclusive event of the given status
// (0xf0, or 0xf7 for an escape) and length, then middle C held for one quarter note.
std::vector<juce::uint8> fileWithSysex (juce::uint8 status, juce::uint32 length, bool endsWithF7)
{
    std::vector<juce::uint8> track { 0x00, status };
    writeVariableLength (track, length);
    for (juce::uint32 i = 0; i < length; ++i)
        track.push_back (endsWithF7 && i + 1 == length ? 0xf7 : static_cast<juce::uint8> (i % 0x70));
    for (const juce::uint8 byte : { 0x00, 0x90, 0x3c, 0x64, 0x87, 0x40, 0x80, 0x3c, 0x00, 0x00, 0xff, 0x2f, 0x00 })
        track.push_back (byte);

    std::vector<juce::uint8> file { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xc0, 'M', 'T', 'r', 'k' };
    const auto size = static_cast<juce::uint32> (track.size());
    for (const int shift : { 24, 16, 8, 0 })
        file.push_back (static_cast<juce::uint8> (size >> shift));
    file.insert (file.end(), track.begin(), track.end());
    return file;
}

struct SysexCase
{
    juce::uint8 status;
    juce::uint32 length;
    bool endsWithF7;
};
} // namespace

// System-exclusive events are skipped by their stated length, whatever bytes that length is
// written with (15232 is written 0xf7 0x00), and the notes after them play where they stand.
TEST (MidiInput, NotesAfterASysexPlayWhateverItsLength)
{
    const SysexCase cases[] {
        { 0xf0, 5, true },      { 0xf0, 127, true },    { 0xf0, 128, true },  { 0xf0, 15232, true },
        { 0xf0, 15359, true },  { 0xf0, 16383, true },  { 0xf0, 6, false }, // the first packet of several
        { 0xf7, 15232, false }, // an escape: any bytes
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.status) + " length " + juce::String (c.length));
        const auto bytes = fileWithSysex (c.status, c.length, c.endsWithF7);
        MidiInput input;
        ASSERT_TRUE (input.read (bytes.data(), bytes.size(), 120.0, 48000.0).wasOk());

        juce::MidiBuffer block;
        input.fillBlock (block, 0, 48000);
        std::vector<std::pair<int, juce::String>> played;
        for (const auto event : block)
            played.push_back ({ event.samplePosition, event.getMessage().getDescription() });
        const std::vector<std::pair<int, juce::String>> expected {
            { 0, juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)).getDescription() },
            { 24000, juce::MidiMessage::noteOff (1, 60, static_cast<juce::uint8> (0)).getDescription() },
        };
        EXPECT_EQ (played, expected);
    }
}
