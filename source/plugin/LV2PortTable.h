#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The ports of the bundle's Turtle that the LV2 entry point serves itself: one control input
// per parameter (added to the framework's Turtle by tools/lv2/correct_lv2_metadata.py), and
// the event input through which the framework reads parameter changes.
struct LV2PortTable
{
    struct ParameterPort
    {
        std::uint32_t index;
        std::string symbol; // the parameter's id
        float start;        // the port's lv2:default: the value the plug-in starts with
    };

    std::uint32_t eventInput = 0;
    std::vector<ParameterPort> parameters;

    // From "dsp.ttl" in the bundle folder; nothing when it is missing, larger than a Turtle of
    // ours can be, or declares no parameter port.
    static std::optional<LV2PortTable> read (const std::string& bundlePath);

    // From the text of that file.
    static std::optional<LV2PortTable> parse (const std::string& turtle);
};
