#include "FuzzBytes.h"
#include "FuzzCheck.h"
#include "FuzzProcessor.h"
#include "FuzzTargets.h"

#include "state/PatternMidiExport.h"

#include <algorithm>
#include <optional>

namespace kr417fuzz
{
namespace
{
// The sequencer's fastest division ("1/32t") at a fast tempo and a low rate: a whole pattern
// plays in about 6000 samples.
constexpr double playRate = 22050.0;
constexpr double playBpm = 300.0;
constexpr int patternSamples = 6144;
constexpr std::size_t settingsBytes = 6;

void playPattern (FuzzProcessor& fuzz, FuzzBytes& settings)
{
    fuzz.setPlain ("seq_on", 1.0f);
    fuzz.setPlain ("seq_div", 0.0f);
    fuzz.setPlain ("seq_mode", static_cast<float> (settings.byteInRange (1, 16)));
    fuzz.setPlain ("seq_notes", static_cast<float> (settings.byteInRange (1, 16)));
    fuzz.setPlain ("seq_length", static_cast<float> (settings.byteInRange (1, 16)));
    fuzz.setPlain ("seq_key", static_cast<float> (settings.byteInRange (0, 11)));
    fuzz.setPlain ("seq_minor", static_cast<float> (settings.byteInRange (0, 1)));
    fuzz.setPlain ("poly", static_cast<float> (settings.byteInRange (0, 1)));
    juce::AudioPlayHead::PositionInfo playing;
    playing.setIsPlaying (true);
    playing.setBpm (playBpm);
    playing.setPpqPosition (0.0);
    fuzz.transport.report (playing, false);

    juce::MidiBuffer noMidi;
    for (int done = 0; done < patternSamples; done += 512)
        fuzz.playBlock (512, noMidi);
}
} // namespace

// The first byte picks the form: odd, the rest is a blob (cut or padded to its length) that the
// state carries Base64-encoded as it should; even, the rest is the "banks" attribute's text
// as it stands. Six bytes of sequencer settings come before the rest. The loaded patterns must read back,
// play and export.
void banks (const std::uint8_t* data, std::size_t size)
{
    FuzzBytes in (data, size);
    const bool asBlob = (in.byte() & 1) != 0;
    FuzzBytes settings (in.position(), std::min<std::size_t> (in.remaining(), settingsBytes));
    for (std::size_t i = 0; i < settingsBytes; ++i)
        in.byte();

    auto& fuzz = restoredSharedProcessor (playRate);
    auto state = fuzz.processor.createStateXml();
    const auto* rest = in.position();
    const auto restSize = in.remaining();

    std::optional<kr417::PatternBanks::Blob> wholeBlob;
    if (asBlob)
    {
        kr417::PatternBanks direct;
        check (direct.loadFromBlob (rest, restSize) == (restSize == kr417::PatternBanks::blobSize),
               "loadFromBlob takes exactly one whole blob");
        wholeBlob.emplace();
        std::copy_n (rest, std::min (restSize, wholeBlob->size()), wholeBlob->begin());
        state->setAttribute ("banks", juce::Base64::toBase64 (wholeBlob->data(), wholeBlob->size()));
    }
    else
    {
        state->setAttribute ("banks", juce::String::fromUTF8 (reinterpret_cast<const char*> (rest),
                                                              static_cast<int> (restSize)));
    }

    fuzz.processor.applyState (*state);
    if (wholeBlob)
        check (fuzz.processor.currentPatternBlob() == *wholeBlob, "a whole blob replaces every pattern byte");
    checkStateReadsBack (fuzz.processor);

    playPattern (fuzz, settings);

    const auto exported = kr417::patternMidiBytes (fuzz.processor.currentPatternNotes());
    juce::MemoryInputStream stream (exported, false);
    juce::MidiFile file;
    check (file.readFrom (stream, false), "the exported pattern is a MIDI file");
}
} // namespace kr417fuzz
