// The LV2 bundle's Turtle, read as a host reads it: every choice a host offers must carry the
// label the plug-in itself gives that value.
#include "core/KR417Processor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace
{
struct ScalePoint
{
    std::string label;
    double value;
};

// Returns the whole text of a file in the bundle folder. A file that cannot be opened gives an
// empty string, which the test below asserts against.
std::string readBundleFile (const std::string& name)
{
    std::ifstream in (std::string (KR417_LV2_BUNDLE_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Scale points per parameter id, from the statements that start at each "plug:<id>" line.
std::map<std::string, std::vector<ScalePoint>> scalePointsById (const std::string& turtle)
{
    std::map<std::string, std::vector<ScalePoint>> result;
    // A header is a line holding only plug:<id>, at the start of the text or after a newline;
    // group 2 is the id.
    const std::regex blockStart ("(^|\n)plug:([A-Za-z0-9_]+)\n");
    // A point counts only as a label followed, across whitespace, by its value, each closed by "
    // ;". For example rdfs:label "Off" ; rdf:value 0 ; gives {"Off", 0.0}.
    const std::regex point ("rdfs:label \"([^\"]*)\" ;\\s*rdf:value ([-0-9.eE+]+) ;");

    std::vector<std::pair<std::string, std::size_t>> starts;
    // Each start is the offset just past the header's closing newline, so a block begins on the
    // line after its header.
    for (auto it = std::sregex_iterator (turtle.begin(), turtle.end(), blockStart); it != std::sregex_iterator(); ++it)
        starts.emplace_back ((*it)[2].str(), static_cast<std::size_t> (it->position() + it->length()));

    for (std::size_t i = 0; i < starts.size(); ++i)
    {
        // A block runs to just past the next header, or to the end of the text for the last one.
        // The header text itself never matches a point.
        const auto end = i + 1 < starts.size() ? starts[i + 1].second : turtle.size();
        const auto block = turtle.substr (starts[i].second, end - starts[i].second);
        for (auto it = std::sregex_iterator (block.begin(), block.end(), point); it != std::sregex_iterator(); ++it)
            result[starts[i].first].push_back ({ (*it)[1].str(), std::stod ((*it)[2].str()) });
    }
    return result;
}
} // namespace

TEST (LV2Bundle, EveryChoiceLabelSitsAtTheValueThePluginGivesIt)
{
    const auto turtle = readBundleFile ("dsp.ttl");
    ASSERT_FALSE (turtle.empty()) << "no dsp.ttl in " << KR417_LV2_BUNDLE_DIR;
    const auto points = scalePointsById (turtle);

    KR417Processor processor;
    int choicesChecked = 0;
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto steps = parameter->getNumSteps();
        // Only discrete parameters with 2 to 999 steps count as choices a host would list;
        // continuous and finely stepped ones are skipped.
        if (! parameter->isDiscrete() || steps < 2 || steps >= 1000)
            continue;

        const auto id = ranged->getParameterID().toStdString();
        const auto found = points.find (id);
        ASSERT_NE (found, points.end()) << id << " has no scale points";
        // There must be one point per step, so a missing or extra choice fails here.
        ASSERT_EQ (static_cast<int> (found->second.size()), steps) << id;

        for (const auto& p : found->second)
        {
            const auto range = ranged->getNormalisableRange();
            EXPECT_GE (p.value, range.start) << id << " " << p.label;
            EXPECT_LE (p.value, range.end) << id << " " << p.label;
            // The point's value goes through the parameter's own range to 0..1, so getText yields
            // the label the plug-in shows at that value; the 1024 limit keeps the label whole.
            const auto label = ranged->getText (ranged->convertTo0to1 (static_cast<float> (p.value)), 1024);
            EXPECT_EQ (p.label, label.toStdString()) << id << " at " << p.value;
        }
        ++choicesChecked;
    }
    // A point block for an id outside the checked parameters makes the map larger than this count.
    EXPECT_EQ (choicesChecked, static_cast<int> (points.size())) << "scale points for a parameter that has none";
    EXPECT_GE (choicesChecked, 3); // at least model, key and division
}

TEST (LV2Bundle, TheMaintainersMailboxIsAMailtoIri)
{
    const auto turtle = readBundleFile ("dsp.ttl");
    const std::regex mailbox ("foaf:mbox <([^>]*)>");
    std::smatch match;
    ASSERT_TRUE (std::regex_search (turtle, match, mailbox));
    // rfind from position 0 is a prefix test: it is 0 only when the IRI begins with mailto:.
    EXPECT_EQ (match[1].str().rfind ("mailto:", 0), 0u) << match[1].str();
}

// The empty program slots are no sounds: a host's preset menu lists only the ones that are.
TEST (LV2Bundle, EveryPresetIsASound)
{
    const auto manifest = readBundleFile ("manifest.ttl");
    const std::regex preset ("a pset:Preset ;\\s*lv2:appliesTo <[^>]*> ;\\s*rdfs:label \"([^\"]*)\"");
    int presets = 0, emptySlots = 0;
    for (auto it = std::sregex_iterator (manifest.begin(), manifest.end(), preset); it != std::sregex_iterator(); ++it)
    {
        ++presets;
        // A label of "-" marks an empty program slot.
        emptySlots += (*it)[1].str() == "-" ? 1 : 0;
    }
    EXPECT_EQ (emptySlots, 0);
    EXPECT_GE (presets, 18) << "the factory presets";
}
