#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>
#include <sys/stat.h>

// Runs the built kr417-render as a user does, and reads what it wrote.
namespace renderrun
{

struct Run
{
    int exitCode = -1;
    juce::String output; // stdout and stderr together
};

// home: the HOME the program sees, so its preset folder is the test's own; workingFolder: the
// folder it starts in (the test's own when none is given).
inline Run run (const juce::StringArray& arguments, const juce::File& home, const juce::File& workingFolder = {})
{
    juce::StringArray command { "/usr/bin/env" };
    if (workingFolder != juce::File())
        command.add ("--chdir=" + workingFolder.getFullPathName());
    command.addArray ({ "HOME=" + home.getFullPathName(), KR417_RENDER_PATH });
    command.addArray (arguments);

    juce::ChildProcess process;
    Run result;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        ADD_FAILURE() << "could not start " << KR417_RENDER_PATH;
        return result;
    }
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    result.exitCode = static_cast<int> (process.getExitCode());
    return result;
}

// A fresh folder under the system's temporary folder, removed with everything in it. Its
// "home" child serves as the program's HOME.
struct ScratchFolder
{
    ScratchFolder() : folder (uniqueFolder()), home (folder.getChildFile ("home"))
    {
        EXPECT_TRUE (folder.isDirectory()) << "no scratch folder";
        home.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }
    juce::String path (const juce::String& name) const { return folder.getChildFile (name).getFullPathName(); }

    Run render (const juce::StringArray& arguments) const { return run (arguments, home); }
    // Started in the scratch folder, so relative names lead there.
    Run renderHere (const juce::StringArray& arguments) const { return run (arguments, home, folder); }

    juce::File presetFolder() const { return home.getChildFile ("Documents/KR-417 Presets"); }

    juce::File folder, home;

private:
    // Made at once, so that test programs running side by side never share one.
    static juce::File uniqueFolder()
    {
        const auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("kr417-render-test-XXXXXX")
                                 .getFullPathName()
                                 .toStdString();
        std::vector<char> path (pattern.begin(), pattern.end());
        path.push_back ('\0');
        if (::mkdtemp (path.data()) == nullptr)
            return {};
        ::chmod (path.data(), 0755); // as an ordinary new folder, not mkdtemp's 0700
        return juce::File (path.data());
    }
};

struct Audio
{
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool isFloat = false;
    juce::AudioBuffer<float> samples;
};

inline Audio readWav (const juce::File& file)
{
    Audio audio;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
    {
        ADD_FAILURE() << file.getFullPathName() << " is not a readable WAV file";
        return audio;
    }
    audio.sampleRate = reader->sampleRate;
    audio.bitsPerSample = static_cast<int> (reader->bitsPerSample);
    audio.isFloat = reader->usesFloatingPointData;
    audio.samples.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&audio.samples, 0, audio.samples.getNumSamples(), 0, true, true);
    return audio;
}

} // namespace renderrun
