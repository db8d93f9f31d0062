/*
 * Parses the kr417-render command line into RenderOptions. Each option name maps to a handler in
 * one of two static tables: value options, which check and store their text, and flags, which take
 * no value. parseRenderOptions walks the arguments once, takes a value either after "=" or as the
 * next argument, refuses unknown and repeated options, and ends with checkCombination, which
 * checks the options against each other. renderUsage is the help text and states the same ranges
 * as the constants here.
 */
#include "RenderOptions.h"

#include "NumberText.h"
#include "PresetSource.h"

#include <functional>
#include <map>
#include <set>

namespace
{
// Ranges the processor is built for; a render outside them would measure nothing useful.
constexpr long long minSampleRate = 22050, maxSampleRate = 192000;
// --block accepts values from 1 up to this.
constexpr int maxBlockSize = 8192;
constexpr double minBpm = 20.0, maxBpm = 1000.0;

// Wraps the text in plain double quotes for error messages.
juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

// Both bounds are included: --scale 2 passes, while 2.01 fails with: --scale takes a number from 1
// to 2, not "2.01".
juce::Result numberIn (const juce::String& option, const juce::String& text, double low, double high, double& out)
{
    const auto value = parseNumber (text);
    if (! value || *value < low || *value > high)
        return juce::Result::fail (option + " takes a number from " + numberText (low) + " to " + numberText (high)
                                   + ", not " + quoted (text));
    out = *value;
    return juce::Result::ok();
}

// 0 is excluded and high is included, so --bars 0 fails while --bars 10000 passes.
juce::Result positiveNumberUpTo (const juce::String& option, const juce::String& text, double high, double& out)
{
    const auto value = parseNumber (text);
    if (! value || *value <= 0.0 || *value > high)
        return juce::Result::fail (option + " takes a number above 0 and up to " + numberText (high) + ", not "
                                   + quoted (text));
    out = *value;
    return juce::Result::ok();
}

// The bounds are compared as doubles, and the value is converted to long long only once it is
// known to be in range.
juce::Result wholeNumberIn (const juce::String& option, const juce::String& text, long long low, long long high,
                            long long& out)
{
    const auto value = parseWholeNumber (text);
    if (! value || *value < static_cast<double> (low) || *value > static_cast<double> (high))
        return juce::Result::fail (option + " takes a whole number from " + numberText (static_cast<double> (low)) + " to "
                                   + numberText (static_cast<double> (high)) + ", not " + quoted (text));
    out = static_cast<long long> (*value);
    return juce::Result::ok();
}

// Matches the trimmed text against each allowed value's decimal spelling, so "24" passes and
// "24.0" does not; the failure lists the values joined by "or".
juce::Result oneOf (const juce::String& option, const juce::String& text, std::initializer_list<int> allowed, int& out)
{
    juce::StringArray names;
    for (const int value : allowed)
    {
        names.add (juce::String (value));
        if (text.trim() == juce::String (value))
        {
            out = value;
            return juce::Result::ok();
        }
    }
    return juce::Result::fail (option + " takes " + names.joinIntoString (" or ") + ", not " + quoted (text));
}

// Relative paths resolve against the current working directory at parse time.
juce::File fileArgument (const juce::String& text)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (text);
}

using ValueHandler = std::function<juce::Result (const juce::String& option, const juce::String& value, RenderOptions&)>;
using FlagHandler = std::function<void (RenderOptions&)>;

