/*
 * Runs kr417-render from the argument list to an exit status. runRenderCommand parses the options,
 * answers help and listings early, sets up the sound, loads the MIDI and fixes the length, then
 * opens every output before any audio is produced. The render then plays into the WAV file if one
 * was asked for. The pattern, preset and editor snapshot are written afterwards from the
 * processor's state at the end of the render. Each error goes through complain, which pairs the
 * message with the exit status the caller returns.
 */
#include "RenderCommand.h"

#include "EditorSnapshot.h"
#include "FileRoles.h"
#include "MidiInput.h"
#include "ParameterListing.h"
#include "PresetListing.h"
#include "PresetSource.h"
#include "RenderLength.h"
#include "RenderLoop.h"
#include "RenderOptions.h"
#include "RenderSummary.h"
#include "SoundSetup.h"
#include "WavOutput.h"

#include "core/KR417Processor.h"
#include "state/PatternMidiExport.h"
#include "state/CheckedFileWriter.h"
#include "state/PendingTemporaryFiles.h"
#include "state/PresetLibrary.h"
#include "state/PresetText.h"

#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Returns status, so a failing step can report and exit in a single return statement.
int complain (const juce::String& message, int status)
{
    std::cerr << "kr417-render: " << message << std::endl;
    return status;
}

// Reports go to standard output, unless a file is written there (-o /dev/stdout).
bool reportsToStandardError = false;

// Each report line goes to whichever stream reportsToStandardError selects at the moment it is
// printed.
void say (const juce::String& line) { (reportsToStandardError ? std::cerr : std::cout) << line << std::endl; }

bool isStandardOutput (const std::optional<juce::File>& file)
{
    // The same device and inode means the path names stdout's file, as /dev/stdout does. A path
    // that does not exist yet fails stat and counts as not stdout.
    struct stat target {}, standardOutput {};
    return file && ::stat (file->getFullPathName().toRawUTF8(), &target) == 0
        && ::fstat (STDOUT_FILENO, &standardOutput) == 0 && target.st_dev == standardOutput.st_dev
        && target.st_ino == standardOutput.st_ino;
}

RenderPlan planFor (const RenderOptions& options, std::uint32_t seed, std::int64_t totalSamples)
{
    RenderPlan plan;
    plan.sampleRate = options.sampleRate;
    plan.channels = options.channels;
    plan.blockSize = options.blockSize;
    plan.randomBlocks = options.randomBlocks;
    plan.seed = seed;
    plan.bpm = options.bpm;
    plan.startPpq = options.startPpq;
    plan.totalSamples = totalSamples;
    return plan;
}

// Opens every requested output before any work, so an unwritable one is bad input.
struct Outputs
{
    std::optional<WavOutput> wav;
    std::optional<CheckedFileWriter> patternMidi;
    std::optional<CheckedFileWriter> preset;
    std::optional<CheckedFileWriter> snapshot;

    // Opens the outputs in a fixed order (WAV, pattern MIDI, preset, snapshot); the first failure
    // stops the opening and is returned.
    juce::Result open (const RenderOptions& options, std::int64_t totalSamples)
    {
        const WavFormat format { static_cast<int> (options.sampleRate), options.channels, options.bits };
        if (options.output)
            if (const auto opened = wav.emplace (*options.output).open (format, totalSamples); opened.failed())
                return opened;
        if (options.exportMidi)
            if (const auto opened = patternMidi.emplace (*options.exportMidi).open(); opened.failed())
                return opened;
        if (options.savePreset)
            if (const auto opened = preset.emplace (*options.savePreset).open(); opened.failed())
                return opened;
        if (options.snapshot)
            if (const auto opened = snapshot.emplace (*options.snapshot).open(); opened.failed())
                return opened;
        return juce::Result::ok();
    }
};

juce::Result exportPattern (KR417Processor& processor, CheckedFileWriter& file)
{
    const auto bytes = kr417::patternMidiBytes (processor.currentPatternNotes());
    file.write (bytes.getData(), bytes.getSize());
    return file.commit();
}

juce::Result savePreset (KR417Processor& processor, CheckedFileWriter& file)
{
    const auto state = processor.createStateXml();
    if (state == nullptr)
        return juce::Result::fail ("the processor gave no state to save");
    // The processor's state XML is turned into preset text before writing, so the file is in the
    // same form the preset reader accepts.
    const auto text = PresetText::toText (*state);
    file.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return file.commit();
}

// Plays the whole plan into the WAV file, which takes its place only when every sample is finite.
int renderToWav (KR417Processor& processor, const RenderPlan& plan, MidiInput* midi, WavOutput& wav, int bits)
{
    SignalStats stats;
    const double startMs = juce::Time::getMillisecondCounterHiRes();
    // The between-blocks callback loads any program that a MIDI program change left pending, as a
    // host's message thread would between blocks.
    const auto rendered = renderAudio (
        processor, plan, midi, [&wav] (const auto& block, int n) { return wav.write (block, n); }, stats,
        [&processor] { processor.loadPendingProgram(); });
    // Measured around the whole render, for the summary line.
    const double wallSeconds = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;

    if (rendered.failed())
        return complain (rendered.getErrorMessage(), renderFailed);
    // Checked before commit, so a render containing a NaN or an infinity leaves the target
    // untouched.
    if (! stats.allFinite())
        return complain (describeNonFinite (stats, plan.sampleRate) + "; nothing written", renderFailed);
    if (const auto committed = wav.commit(); committed.failed())
        return complain (committed.getErrorMessage(), renderFailed);
    say (describeRender (wav.target(), plan, bits, stats, wallSeconds));
    return renderDone;
}

