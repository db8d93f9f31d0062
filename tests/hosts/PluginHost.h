#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The built plug-in as a DAW meets it: the framework's own plug-in formats scan a folder of
// plug-ins, and the description found there makes instances.
class PluginHost
{
public:
    // formatName is "VST3" or "LV2"; the folder is the one a DAW would be told to scan.
    PluginHost (const juce::String& formatName, const juce::File& searchFolder);

    // The descriptions the scan found under the product's name (one is right).
    const juce::Array<juce::PluginDescription>& found() const { return descriptions; }

    // A new instance of the first description, or nothing with the format's error in lastError.
    std::unique_ptr<juce::AudioPluginInstance> instantiate (double sampleRate, int blockSize);

    juce::String lastError;

private:
    juce::AudioPluginFormatManager formats;
    juce::KnownPluginList knownPlugins;
    juce::Array<juce::PluginDescription> descriptions;
};

// Lets the plug-in's message thread and the host's run for a while (program loads, editors).
void runMessageLoopFor (int milliseconds);
