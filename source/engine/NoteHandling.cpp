/*
 * Turns incoming note-ons and note-offs into voice triggers and releases, publishing each voice's
 * note to the feed and adding the voice to the block's sounding list. In poly mode a voice is
 * chosen by findVoiceForNote; in mono mode voice 0 plays. While the sequencer runs, keys only set
 * heldNote, which step playback reads as a transposition.
 */
#include "engine/SynthEngine.h"

void SynthEngine::triggerVoice (int voiceIndex, int note, bool slide, bool accent)
{
    const auto v = static_cast<size_t> (voiceIndex);
    voices[v].trigger (note, slide, accent, triggerCounter, params.trigger (sampleRate));
    published.voiceNotes[v].exchange (note);
    soundingVoices.add (v);
}

void SynthEngine::releaseVoice (int voiceIndex)
{
    const auto v = static_cast<size_t> (voiceIndex);
    voices[v].release();
    published.voiceNotes[v].exchange (-1);
    soundingVoices.add (v); // even a silent voice runs its release for a sample
}

int SynthEngine::findVoiceForNote (int note) const
{
    for (int v = 0; v < numVoices; ++v)
    {
        const auto& voice = voices[static_cast<size_t> (v)];
        // The first pass retriggers a voice already holding this note, so a repeated key does not
        // take a second voice.
        if (voice.active && voice.note == note)
            return v;
    }

    for (int v = 0; v < numVoices; ++v)
        if (voices[static_cast<size_t> (v)].isFree())
            return v;

    // Steal the voice triggered longest ago; on equal ages the lower index wins.
    int oldest = 0;
    for (int v = 1; v < numVoices; ++v)
        if (voices[static_cast<size_t> (v)].age < voices[static_cast<size_t> (oldest)].age)
            oldest = v;
    return oldest;
}

void SynthEngine::handleNoteEvent (const BlockEvent& event, bool sequencerRuns, bool poly)
{
    const int note = event.data1;

    if (event.kind == BlockEventKind::NoteOn)
    {
        heldNote = note;
        if (sequencerRuns)
            return; // a held key transposes the running pattern instead of sounding
        // Velocity above 100 accents: 101 does, 100 does not.
        const bool accent = event.data2 > 100;
        triggerVoice (poly ? findVoiceForNote (note) : 0, note, false, accent);
        return;
    }

    if (! sequencerRuns)
    {
        if (poly)
        {
            for (int v = 0; v < numVoices; ++v)
            {
                const auto& voice = voices[static_cast<size_t> (v)];
                if (voice.active && voice.note == note)
                    releaseVoice (v);
            }
        }
        else if (note == heldNote)
        {
            releaseVoice (0);
        }
    }

    // Cleared even while the sequencer runs, so the pattern stops being transposed once the key
    // goes up.
    if (note == heldNote)
        heldNote = -1;
}
