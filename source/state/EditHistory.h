#pragma once

#include "state/SoundState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>
#include <deque>

// Undo and redo of whatever the player changes, on the message thread. Each entry holds the
// whole sound from before one action, so an undo gives back exactly what was saved before it.
// A parameter gesture (a fader drag, a knob turn, a switch flick) becomes one entry by itself:
// the history listens to the processor's gestures. A gesture that starts on the same control
// within a double-click's time after the last one ended joins that one's entry, so a
// double-click's reset undoes in one step together with its first click; a press that changed
// nothing and joined nothing leaves nothing to join. Everything else records explicitly.
// Bounded by a step count and a memory ceiling; the oldest entries go first.
class EditHistory : public juce::AudioProcessorListener
{
public:
    static constexpr std::size_t maxEntries = 200;
    static constexpr std::size_t memoryCeiling = 2u << 20; // bytes, entries included

    explicit EditHistory (SoundState& soundToTrack);

    // Call just before an action changes the sound; the action's name is what the LCD shows
    // when it is undone ("RANDOMIZE", "STEP 5").
    void recordBeforeAction (const juce::String& actionName);
    // The same with the sound as it was earlier (a request the audio thread carries out later).
    void recordState (const juce::MemoryBlock& soundBefore, const juce::String& actionName);

    // Records the sound from before only when the action changed it (a preset load may fail).
    void recordIfChanged (const juce::MemoryBlock& soundBefore, const juce::String& actionName);

    // Return the name of the action undone or redone, empty when there was none.
    juce::String undo();
    juce::String redo();

    bool canUndo() const noexcept { return ! undoEntries.empty(); }
    bool canRedo() const noexcept { return ! redoEntries.empty(); }
    std::size_t entryCount() const noexcept { return undoEntries.size() + redoEntries.size(); }
    std::size_t memoryUsed() const noexcept { return bytesHeld; }

    // The sound as the history stores it.
    juce::MemoryBlock captureSound() const;

    // juce::AudioProcessorListener: only the gestures matter.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* processor, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* processor, int parameterIndex) override;

private:
    struct Entry
    {
        juce::String name;
        juce::MemoryBlock sound;
    };

    static std::size_t bytesOf (const Entry& entry) noexcept;
    void push (std::deque<Entry>& entries, Entry entry);
    void trim();
    void apply (const juce::MemoryBlock& sound);
    juce::String swap (std::deque<Entry>& from, std::deque<Entry>& to);

    SoundState& sound;
    std::deque<Entry> undoEntries, redoEntries;
    std::size_t bytesHeld = 0;

    // the open gesture(s): the sound before the first began
    int openGestures = 0;
    juce::MemoryBlock soundBeforeGesture;
    juce::String gestureName;
    bool gestureJoinsEntry = false;

    // the last gesture that ended, and whether its entry is still the newest action
    int lastGestureParameter = -1;
    juce::uint32 lastGestureEndMs = 0;
    std::uint64_t actionsTaken = 0, actionsAtLastGestureEntry = 0;
    bool applying = false; // an undo's own parameter changes are no action
};
