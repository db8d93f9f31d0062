/*
 * Reads the host play head each block into an optional report, converting JUCE's optionals to std
 * ones, and lets the transport tracker turn it into this block's position. With no play head, or
 * one giving no position, the tracker gets an empty report.
 */
#include "core/KR417Processor.h"

namespace
{
template <typename T>
std::optional<T> toStd (const juce::Optional<T>& value)
{
    return value ? std::optional<T> (*value) : std::nullopt;
}
} // namespace

kr417::TransportPosition KR417Processor::readHostPosition (int numSamples)
{
    std::optional<kr417::ReportedTransport> reported;
    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            auto& report = reported.emplace();
            report.isPlaying = position->getIsPlaying();
            report.ppq = toStd (position->getPpqPosition());
            report.bpm = toStd (position->getBpm());
            report.timeInSamples = toStd (position->getTimeInSamples());
            report.bar = toStd (position->getBarCount());
            // Without a time signature, beatsPerBar and beatUnit keep the report's defaults.
            if (const auto signature = position->getTimeSignature())
            {
                report.beatsPerBar = signature->numerator;
                report.beatUnit = signature->denominator;
            }
        }
    }
    const auto host = transportTracker.positionForBlock (reported, numSamples, sampleRate);
    hostIsPlaying = host.isPlaying;
    return host;
}
