#pragma once

#include "sequencer/PatternBanks.h"

#include <juce_core/juce_core.h>

#include <optional>

// The patterns a state element carries in its "banks" attribute: standard Base64 of exactly one
// whole blob, or nothing (no attribute, not Base64, or any other length), so that a damaged state
// can never leave the patterns half-loaded.
std::optional<kr417::PatternBanks::Blob> decodeBanksAttribute (const juce::XmlElement& state);
