/*
 * Builds a host for one plug-in format, scans a folder the way a DAW does, and keeps the
 * descriptions named after the product. instantiate then makes an instance from the first of those
 * descriptions.
 */
#include "PluginHost.h"

namespace
{
const juce::String productName = "KR-417 Squelchforge";

juce::AudioPluginFormat* makeFormat (const juce::String& formatName)
{
    if (formatName == "VST3")
        return new juce::VST3PluginFormat();
    if (formatName == "LV2")
        return new juce::LV2PluginFormat();
    // Any other name gives no format, so the scan finds nothing and instantiate reports that.
    return nullptr;
}
} // namespace

PluginHost::PluginHost (const juce::String& formatName, const juce::File& searchFolder)
{
    if (auto* format = makeFormat (formatName))
        formats.addFormat (format);

    for (auto* format : formats.getFormats())
    {
        // A DAW's scan: every candidate in the folder, no dead-man's-pedal file.
        juce::PluginDirectoryScanner scanner (knownPlugins, *format, juce::FileSearchPath (searchFolder.getFullPathName()),
                                              true, juce::File());
        juce::String candidate;
        // Loops until the scanner has no file left; true skips files already in the list.
        while (scanner.scanNextFile (true, candidate))
        {
        }
    }

    for (const auto& description : knownPlugins.getTypes())
        if (description.name == productName)
            descriptions.add (description);
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::instantiate (double sampleRate, int blockSize)
{
    if (descriptions.isEmpty())
    {
        lastError = "the scan found no " + productName;
        return nullptr;
    }
    // On failure the format writes its message into lastError and the result is null.
    return formats.createPluginInstance (descriptions.getReference (0), sampleRate, blockSize, lastError);
}

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
