#pragma once

#include "RenderOptions.h"

// Refuses outputs that would land on an input file (or on each other): a render must never
// overwrite or truncate what it reads, whatever path spelling or link leads there.
juce::Result checkOutputsAgainstInputs (const RenderOptions& options);
