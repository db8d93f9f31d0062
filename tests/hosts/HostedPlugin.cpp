/*
 * Ties the parameterised host tests to the built plug-ins: each format gets one lazily made
 * PluginHost over the folder holding its bundle, and the fixture's methods use that host.
 */
#include "HostedPlugin.h"

#include "PluginHost.h"
#include "ProductParameters.h"

#include <map>

namespace
{
juce::File searchFolderFor (const std::string& format)
{
    // A DAW is told the folder that holds the bundles, not the binary inside one.
    if (format == "VST3")
        return juce::File (KR417_VST3_BINARY).getChildFile ("../../../..");
    return juce::File (KR417_LV2_BINARY).getParentDirectory().getParentDirectory();
}

// One scan per format for the whole run, as a DAW keeps its plug-in list.
PluginHost& hostFor (const std::string& format)
{
    static std::map<std::string, std::unique_ptr<PluginHost>> hosts;
    auto& host = hosts[format];
    if (host == nullptr)
        host = std::make_unique<PluginHost> (format, searchFolderFor (format));
    return *host;
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::instantiate()
{
    auto& host = hostFor (GetParam());
    auto instance = host.instantiate (HostedSession::sampleRate, HostedSession::blockSize);
    // A non-fatal expectation: on failure the test goes on with a null instance, and the host's
    // last error is printed.
    EXPECT_NE (instance, nullptr) << host.lastError;
    return instance;
}

const juce::Array<juce::PluginDescription>& HostedPlugin::scanned() { return hostFor (GetParam()).found(); }

juce::File HostedPlugin::binary() const { return juce::File (GetParam() == "VST3" ? KR417_VST3_BINARY : KR417_LV2_BINARY); }

std::vector<float> productValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (const auto& facts : productParameters())
        for (auto* hosted : plugin.getParameters())
            if (hosted->getName (1024) == facts.name)
            {
                values.push_back (hosted->getValue());
                break;
            }
    return values;
}

INSTANTIATE_TEST_SUITE_P (BuiltPlugins, HostedPlugin, ::testing::Values ("VST3", "LV2"),
                          [] (const auto& format) { return format.param; });
