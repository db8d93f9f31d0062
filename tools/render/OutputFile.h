#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// An output that replaces its target whole or not at all: everything goes to a temporary file
// beside the target, which takes the target's place only on commit. Opening it up front proves
// that the target's folder can be written before any work is done.
class OutputFile
{
public:
    explicit OutputFile (const juce::File& target);

    // Fails with a message when the temporary file cannot be created.
    juce::Result open();

    // The stream to write to; whoever takes it owns it and must have let it go before commit.
    std::unique_ptr<juce::FileOutputStream> takeStream() { return std::move (stream); }
    const juce::File& temporaryFile() const { return temporary.getFile(); }

    // Moves the written file into place. Without a commit the temporary file is deleted.
    juce::Result commit();

    const juce::File& target() const { return temporary.getTargetFile(); }

private:
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::FileOutputStream> stream;
};
