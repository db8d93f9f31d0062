#pragma once

#include "sequencer/PatternBanks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

// The state element: the parameter tree as XML with the patterns' blob, Base64, in its "banks"
// attribute. Shared by the host state, the preset files and the edit history.
namespace StateFormat
{
std::unique_ptr<juce::XmlElement> write (juce::AudioProcessorValueTreeState& parameters,
                                         const kr417::PatternBanks::Blob& banks);

// Sets every parameter from the state; a parameter among laterParameterIds that the state does
// not name (it was added after the state was saved) takes its default. Returns the patterns
// when "banks" holds one whole blob.
std::optional<kr417::PatternBanks::Blob> applyParameters (juce::AudioProcessorValueTreeState& parameters,
                                                          const juce::XmlElement& state,
                                                          const juce::StringArray& laterParameterIds);
} // namespace StateFormat
