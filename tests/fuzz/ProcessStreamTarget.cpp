#include "FuzzBytes.h"
#include "FuzzProcessor.h"
#include "FuzzTargets.h"
#include "support/EngineInternals.h"

#include <iterator>
#include <limits>

namespace kr417fuzz
{
namespace
{
// Enough for a few seconds of sound, small enough to keep each input quick.
constexpr std::int64_t sampleBudget = 1 << 17;

double sampleRateFrom (FuzzBytes& in)
{
    constexpr double common[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const auto choice = static_cast<std::size_t> (in.byte());
    if (choice < std::size (common))
        return common[choice];
    return static_cast<double> (in.inRange (22050, 192000));
}

// A normalised value as hosts send them, and as they should not: out of range, infinite, NaN.
float hostValueFrom (FuzzBytes& in)
{
    constexpr float odd[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), -1.0f, 2.0f, 1.0e30f, -1.0e30f,
                            std::numeric_limits<float>::denorm_min(), 1.0000001f, -0.0f };
    switch (in.byte() % 4)
    {
        case 0: return in.raw<float>();
        case 1: return odd[static_cast<std::size_t> (in.byte()) % std::size (odd)];
        case 2: return static_cast<float> (in.byte() & 1);
        default: return static_cast<float> (in.raw<std::uint16_t>()) / 65535.0f;
    }
}

// Starts, stops and moves the host's transport. Each field is reported or left out, with sane
// values or any bit pattern at all.
void changeTransport (FuzzPlayHead& transport, FuzzBytes& in)
{
    const auto flags = in.byte();
    juce::AudioPlayHead::PositionInfo position;
    position.setIsPlaying ((flags & 1) != 0);
    if ((flags & 4) != 0)
        position.setBpm (in.raw<double>());
    else if ((flags & 8) != 0)
        position.setBpm (static_cast<double> (in.inRange (1, 999)));
    if ((flags & 16) != 0)
        position.setPpqPosition (in.raw<double>());
    else if ((flags & 32) != 0)
        position.setPpqPosition (static_cast<double> (in.raw<std::int16_t>()) / 16.0);
    if ((flags & 64) != 0)
        position.setTimeInSamples (in.raw<std::int64_t>());
    if ((flags & 128) != 0)
    {
        position.setBarCount (in.raw<std::int64_t>());
        const int numerator = in.raw<std::int32_t>();
        position.setTimeSignature (juce::AudioPlayHead::TimeSignature { numerator, in.raw<std::int32_t>() });
    }
    transport.report (position, (flags & 2) != 0);
}
} // namespace

// A host's life with the processor, one command per step: MIDI bytes, on-screen keys, parameter
// changes, transport changes, blocks of 0 to 8192 samples, re-preparing, program loads and
// generate requests. Every block must come out finite, its voice mix within the soft clip.
void processStream (const std::uint8_t* data, std::size_t size)
{
    FuzzBytes in (data, size);
    const double rate = sampleRateFrom (in);
    const int channels = in.byteInRange (1, 2);
    FuzzProcessor fuzz (rate, channels, in.inRange (0, FuzzProcessor::maximumBlockSamples));
    const int numParameters = fuzz.processor.getParameters().size();

    juce::MidiBuffer midi;
    std::int64_t played = 0;
    while (! in.empty() && played < sampleBudget)
    {
        switch (in.byte() % 8)
        {
            case 0:
            {
                std::uint8_t bytes[8] {};
                const int length = in.byteInRange (1, 8);
                in.copyTo (bytes, static_cast<std::size_t> (length));
                midi.addEvent (bytes, length, in.inRange (-16, FuzzProcessor::maximumBlockSamples + 16));
                break;
            }
            case 1:
            {
                const int note = in.byteInRange (0, 127);
                if ((in.byte() & 1) != 0)
                    fuzz.processor.onScreenKeyboard().noteOn (1, note, static_cast<float> (in.byte()) / 255.0f);
                else
                    fuzz.processor.onScreenKeyboard().noteOff (1, note, 0.0f);
                break;
            }
            case 2:
            {
                const int index = in.byte() % numParameters;
                fuzz.setNormalised (index, hostValueFrom (in));
                break;
            }
            case 3: changeTransport (fuzz.transport, in); break;
            case 4:
            {
                const int numSamples = in.inRange (0, FuzzProcessor::maximumBlockSamples);
                fuzz.playBlock (numSamples, midi);
                midi.clear();
                played += numSamples;
                break;
            }
            case 5: fuzz.prepare (sampleRateFrom (in), in.inRange (0, FuzzProcessor::maximumBlockSamples)); break;
            case 6: fuzz.processor.loadPendingProgram(); break;
            default: internals (fuzz.processor).generateRequested.store (true); break;
        }
    }
    fuzz.playBlock (512, midi);
}
} // namespace kr417fuzz
