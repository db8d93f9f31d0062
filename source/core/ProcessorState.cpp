#include "core/KR417Processor.h"

#include "core/HostThreadLock.h"
#include "core/ParameterLayout.h"

#include "state/BoundedInput.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"
#include "state/StateFormat.h"

std::unique_ptr<juce::XmlElement> KR417Processor::createStateXml()
{
    return StateFormat::write (parameters, currentPatternBlob());
}

void KR417Processor::applyState (const juce::XmlElement& state)
{
    settlePendingEdits(); // a generation asked for before the load must not replace it
    juce::StringArray later;
    for (const auto* id : laterParameterIds)
        later.add (id);
    if (const auto blob = StateFormat::applyParameters (parameters, state, later))
        replacePatterns (*blob);
    engine.stateRestoredNotice();
}

void KR417Processor::markProjectChanged()
{
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

void KR417Processor::getStateInformation (juce::MemoryBlock& destination)
{
    const HostThreadLock hostCall;
    if (const auto state = createStateXml())
        copyXmlToBinary (*state, destination);
}

void KR417Processor::setStateInformation (const void* data, int sizeInBytes)
{
    const HostThreadLock hostCall;
    if (const auto state = BoundedInput::readStateBlob (data, sizeInBytes))
    {
        // A host that selects a program and then restores a project's state means the state:
        // a program load still waiting for the message thread must not overwrite it.
        pendingProgram.exchange (-1);
        applyState (*state);
        // The standalone application restores its own last sound at start: no host's state.
        if (wrapperType != wrapperType_Standalone)
            hostStateRestores.restored();
    }
}

const juce::String KR417Processor::getProgramName (int index)
{
    const auto file = programListing.file (PresetLibrary::presetFolder(), index);
    return file ? PresetLibrary::presetDisplayName (*file) : juce::String ("-");
}

void KR417Processor::handleAsyncUpdate() { loadPendingProgram(); }

void KR417Processor::loadPendingProgram()
{
    const int program = pendingProgram.exchange (-1);
    if (program < 0)
        return;

    const auto file = programListing.file (PresetLibrary::presetFolder(), program);
    currentProgram = program;
    if (! file)
        return;

    if (const auto state = PresetText::read (*file))
        applyState (*state);

    editorFeed.programChangeName = PresetLibrary::presetDisplayName (*file);
    ++editorFeed.programChangeCount;
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}
