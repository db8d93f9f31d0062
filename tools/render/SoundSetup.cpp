#include "SoundSetup.h"

#include "ParameterAssignment.h"
#include "PresetSource.h"

#include "core/KR417Processor.h"
#include "state/BanksAttribute.h"
#include "state/BoundedInput.h"

#include <iostream>

namespace
{
juce::Result applyStateFile (KR417Processor& processor, const juce::File& file)
{
    const auto data = BoundedInput::readFile (file);
    if (! data)
        return juce::Result::fail ("cannot read the state file " + file.getFullPathName().quoted()
                                   + ": it is missing, not a regular file, or larger than "
                                   + juce::String (BoundedInput::maximumFileBytes) + " bytes");

    const auto size = static_cast<int> (data->getSize());
    const auto state = BoundedInput::readStateBlob (data->getData(), size);
    if (state == nullptr)
        return juce::Result::fail (file.getFullPathName().quoted() + " is not a saved KR-417 state");

    processor.setStateInformation (data->getData(), size);
    // The instrument keeps its patterns when a state's are not one whole blob; a user who asked
    // for this file's sound is told that part of it did not come along.
    if (! decodeBanksAttribute (*state))
        std::cerr << "kr417-render: note: " << file.getFullPathName().quoted()
                  << ": the state file's patterns were not loaded (its \"banks\" is missing or not one whole "
                     "pattern blob); the start-up patterns play"
                  << std::endl;
    return juce::Result::ok();
}
} // namespace

juce::Result setUpSound (KR417Processor& processor, const RenderOptions& options, std::uint32_t seed)
{
    if (options.preset.isNotEmpty())
    {
        std::unique_ptr<juce::XmlElement> state;
        if (const auto found = PresetSource::find (options.preset, state); found.failed())
            return found;
        processor.applyState (*state);
    }
    else if (options.stateFile)
    {
        if (const auto applied = applyStateFile (processor, *options.stateFile); applied.failed())
            return applied;
    }

    for (const auto& assignment : options.assignments)
        if (const auto set = applyParameterAssignment (processor.parameterTree(), assignment); set.failed())
            return set;

    // Nothing plays yet, so this thread may touch the generator; the noise floor is seeded too,
    // so that the same seed renders the same bytes.
    processor.seedRandomness (seed, static_cast<juce::int64> (seed));
    if (options.generate)
        processor.requestGeneration();
    return juce::Result::ok();
}
