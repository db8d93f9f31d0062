#pragma once

#include "RenderOptions.h"

class KR417Processor;

// Gives the processor the sound the options ask for: the preset or saved state, then each
// --set in order, the seed of the pattern generator and the noise floor, and a generate request
// that the first block carries out. Fails, before anything was written, on a preset, state or
// parameter that does not exist or does not read.
juce::Result setUpSound (KR417Processor& processor, const RenderOptions& options, std::uint32_t seed);
