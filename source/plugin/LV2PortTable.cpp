/*
 * Reads a plug-in's dsp.ttl up to a size cap and finds its ports by matching text rather than by
 * parsing Turtle. parse locates the port list, splits it into blocks at "] , [", and reads fields
 * from each block with a regex. An input atom port becomes the event input; an input control port
 * whose symbol is also declared as an lv2:Parameter becomes a parameter starting at its
 * lv2:default. No table results unless both kinds are found.
 */
#include "plugin/LV2PortTable.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

namespace
{
constexpr std::streamsize largestTurtleBytes = 4 << 20;

// The text after "key " up to the end of its statement, in one port's description.
std::optional<std::string> field (const std::string& port, const std::string& key)
{
    // The key must open the text or follow whitespace; the value runs lazily to the first ';',
    // never across a line: "lv2:index 3 ;" gives "3".
    const std::regex pattern ("(^|\\s)" + key + " ([^;\\n]+?) *;");
    std::smatch match;
    if (! std::regex_search (port, match, pattern))
        return std::nullopt;
    return match[2].str();
}
} // namespace

std::optional<LV2PortTable> LV2PortTable::read (const std::string& bundlePath)
{
    const auto separator = ! bundlePath.empty() && bundlePath.back() == '/' ? "" : "/";
    std::ifstream in (bundlePath + separator + "dsp.ttl", std::ios::binary);
    if (! in)
        return std::nullopt;
    std::string text;
    text.resize (static_cast<std::size_t> (largestTurtleBytes) + 1);
    // One byte past the cap is requested, so a count above the cap means the file is too large.
    in.read (text.data(), largestTurtleBytes + 1);
    if (in.gcount() > largestTurtleBytes)
        return std::nullopt;
    text.resize (static_cast<std::size_t> (in.gcount()));
    return parse (text);
}

std::optional<LV2PortTable> LV2PortTable::parse (const std::string& turtle)
{
    const auto listStart = turtle.find ("\tlv2:port [");
    // The search starts at the list's start; if that was not found, it also finds nothing, and
    // both are checked below.
    const auto listEnd = turtle.find ("\n\t] ;\n", listStart); // a scale point list ends deeper
    if (listStart == std::string::npos || listEnd == std::string::npos)
        return std::nullopt;

    LV2PortTable table;
    bool hasEventInput = false;
    const std::string list = turtle.substr (listStart, listEnd - listStart);
    const std::regex separator ("\\] , \\[");
    for (auto it = std::sregex_token_iterator (list.begin(), list.end(), separator, -1); it != std::sregex_token_iterator(); ++it)
    {
        const std::string port = *it;
        const auto index = field (port, "lv2:index");
        const auto symbol = field (port, "lv2:symbol");
        // The symbol keeps its quotes here; stripping them below needs at least two characters.
        if (! index || ! symbol || symbol->size() < 2 || port.find ("lv2:InputPort") == std::string::npos)
            continue;
        // Text that is not a number reads as 0.
        const auto number = static_cast<std::uint32_t> (std::strtoul (index->c_str(), nullptr, 10));
        const auto name = symbol->substr (1, symbol->size() - 2);

        if (port.find ("atom:AtomPort") != std::string::npos)
        {
            table.eventInput = number;
            hasEventInput = true;
        }
        else if (port.find ("lv2:ControlPort") != std::string::npos
                 && turtle.find ("\nplug:" + name + "\n\ta lv2:Parameter ;") != std::string::npos)
        {
            const auto start = field (port, "lv2:default");
            // A port without lv2:default starts at 0.
            table.parameters.push_back ({ number, name, start ? std::strtof (start->c_str(), nullptr) : 0.0f });
        }
    }
    if (! hasEventInput || table.parameters.empty())
        return std::nullopt;
    return table;
}
