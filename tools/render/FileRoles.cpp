/*
 * Collects each given input file (the preset's file, state, MIDI) and each given output, each with
 * the option that named it, then fails at the first output that is the same file as an input or as
 * another output, naming both options in the message.
 */
#include "FileRoles.h"

#include "PresetSource.h"

#include <filesystem>
#include <vector>

namespace
{
struct NamedFile
{
    juce::String role;
    juce::File file;
};

// Two files that both exist are compared by identity on disk, so a link or another spelling of one
// path matches; when either is missing, only the paths are compared.
bool sameFile (const juce::File& a, const juce::File& b)
{
    std::error_code error;
    const std::filesystem::path pathA (a.getFullPathName().toStdString()), pathB (b.getFullPathName().toStdString());
    if (std::filesystem::exists (pathA, error) && std::filesystem::exists (pathB, error))
        return std::filesystem::equivalent (pathA, pathB, error);
    return a == b;
}

void addIfGiven (std::vector<NamedFile>& files, const juce::String& role, const std::optional<juce::File>& file)
{
    if (file)
        files.push_back ({ role, *file });
}
} // namespace

juce::Result checkOutputsAgainstInputs (const RenderOptions& options)
{
    std::vector<NamedFile> inputs, outputs;
    // The preset counts as an input only when fileRead names a file; an empty File result adds
    // nothing.
    if (options.preset.isNotEmpty())
        if (const auto presetFile = PresetSource::fileRead (options.preset); presetFile != juce::File())
            inputs.push_back ({ "--preset", presetFile });
    addIfGiven (inputs, "--state", options.stateFile);
    addIfGiven (inputs, "--midi", options.midiFile);
    addIfGiven (outputs, "-o", options.output);
    addIfGiven (outputs, "--export-midi", options.exportMidi);
    addIfGiven (outputs, "--save-preset", options.savePreset);
    addIfGiven (outputs, "--snapshot", options.snapshot);

    for (size_t o = 0; o < outputs.size(); ++o)
    {
        for (const auto& input : inputs)
            if (sameFile (outputs[o].file, input.file))
                return juce::Result::fail (outputs[o].role + " " + outputs[o].file.getFullPathName().quoted()
                                           + " is the " + input.role + " input file; refusing to overwrite it");
        // Each pair of outputs is checked once, starting after o.
        for (size_t other = o + 1; other < outputs.size(); ++other)
            if (sameFile (outputs[o].file, outputs[other].file))
                return juce::Result::fail (outputs[o].role + " and " + outputs[other].role + " name the same file "
                                           + outputs[o].file.getFullPathName().quoted());
    }
    return juce::Result::ok();
}