const std::map<juce::String, ValueHandler>& valueOptions()
{
    // Built once, on first use, and looked up by the exact spelling of the option.
    static const std::map<juce::String, ValueHandler> handlers {
        { "--preset", [] (auto&, auto& v, auto& o) { o.preset = v; return juce::Result::ok(); } },
        { "--state", [] (auto&, auto& v, auto& o) { o.stateFile = fileArgument (v); return juce::Result::ok(); } },
        { "--set", [] (auto& name, auto& v, auto& o)
          {
              // Only the shape is checked here, an "=" and a non-empty id; whether the id exists
              // and the value fits is checked when the assignment is applied.
              if (! v.containsChar ('=') || v.upToFirstOccurrenceOf ("=", false, false).trim().isEmpty())
                  return juce::Result::fail (name + " takes id=value, not " + quoted (v));
              o.assignments.add (v);
              return juce::Result::ok();
          } },
        { "--seed", [] (auto& name, auto& v, auto& o)
          {
              long long seed = 0;
              // 4294967295 is the largest std::uint32_t, so every accepted seed fits the cast
              // below.
              const auto result = wholeNumberIn (name, v, 0, 4294967295LL, seed);
              if (result.wasOk())
                  o.seed = static_cast<std::uint32_t> (seed);
              return result;
          } },
        { "--bpm", [] (auto& name, auto& v, auto& o) { return numberIn (name, v, minBpm, maxBpm, o.bpm); } },
        { "--bars", [] (auto& name, auto& v, auto& o)
          {
              double bars = 0.0;
              // 10000 bars caps the parse; RenderLength then applies the seconds limit at the
              // chosen tempo.
              const auto result = positiveNumberUpTo (name, v, 10000.0, bars);
              o.bars = bars;
              return result;
          } },
        { "--seconds", [] (auto& name, auto& v, auto& o)
          {
              double seconds = 0.0;
              const auto result = positiveNumberUpTo (name, v, maxRenderSeconds, seconds);
              o.seconds = seconds;
              return result;
          } },
        { "--start-ppq", [] (auto& name, auto& v, auto& o) { return numberIn (name, v, -1.0e6, 1.0e6, o.startPpq); } },
        { "--sample-rate", [] (auto& name, auto& v, auto& o)
          {
              long long rate = 0;
              const auto result = wholeNumberIn (name, v, minSampleRate, maxSampleRate, rate);
              // The rate is in whole Hz but is stored as a double for the plan and the processor.
              o.sampleRate = static_cast<double> (rate);
              return result;
          } },
        { "--block", [] (auto& name, auto& v, auto& o)
          {
              long long size = 0;
              const auto result = wholeNumberIn (name, v, 1, maxBlockSize, size);
              o.blockSize = static_cast<int> (size);
              return result;
          } },
        { "--midi", [] (auto&, auto& v, auto& o) { o.midiFile = fileArgument (v); return juce::Result::ok(); } },
        { "-o", [] (auto&, auto& v, auto& o) { o.output = fileArgument (v); return juce::Result::ok(); } },
        { "--bits", [] (auto& name, auto& v, auto& o) { return oneOf (name, v, { 16, 24, 32 }, o.bits); } },
        { "--channels", [] (auto& name, auto& v, auto& o) { return oneOf (name, v, { 1, 2 }, o.channels); } },
        { "--export-midi", [] (auto&, auto& v, auto& o) { o.exportMidi = fileArgument (v); return juce::Result::ok(); } },
        { "--save-preset", [] (auto& name, auto& v, auto& o)
          {
              if (v.trim().isEmpty())
                  return juce::Result::fail (name + " takes a preset name or a file path");
              // Resolved to its target file now, so the options hold where the preset will be
              // written rather than the typed text.
              o.savePreset = PresetSource::saveTarget (v);
              return juce::Result::ok();
          } },
        { "--snapshot", [] (auto&, auto& v, auto& o) { o.snapshot = fileArgument (v); return juce::Result::ok(); } },
        { "--scale", [] (auto& name, auto& v, auto& o) { return numberIn (name, v, 1.0, 2.0, o.snapshotScale); } },
    };
    return handlers;
}

const std::map<juce::String, FlagHandler>& flagOptions()
{
    // -h and --help set the same flag.
    static const std::map<juce::String, FlagHandler> handlers {
        { "--generate", [] (auto& o) { o.generate = true; } },
        { "--random-blocks", [] (auto& o) { o.randomBlocks = true; } },
        { "--step-view", [] (auto& o) { o.snapshotSteps = true; } },
        { "--list-presets", [] (auto& o) { o.listPresets = true; } },
        { "--list-params", [] (auto& o) { o.listParams = true; } },
        { "--help", [] (auto& o) { o.help = true; } },
        { "-h", [] (auto& o) { o.help = true; } },
    };
    return handlers;
}

juce::Result checkCombination (const RenderOptions& options)
{
    // Help and the listings need no outputs, so combinations are not checked for them.
    if (options.help || options.listPresets || options.listParams)
        return juce::Result::ok();
    // The default scale is 1; any other value given without --snapshot is refused.
    if (! juce::approximatelyEqual (options.snapshotScale, 1.0) && ! options.snapshot)
        return juce::Result::fail ("--scale sizes the --snapshot picture: give --snapshot too");
    if (options.bars && options.seconds)
        return juce::Result::fail ("give either --bars or --seconds, not both");
    if (options.preset.isNotEmpty() && options.stateFile)
        return juce::Result::fail ("give either --preset or --state, not both");
    // At least one output must be asked for.
    if (! options.output && ! options.exportMidi && ! options.savePreset && ! options.snapshot)
        return juce::Result::fail ("nothing to write: give -o FILE.wav, --export-midi FILE.mid, --save-preset NAME "
                                   "or --snapshot FILE.png "
                                   "(see --help)");
    return juce::Result::ok();
}
} // namespace

