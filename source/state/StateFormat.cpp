#include "core/KR417Processor.h"

#include <cstring>
#include <optional>

namespace
{
const juce::Identifier banksAttribute { "banks" };

juce::String encodeBanks (const PatternExchange::Blob& blob)
{
    return juce::Base64::toBase64 (blob.data(), blob.size());
}

// Anything but standard Base64 of exactly one whole blob is refused, so a damaged state can
// never leave the patterns half-loaded.
std::optional<PatternExchange::Blob> decodeBanks (const juce::XmlElement& state)
{
    if (! state.hasAttribute (banksAttribute))
        return std::nullopt;

    juce::MemoryOutputStream decoded;
    if (! juce::Base64::convertFromBase64 (decoded, state.getStringAttribute (banksAttribute)))
        return std::nullopt;
    if (decoded.getDataSize() != kr417::PatternBanks::blobSize)
        return std::nullopt;

    PatternExchange::Blob blob {};
    std::memcpy (blob.data(), decoded.getData(), blob.size());
    return blob;
}
} // namespace

std::unique_ptr<juce::XmlElement> KR417Processor::createStateXml()
{
    auto state = parameters.copyState().createXml();
    if (state != nullptr)
        state->setAttribute (banksAttribute, encodeBanks (currentPatternBlob()));
    return state;
}

void KR417Processor::applyState (const juce::XmlElement& state)
{
    parameters.replaceState (juce::ValueTree::fromXml (state));
    if (const auto blob = decodeBanks (state))
        replacePatterns (*blob);
}
