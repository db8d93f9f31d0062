/*
 * Rewrites a standard MIDI file chunk by chunk: track chunks are walked event by event with a
 * bounded Reader, system-exclusive events are dropped and their delta times carried to the next
 * kept event, and every kept event is written with its own status byte. Other chunks are copied as
 * they are, and each rewritten track gets a new length header.
 */
#include "MidiSysexFilter.h"

#include <cstdint>
#include <cstring>

namespace MidiSysexFilter
{
namespace
{
constexpr std::uint32_t largestDelta = 0x0fffffff; // what four bytes of a variable-length number hold

// A cursor over one track's bytes; every read checks against end, so a damaged track fails with
// false instead of reading past its chunk.
class Reader
{
public:
    Reader (const std::uint8_t* start, size_t size) : bytes (start), end (size) {}

    bool atEnd() const { return position >= end; }
    size_t left() const { return end - position; }

    bool byte (std::uint8_t& value)
    {
        if (atEnd())
            return false;
        value = bytes[position++];
        return true;
    }

    bool peek (std::uint8_t& value) const
    {
        if (atEnd())
            return false;
        value = bytes[position];
        return true;
    }

    // A variable-length number of at most four bytes.
    bool variableLength (std::uint32_t& value)
    {
        value = 0;
        // Each byte gives seven bits, a set high bit meaning more follow; e.g. 0x81 0x00 gives
        // 128. A number still unfinished after four bytes fails.
        for (int i = 0; i < 4; ++i)
        {
            std::uint8_t b = 0;
            if (! byte (b))
                return false;
            value = (value << 7) | (b & 0x7fu);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }

    // Hands back where the skipped bytes begin so the caller can copy them; with fewer than count
    // bytes left it fails without moving.
    bool skip (size_t count, const std::uint8_t*& skipped)
    {
        if (count > left())
            return false;
        skipped = bytes + position;
        position += count;
        return true;
    }

private:
    const std::uint8_t* bytes;
    size_t position = 0, end;
};

// Groups are taken low seven bits first and written high first, every byte but the last with 0x80
// set; e.g. 200 gives groups 0x48, 0x01 and is written 0x81 0x48.
void writeVariableLength (juce::MemoryOutputStream& out, std::uint32_t value)
{
    std::uint8_t groups[4];
    int count = 0;
    do
    {
        groups[count++] = static_cast<std::uint8_t> (value & 0x7f);
        value >>= 7;
    } while (value > 0 && count < 4);
    while (count > 0)
    {
        --count;
        out.writeByte (static_cast<char> (groups[count] | (count > 0 ? 0x80 : 0)));
    }
}

// A delta time carried past the events taken out, split when it outgrows one number (an empty
// sequencer-specific meta event holds the rest, which the render ignores).
void writeDelta (juce::MemoryOutputStream& out, std::uint64_t delta)
{
    // Each pass writes a full-size delta and an empty FF 7F 00 event, so no time is lost; e.g.
    // 0x10000000 becomes 0x0fffffff, the empty event, then a delta of 1.
    for (; delta > largestDelta; delta -= largestDelta)
    {
        writeVariableLength (out, largestDelta);
        out.writeByte (static_cast<char> (0xff));
        out.writeByte (0x7f);
        out.writeByte (0);
    }
    writeVariableLength (out, static_cast<std::uint32_t> (delta));
}

// The data bytes of a channel or system message after its status byte.
int dataBytesOf (std::uint8_t status)
{
    // E.g. a 0x90 note-on takes 2, a 0xc0 program change 1, 0xf2 song position 2, a 0xf8 clock 0.
    switch (status & 0xf0)
    {
        case 0xc0:
        case 0xd0:
            return 1;
        case 0xf0:
            return status == 0xf2 ? 2 : (status == 0xf1 || status == 0xf3) ? 1 : 0;
        default:
            return 2;
    }
}

// One track's events without system-exclusive ones; false with a reason when the track is damaged.
bool filterTrack (Reader track, juce::MemoryOutputStream& out, juce::String& problem)
{
    // Sums the deltas of dropped events until an event is written, in 64 bits so that many large
    // dropped deltas cannot overflow.
    std::uint64_t delta = 0;
    std::uint8_t runningStatus = 0;
    while (! track.atEnd())
    {
        std::uint32_t eventDelta = 0;
        if (! track.variableLength (eventDelta))
            return (problem = "has a track that ends inside a delta time"), false;
        delta += eventDelta;

        std::uint8_t status = 0;
        if (! track.peek (status))
            return (problem = "has a track that ends after a delta time"), false;
        // A data byte where a status is expected repeats the last channel status; e.g. 90 3c 40 00
        // 3e 40 is two note-ons.
        if (status >= 0x80)
            track.byte (status);
        else if (runningStatus == 0)
            return (problem = "has a track event without a status byte"), false;
        else
            status = runningStatus;

        const std::uint8_t* body = nullptr;
        std::uint32_t length = 0;
        if (status == 0xf0 || status == 0xf7)
        {
            if (! track.variableLength (length) || ! track.skip (length, body))
                return (problem = "has a system-exclusive event longer than its track"), false;
            continue; // its delta goes to the next event
        }
        if (status == 0xff)
        {
            std::uint8_t type = 0;
            if (! track.byte (type) || ! track.variableLength (length) || ! track.skip (length, body))
                return (problem = "has a meta event longer than its track"), false;
            writeDelta (out, delta);
            out.writeByte (static_cast<char> (status));
            out.writeByte (static_cast<char> (type));
            writeVariableLength (out, length);
            out.write (body, length);
        }
        else
        {
            // Only channel statuses become running status; system messages leave it as it was.
            if (status < 0xf0)
                runningStatus = status;
            if (! track.skip (static_cast<size_t> (dataBytesOf (status)), body))
                return (problem = "has a track that ends inside a message"), false;
            writeDelta (out, delta);
            out.writeByte (static_cast<char> (status)); // every status written out: no running status
            out.write (body, static_cast<size_t> (dataBytesOf (status)));
        }
        // The carried time has been written with this event, so it starts again from zero.
        delta = 0;
    }
    return true;
}

std::uint32_t bigEndian32 (const std::uint8_t* p)
{
    return (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8) | p[3];
}
} // namespace

std::optional<juce::MemoryBlock> withoutSysex (const void* data, size_t size, juce::String& problem)
{
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    // Bytes too short for a header or without MThd are passed through untouched.
    if (size < 8 || std::memcmp (bytes, "MThd", 4) != 0)
        return juce::MemoryBlock (data, size);

    juce::MemoryOutputStream out (size);
    size_t position = 0;
    // Each chunk is an 8-byte header (four-letter type, big-endian length) followed by its body.
    while (size - position >= 8)
    {
        const auto* chunk = bytes + position;
        const auto length = bigEndian32 (chunk + 4);
        // A track that overruns the file is damage; any other oversized chunk ends the loop and is
        // copied with the rest.
        if (length > size - position - 8)
        {
            if (std::memcmp (chunk, "MTrk", 4) == 0)
                return (problem = "has a track chunk longer than the file"), std::nullopt;
            break; // the framework judges what is left
        }
        if (std::memcmp (chunk, "MTrk", 4) != 0)
        {
            out.write (chunk, 8 + length);
        }
        else
        {
            juce::MemoryOutputStream track;
            if (! filterTrack (Reader (chunk + 8, length), track, problem))
                return std::nullopt;
            out.write ("MTrk", 4);
            out.writeIntBigEndian (static_cast<int> (track.getDataSize()));
            out << track.getMemoryBlock();
        }
        position += 8 + length;
    }
    // Whatever follows the last whole chunk, fewer than 8 bytes or an overrunning non-track chunk,
    // is copied as it stands.
    out.write (bytes + position, size - position);
    return out.getMemoryBlock();
}
} // namespace MidiSysexFilter
