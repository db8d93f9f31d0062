#pragma once

#include <juce_events/juce_events.h>

#include <optional>

// An LV2 host, and a VST3 host before an editor opens, calls the state and program functions on
// a thread of its own, while the plug-in's own message thread may be loading a program, running a
// timer or painting. For such a call the message thread is held until the call returns, so the
// two never change the state at once; a call on the message thread itself holds nothing.
class HostThreadLock
{
public:
    HostThreadLock()
    {
        const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        if (messageManager != nullptr && ! messageManager->isThisTheMessageThread())
            heldMessageThread.emplace();
    }

private:
    std::optional<juce::MessageManagerLock> heldMessageThread;
};
