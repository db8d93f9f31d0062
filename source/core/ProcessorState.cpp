#include "core/KR417Processor.h"

#include "state/BoundedInput.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"

void KR417Processor::getStateInformation (juce::MemoryBlock& destination)
{
    if (const auto state = createStateXml())
        copyXmlToBinary (*state, destination);
}

void KR417Processor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto state = BoundedInput::readStateBlob (data, sizeInBytes))
    {
        // A host that selects a program and then restores a project's state means the state:
        // a program load still waiting for the message thread must not overwrite it.
        pendingProgram.exchange (-1);
        applyState (*state);
    }
}

const juce::String KR417Processor::getProgramName (int index)
{
    const auto files = PresetLibrary::listPresetFiles (PresetLibrary::presetFolder());
    return juce::isPositiveAndBelow (index, files.size()) ? PresetLibrary::presetDisplayName (files[index])
                                                          : juce::String ("-");
}

// Loads the program a host or a MIDI program change asked for, on the message thread.
void KR417Processor::handleAsyncUpdate()
{
    const int program = pendingProgram.exchange (-1);
    if (program < 0)
        return;

    const auto files = PresetLibrary::listPresetFiles (PresetLibrary::presetFolder());
    currentProgram = program;
    if (program >= files.size())
        return;

    const auto& file = files.getReference (program);
    if (const auto state = PresetText::read (file))
        applyState (*state);

    programChangeName = PresetLibrary::presetDisplayName (file);
    ++programChangeCount;
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}
