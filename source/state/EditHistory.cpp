/*
 * Keeps undo and redo stacks of whole sound states, each stored as the state XML on one line of
 * UTF-8 and named after its action. Recording pushes onto the undo stack and clears redo; undo and
 * redo move the newest entry across, storing the current sound in its place, then apply the stored
 * one. bytesHeld always equals the sum of bytesOf over both stacks, and trim drops the oldest
 * entries until both bounds hold. Gesture callbacks count overlapping gestures and record once,
 * when the last one ends.
 */
#include "state/EditHistory.h"

namespace
{
const auto storedFormat = juce::XmlElement::TextFormat().singleLine().withoutHeader();
}

EditHistory::EditHistory (SoundState& soundToTrack) : sound (soundToTrack) {}

juce::MemoryBlock EditHistory::captureSound() const
{
    juce::MemoryBlock block;
    // With no state the block stays empty, and recordState ignores an empty block.
    if (const auto state = sound.createStateXml())
    {
        const auto text = state->toString (storedFormat);
        block.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    return block;
}

void EditHistory::apply (const juce::MemoryBlock& stored)
{
    if (const auto state = juce::parseXML (stored.toString()))
    {
        const juce::ScopedValueSetter<bool> quiet (applying, true);
        sound.applyState (*state);
        sound.markProjectChanged();
    }
}

std::size_t EditHistory::bytesOf (const Entry& entry) noexcept
{
    return sizeof (Entry) + entry.sound.getSize() + entry.name.getNumBytesAsUTF8();
}

void EditHistory::push (std::deque<Entry>& entries, Entry entry)
{
    bytesHeld += bytesOf (entry);
    entries.push_back (std::move (entry));
}

void EditHistory::trim()
{
    while (entryCount() > maxEntries || (bytesHeld > memoryCeiling && entryCount() > 0))
    {
        // The oldest undo goes first; with none left, the redo step farthest away.
        auto& from = undoEntries.empty() ? redoEntries : undoEntries;
        bytesHeld -= bytesOf (from.front());
        from.pop_front();
    }
}

void EditHistory::recordState (const juce::MemoryBlock& soundBefore, const juce::String& actionName)
{
    if (applying || soundBefore.isEmpty())
        return;
    for (const auto& entry : redoEntries)
        bytesHeld -= bytesOf (entry);
    redoEntries.clear(); // a new action ends the redo path
    push (undoEntries, { actionName, soundBefore });
    trim();
    ++actionsTaken;
}

void EditHistory::recordIfChanged (const juce::MemoryBlock& soundBefore, const juce::String& actionName)
{
    if (captureSound() != soundBefore)
        recordState (soundBefore, actionName);
}

void EditHistory::recordBeforeAction (const juce::String& actionName) { recordState (captureSound(), actionName); }

juce::String EditHistory::swap (std::deque<Entry>& from, std::deque<Entry>& to)
{
    if (from.empty())
        return {};
    sound.settlePendingEdits(); // the sound kept for the way back is the one that plays
    auto entry = std::move (from.back());
    bytesHeld -= bytesOf (entry);
    from.pop_back();
    // The current sound goes onto the other stack before the stored one is applied, so the step
    // can be reversed.
    push (to, { entry.name, captureSound() });
    trim();
    ++actionsTaken;
    apply (entry.sound);
    return entry.name;
}

juce::String EditHistory::undo() { return swap (undoEntries, redoEntries); }
juce::String EditHistory::redo() { return swap (redoEntries, undoEntries); }

void EditHistory::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* processor, int parameterIndex)
{
    // Only the outermost of overlapping gestures records; the counter still rises for inner ones
    // so their ends balance.
    if (applying || openGestures++ > 0)
        return;
    const auto sinceLastEnd = juce::Time::getMillisecondCounter() - lastGestureEndMs;
    // Joins only when the same parameter starts again within the double-click timeout and no
    // action came after that gesture's own entry (actionsTaken equal to actionsAtLastGestureEntry,
    // say 7 and 7); actionsTaken > 0 stops the initial 0 and 0 from matching.
    gestureJoinsEntry = parameterIndex == lastGestureParameter && actionsTaken == actionsAtLastGestureEntry
                     && actionsTaken > 0
                     && sinceLastEnd <= static_cast<juce::uint32> (juce::MouseEvent::getDoubleClickTimeout());
    lastGestureParameter = parameterIndex;
    soundBeforeGesture = captureSound();
    const auto& all = processor->getParameters();
    gestureName = juce::isPositiveAndBelow (parameterIndex, all.size())
                      ? all[parameterIndex]->getName (24).toUpperCase()
                      : juce::String ("CONTROL");
}

void EditHistory::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int)
{
    // An end with no open gesture, such as one whose begin arrived while applying, is ignored.
    if (applying || openGestures == 0 || --openGestures > 0)
        return;
    lastGestureEndMs = juce::Time::getMillisecondCounter();
    if (! gestureJoinsEntry)
    {
        const auto before = actionsTaken;
        recordIfChanged (soundBeforeGesture, gestureName); // a press that moved nothing is no action
        if (actionsTaken != before)
            actionsAtLastGestureEntry = actionsTaken;
        else
            lastGestureParameter = -1; // it joined nothing and made nothing: nothing after it joins
    }
    soundBeforeGesture.reset();
}
