// kr417-lv2-preset-states: each factory preset's whole state, as the LV2 wrapper stores the
// plug-in's state, for the presets of the LV2 bundle. A preset that only named a program number
// would play whatever file sits at that place in the user's preset folder. With the state come
// the parameters' values, for the bundle's control ports: where they start and what each preset
// sets them to, so that a host shows the values the plug-in plays.

#include "core/KR417Processor.h"
#include "state/FactoryArchive.h"
#include "state/PresetLibrary.h"

#include <cstdio>
#include <iostream>

namespace
{
// Each parameter's plain value as the LV2 wrapper tells a host, in nine digits: read back as a
// float, it is the same value.
std::string parameterValues (const juce::AudioProcessor& processor)
{
    std::string values;
    for (auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        char number[32];
        std::snprintf (number, sizeof (number), "%.9g",
                       static_cast<double> (ranged->convertFrom0to1 (ranged->getValue())));
        values += (values.empty() ? "" : " ") + ranged->getParameterID().toStdString() + "=" + number;
    }
    return values;
}

const char* const usage = R"(Usage: kr417-lv2-preset-states

Prints the parameters' values in a fresh instance, as "start", a tab and the values; then one
line per embedded factory preset: "preset", its name, the state a fresh instance holds after
loading it, in the form the LV2 wrapper stores a state (the state blob in the framework's
Base64 text), and the parameters' values then, each field after a tab. The values are
"id=value" pairs apart by spaces, in the host's order, each value as the LV2 wrapper reports
it. The exit status is 1 when a preset does not load.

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
    std::cout << "start\t" << parameterValues (KR417Processor()) << '\n';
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
        std::cout << "preset\t" << name << '\t' << state.toBase64Encoding() << '\t' << parameterValues (processor)
                  << '\n';
    }
    return 0;
}
