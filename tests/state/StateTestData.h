#pragma once

#include "core/KR417Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// Makes two processors sound different everywhere, so that a restore shows in every value.
namespace StateTestData
{
inline PatternExchange::Blob randomBlob (juce::Random& random)
{
    PatternExchange::Blob blob {};
    for (size_t i = 0; i < kr417::PatternBanks::blobSize - kr417::PatternBanks::numBanks; ++i)
        blob[i] = static_cast<uint8_t> (random.nextInt (256));
    for (size_t i = kr417::PatternBanks::blobSize - kr417::PatternBanks::numBanks; i < blob.size(); ++i)
        blob[i] = static_cast<uint8_t> (random.nextInt (2)); // flags are saved as exactly 0 or 1
    return blob;
}

inline void randomiseParameters (KR417Processor& processor, juce::Random& random)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());
}

// Plain values by id, as the sound engine reads them.
inline std::map<juce::String, float> parameterValues (KR417Processor& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            values[withId->paramID] = processor.parameterTree().getRawParameterValue (withId->paramID)->load();
    return values;
}

// Equal up to the rounding of a float through its normalised form and back.
inline void expectSameValues (const std::map<juce::String, float>& actual, const std::map<juce::String, float>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (actual.at (id), value, 1.0e-5f * (1.0f + std::abs (value))) << id;
}
} // namespace StateTestData