juce::Result parseRenderOptions (const juce::StringArray& arguments, RenderOptions& options)
{
    std::set<juce::String> given; // a second value would silently replace the first
    for (int i = 0; i < arguments.size(); ++i)
    {
        auto name = arguments[i];
        std::optional<juce::String> value;

        // "--bpm=125" and "--bpm 125" are the same
        if (name.startsWith ("--") && name.containsChar ('='))
        {
            // Only "--" options split at "=": "-o=x.wav" stays whole and is reported as an unknown
            // option.
            value = name.fromFirstOccurrenceOf ("=", false, false);
            name = name.upToFirstOccurrenceOf ("=", false, false);
        }

        if (const auto flag = flagOptions().find (name); flag != flagOptions().end())
        {
            // A flag written with a value, such as "--generate=yes", is refused rather than
            // ignored.
            if (value)
                return juce::Result::fail (name + " takes no value");
            flag->second (options);
            continue;
        }

        const auto handler = valueOptions().find (name);
        if (handler == valueOptions().end())
            return juce::Result::fail ("unknown option " + quoted (arguments[i]) + " (see --help)");

        // std::set::insert reports a repeat through .second. Only --set may repeat, and each
        // occurrence adds one assignment.
        if (name != "--set" && ! given.insert (name).second)
            return juce::Result::fail (name + " is given more than once; give it once");

        if (! value)
        {
            if (i + 1 >= arguments.size())
                return juce::Result::fail (name + " needs a value (see --help)");
            // The next argument is taken as the value whatever it looks like, so "--preset --help"
            // names a preset called "--help".
            value = arguments[++i];
        }

        if (const auto result = handler->second (name, *value, options); result.failed())
            return result;
    }

    // Runs only after every argument has been parsed, because a conflict may involve options given
    // in any order.
    return checkCombination (options);
}

juce::String renderUsage()
{
    // The ranges quoted here (bpm 20 to 1000, sample rate 22050 to 192000, block 1 to 8192, scale
    // 1 to 2) are the ones the constants and handlers above enforce, so both must change together.
    return R"(Usage: kr417-render [options] -o out.wav
Plays the KR-417 Squelchforge synthesizer headless, as a DAW would: a playing transport drives
the acid sequencer, and the result is written to a WAV file.

Sound:
  --preset NAME|FILE   a preset by name, as the instrument finds it: the preset folder first,
                       then the built-in factory presets (see --list-presets); text with a
                       slash or ending in .kr417preset is a file ("./Bubblin.kr417preset");
                       default: the start-up sound "303 Subtle Acc"
  --state FILE         a saved plug-in state instead of a preset
  --set ID=VALUE       set a parameter (repeatable, applied after the preset): a number in the
                       parameter's own range; for choices and switches their names or the
                       numbers preset files hold: --set vcf_res=8 --set model=TB-303
                       --set model=2 --set fx_on=off --set fx_on=0 --set seq_div=1/16.
                       Quote a name with a space, or write _ for the space:
                       --set "sub_type=2 Oct" or --set sub_type=2_oct (or --set sub_type=1)
  --seed N             seed for the pattern generator and the noise floor (0 to 4294967295);
                       without it a random seed is chosen and printed, so any render can be
                       repeated exactly
  --generate           generate new patterns before playing
  --list-presets       list the presets with their program numbers and exit
  --list-params        list every parameter with its range, default and start-up value, and
                       exit

Transport:
  --bpm N              tempo, 20 to 1000 (default 120)
  --bars N             length in 4/4 bars (default 4; with --midi: the MIDI file's length
                       and a half-second tail); every render lasts at most 3600 seconds
  --seconds N          length in seconds instead of bars
  --start-ppq N        transport position of the first sample, in quarter notes (default 0)
  --sample-rate N      a whole number of Hz, 22050 to 192000 (default 48000)
  --block N            samples per processing block, 1 to 8192 (default 512)
  --random-blocks      vary the block size between 1 and --block, as some hosts do (the sizes
                       follow the seed)

Input:
  --midi FILE          play a standard MIDI file's notes and program changes, starting with
                       the first sample; quarter notes are laid out at --bpm. While the
                       sequencer is on, notes transpose the pattern instead of sounding:
                       add --set seq_on=off to hear them

Output:
  -o FILE              the WAV file to write
  --bits 16|24|32      sample format: 16- or 24-bit integer, or 32-bit float (default 32)
  --channels 1|2       mono or stereo (default 2)
  --export-midi FILE   write the current pattern as a MIDI file, as GRAB MIDI does (after the
                       render: the notes the sequencer played)
  --save-preset NAME|FILE
                       save the resulting sound as a preset: a bare NAME goes into the preset
                       folder as "NAME.kr417preset", as the editor saves; a FILE (with a slash
                       or the .kr417preset ending) goes where it says
  --snapshot FILE      paint the editor, as it shows the resulting sound, to a PNG file
  --step-view          the snapshot shows the pattern's steps instead of the keyboard
  --scale FACTOR       the panel's size in the snapshot, 1 to 2 (1.5 is the 150 % panel,
                       1200 x 810 pixels; default 1)
  -h, --help           show this help

Numbers are decimal ("120", "0.5", "1e3"). Each option but --set is given at most once.
Outputs are written whole or not at all, never over an input file nor over a read-only file;
devices and FIFOs (/dev/null, /dev/stdout) are written in place. An interrupted render
removes its unfinished files.
Exit status: 0 done, 1 the render produced non-finite samples or a file could not be
written, 2 bad input (nothing is written).
)";
}
