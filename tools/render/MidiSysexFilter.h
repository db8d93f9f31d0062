#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The framework's MIDI file reader ends a system-exclusive event at the first 0xf7 byte it
// meets, even inside the event's length (a length of 15232 is written 0xf7 0x00), and then
// reads the rest of the track as garbage. The render ignores system-exclusive events anyway, so
// they are taken out of each track here, by their stated lengths, before the framework reads
// the file; their delta times go to the event that follows.
namespace MidiSysexFilter
{
// The file without system-exclusive events (0xf0 and 0xf7 escapes), or nothing with a reason
// ("has ...") when a track chunk is damaged. Bytes that do not start with a standard MIDI file
// header are returned as they are, for the framework to judge.
std::optional<juce::MemoryBlock> withoutSysex (const void* data, size_t size, juce::String& problem);
} // namespace MidiSysexFilter
