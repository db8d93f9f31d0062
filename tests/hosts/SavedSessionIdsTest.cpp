// A DAW's saved session finds the plug-in's parameters again by their VST3 ids and their LV2
// symbols: those of every parameter that ever shipped must never change. The list they are held
// against was written from the build that had the first 55 parameters; it is rewritten only on
// purpose, with KR417_WRITE_SESSION_IDS=FILE.
#include "HostedPlugin.h"
#include "ProductParameters.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace
{
constexpr int shippedParameters = 55;

using IdList = std::set<std::string>; // "format key value" lines

IdList readList (const std::string& path)
{
    IdList list;
    std::ifstream in (path);
    for (std::string line; std::getline (in, line);)
        if (! line.empty() && line[0] != '#')
            list.insert (line);
    return list;
}

// Every parameter and port symbol the bundle's Turtle declares.
IdList lv2Symbols()
{
    const auto bundle = juce::File (KR417_LV2_BINARY).getParentDirectory();
    IdList symbols;
    for (const auto& ttl : bundle.findChildFiles (juce::File::findFiles, false, "*.ttl"))
    {
        const auto text = ttl.loadFileAsString().toStdString();
        const std::regex parameter ("(^|\n)plug:([A-Za-z0-9_]+)\n\ta lv2:Parameter");
        for (auto it = std::sregex_iterator (text.begin(), text.end(), parameter); it != std::sregex_iterator(); ++it)
            symbols.insert ("lv2 parameter " + (*it)[2].str());
        const std::regex port ("lv2:symbol \"([^\"]+)\"");
        for (auto it = std::sregex_iterator (text.begin(), text.end(), port); it != std::sregex_iterator(); ++it)
            symbols.insert ("lv2 port " + (*it)[1].str());
    }
    return symbols;
}

// The VST3 id the host sees for each of the shipped parameters, by product id.
IdList vst3Ids (juce::AudioPluginInstance& plugin)
{
    IdList ids;
    const auto product = productParameters();
    for (int index = 0; index < shippedParameters && index < static_cast<int> (product.size()); ++index)
        for (auto* hosted : plugin.getParameters())
            if (hosted->getName (1024) == product[static_cast<std::size_t> (index)].name)
                if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (hosted))
                    ids.insert ("vst3 " + product[static_cast<std::size_t> (index)].id.toStdString() + " "
                                + withId->getParameterID().toStdString());
    return ids;
}

IdList ofFormat (const IdList& list, const std::string& format)
{
    IdList result;
    for (const auto& line : list)
        if (line.rfind (format + " ", 0) == 0)
            result.insert (line);
    return result;
}
} // namespace

TEST_P (HostedPlugin, KeepsTheIdsOfSavedSessions)
{
    const auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    const auto format = GetParam() == "VST3" ? std::string ("vst3") : std::string ("lv2");
    const auto current = format == "vst3" ? vst3Ids (*plugin) : lv2Symbols();

    if (const char* target = std::getenv ("KR417_WRITE_SESSION_IDS"))
    {
        auto list = readList (target);
        for (auto it = list.begin(); it != list.end();)
            it = it->rfind (format + " ", 0) == 0 ? list.erase (it) : std::next (it);
        list.insert (current.begin(), current.end());
        std::ofstream out (target);
        out << "# VST3 ids and LV2 symbols that saved sessions refer to; never change one.\n";
        for (const auto& line : list)
            out << line << "\n";
        GTEST_SKIP() << current.size() << " " << format << " lines written to " << target;
    }

    const auto expected = ofFormat (readList (KR417_SESSION_IDS_FILE), format);
    ASSERT_FALSE (expected.empty()) << "no " << format << " lines in " << KR417_SESSION_IDS_FILE;
    if (format == "vst3")
    {
        EXPECT_EQ (static_cast<int> (expected.size()), shippedParameters);
    }

    IdList missing;
    for (const auto& line : expected)
        if (current.count (line) == 0)
            missing.insert (line);
    std::ostringstream list;
    for (const auto& line : missing)
        list << "\n  " << line;
    std::printf ("%s: %d ids of saved sessions checked, %d missing or changed; %d now\n", GetParam().c_str(),
                 static_cast<int> (expected.size()), static_cast<int> (missing.size()),
                 static_cast<int> (current.size()));
    EXPECT_TRUE (missing.empty()) << "ids saved sessions refer to, gone or changed:" << list.str();
}
