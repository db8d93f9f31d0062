// kr417-lv2-preset-states: each factory preset's whole state, as the LV2 wrapper stores the
// plug-in's state, for the presets of the LV2 bundle. A preset that only named a program number
// would play whatever file sits at that place in the user's preset folder.

#include "core/KR417Processor.h"
#include "state/FactoryArchive.h"
#include "state/PresetLibrary.h"

#include <iostream>

namespace
{
const char* const usage = R"(Usage: kr417-lv2-preset-states

Prints one line per embedded factory preset: its name, a tab, and the state a fresh instance
holds after loading it, in the form the LV2 wrapper stores a state (the state blob in the
framework's Base64 text). The exit status is 1 when a preset does not load.

  --help    show this help
)";
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--help" || arg == "-h")
        {
            std::cout << usage;
            return 0;
        }
        std::cerr << "kr417-lv2-preset-states: unknown argument " << arg << " (see --help)\n";
        return 1;
    }

    const auto names = FactoryArchive::presetNames();
    if (names.isEmpty())
    {
        std::cerr << "kr417-lv2-preset-states: the embedded archive holds no presets\n";
        return 1;
    }
    for (const auto& name : names)
    {
        const auto preset = FactoryArchive::readPreset (name + PresetLibrary::fileExtension);
        if (preset == nullptr)
        {
            std::cerr << "kr417-lv2-preset-states: " << name << " does not load\n";
            return 1;
        }
        // A fresh instance, as a host has one when it loads a preset: what the preset leaves
        // out keeps its value from there.
        KR417Processor processor;
        processor.applyState (*preset);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        std::cout << name << '\t' << state.toBase64Encoding() << '\n';
    }
    return 0;
}