// The name the editor's LCD would show for the sound the options asked for.
juce::String presetNameFor (const RenderOptions& options)
{
    // Without --preset the sound is the start-up one, and the name is empty.
    if (options.preset.isEmpty())
        return {};
    const auto file = PresetSource::fileRead (options.preset);
    // fileRead gives no file for a factory preset or an unknown name; in that case the typed name
    // is shown as it is.
    return file != juce::File() ? PresetLibrary::presetDisplayName (file) : options.preset;
}

int listings (const RenderOptions& options, const KR417Processor& processor)
{
    // Both listings print if both are asked for. They come from a processor that has done nothing
    // yet, so the current values are its start-up ones.
    if (options.listParams)
        std::cout << listParameters (processor);
    if (options.listPresets)
        std::cout << listPresets();
    return renderDone;
}

// Where a saved preset went, and its program number when it landed in the preset folder.
juce::String describeSavedPreset (const juce::File& file)
{
    auto line = file.getFullPathName() + ": preset " + PresetLibrary::presetDisplayName (file).quoted();
    const auto programs = PresetLibrary::listPresetFiles (PresetLibrary::presetFolder());
    // The program number is the file's index in the same folder listing that the preset listing
    // numbers.
    if (const int program = programs.indexOf (file); program >= 0)
        line << ", program " << program << " in the preset folder";
    return line;
}
} // namespace

int runRenderCommand (const juce::StringArray& arguments)
{
    RenderOptions options;
    if (const auto parsed = parseRenderOptions (arguments, options); parsed.failed())
        return complain (parsed.getErrorMessage(), renderBadInput);
    if (options.help)
    {
        std::cout << renderUsage();
        return renderDone;
    }

    KR417Processor processor;
    // Listings need no outputs, so they exit before any output check or sound setup.
    if (options.listParams || options.listPresets)
        return listings (options, processor);

    if (const auto checked = checkOutputsAgainstInputs (options); checked.failed())
        return complain (checked.getErrorMessage(), renderBadInput);

    // Without --seed, the system's random int is reinterpreted as unsigned, covering 0 to
    // 4294967295, and the chosen seed then goes into the sound setup and the plan.
    const auto seed = options.seed.value_or (static_cast<std::uint32_t> (juce::Random::getSystemRandom().nextInt()));
    if (const auto setUp = setUpSound (processor, options, seed); setUp.failed())
        return complain (setUp.getErrorMessage(), renderBadInput);

    MidiInput midi;
    if (options.midiFile)
        if (const auto loaded = midi.load (*options.midiFile, options.bpm, options.sampleRate); loaded.failed())
            return complain (loaded.getErrorMessage(), renderBadInput);

    std::int64_t totalSamples = 0;
    // The tail length is read from the processor after setUpSound, so it reflects the sound set up
    // for this render.
    if (const auto length = renderLength (options, midi, processor.getTailLengthSeconds(), totalSamples); length.failed())
        return complain (length.getErrorMessage(), renderBadInput);

    // Decided after every input check and before any report, so a file written to stdout is not
    // mixed with summary lines.
    reportsToStandardError = isStandardOutput (options.output) || isStandardOutput (options.exportMidi)
                          || isStandardOutput (options.savePreset) || isStandardOutput (options.snapshot);

    // From here on, temporary files exist: an interrupt must not leave them behind.
    PendingTemporaryFiles::removeOnTerminatingSignals();
    Outputs outputs;
    if (const auto opened = outputs.open (options, totalSamples); opened.failed())
        return complain (opened.getErrorMessage(), renderBadInput);

    const auto plan = planFor (options, seed, totalSamples);
    // A processor that refuses the layout counts as a render failure rather than bad input.
    if (const auto prepared = prepareProcessor (processor, plan); prepared.failed())
        return complain (prepared.getErrorMessage(), renderFailed);

    if (outputs.wav)
    {
        // MIDI is passed only when --midi was given; otherwise the render loop gets null and feeds
        // empty MIDI buffers.
        if (const int status = renderToWav (processor, plan, options.midiFile ? &midi : nullptr, *outputs.wav,
                                            options.bits);
            status != renderDone)
            return status;
    }
    else
    {
        // Without a WAV, one zero-length block still lets the processor take pending generate
        // requests, so the exports below see the generated pattern.
        processEmptyBlock (processor, plan.channels);
    }

    // The exports run after the render, so they hold the pattern and settings as they stand once
    // playback has ended.
    if (outputs.patternMidi)
    {
        if (const auto exported = exportPattern (processor, *outputs.patternMidi); exported.failed())
            return complain (exported.getErrorMessage(), renderFailed);
        say (outputs.patternMidi->target().getFullPathName() + ": pattern, "
             + juce::String (processor.currentPatternNotes().count) + " notes");
    }

    if (outputs.preset)
    {
        if (const auto saved = savePreset (processor, *outputs.preset); saved.failed())
            return complain (saved.getErrorMessage(), renderFailed);
        say (describeSavedPreset (outputs.preset->target()));
    }

    if (outputs.snapshot)
    {
        if (const auto painted = writeEditorSnapshot (processor, presetNameFor (options), options.snapshotSteps,
                                                    float (options.snapshotScale), *outputs.snapshot);
            painted.failed())
            return complain (painted.getErrorMessage(), renderFailed);
        say (outputs.snapshot->target().getFullPathName() + ": editor snapshot");
    }

    return renderDone;
}
