#pragma once

#include "HostedSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Tests of one built plug-in format ("VST3" or "LV2"), each with new instances from the format's
// one scan of the build's plug-in folder.
class HostedPlugin : public ::testing::TestWithParam<std::string>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> instantiate();
    const juce::Array<juce::PluginDescription>& scanned();
    juce::File binary() const; // the shared library inside the bundle
};

// The values the host sees of the product's parameters (normalised), in the product's order.
std::vector<float> productValues (juce::AudioPluginInstance& plugin);
