#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// Points HOME at a fresh empty folder for one test, so the preset folder a processor creates
// lands there; restores the previous HOME and deletes the folder afterwards.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const char* previous = std::getenv ("HOME"))
            previousHome = previous;
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File presetFolder() const { return folder.getChildFile ("Documents").getChildFile ("KR-417 Presets"); }

    const juce::File folder { juce::File::createTempFile ("home") };

private:
    juce::String previousHome;
};
