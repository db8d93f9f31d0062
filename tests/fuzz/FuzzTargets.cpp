/*
 * Holds the fixed table of fuzz bodies by name, which the replay test iterates and the fuzzer
 * entry searches.
 */
#include "FuzzTargets.h"

namespace kr417fuzz
{
const std::vector<Target>& allTargets()
{
    static const std::vector<Target> targets {
        { "state_blob", stateBlob }, { "preset_text", presetText },         { "banks", banks },
        { "midi_file", midiFile },   { "process_stream", processStream },
    };
    return targets;
}

const Target* findTarget (const std::string& name)
{
    for (const auto& target : allTargets())
        if (target.name == name)
            return &target;
    // Unknown names give nullptr.
    return nullptr;
}
} // namespace kr417fuzz
