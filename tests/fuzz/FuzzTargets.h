#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kr417fuzz
{
using Body = void (*) (const std::uint8_t* data, std::size_t size);

struct Target
{
    std::string name; // also the folder of its seeds and saved findings
    Body body;
};

// The host state blob, as setStateInformation receives it.
void stateBlob (const std::uint8_t* data, std::size_t size);
// Preset file text: parsed as a preset file is, then applied.
void presetText (const std::uint8_t* data, std::size_t size);
// The stored patterns: as the state's "banks" attribute, and as the blob behind it.
void banks (const std::uint8_t* data, std::size_t size);
// A MIDI file as kr417-render --midi reads and plays it.
void midiFile (const std::uint8_t* data, std::size_t size);
// A host's stream of MIDI, parameter changes, transport changes and blocks into processBlock.
void processStream (const std::uint8_t* data, std::size_t size);

const std::vector<Target>& allTargets();
const Target* findTarget (const std::string& name);
} // namespace kr417fuzz
