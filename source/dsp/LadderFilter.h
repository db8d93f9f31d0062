#pragma once

#include "dsp/SynthVoice.h"

// The "MC-202" filter: a four-pole zero-delay-feedback ladder with global resonance feedback and
// soft saturation at its input and output.
float processLadderFilter (SynthVoice& voice, float input, double cutoff, const VoiceControls& controls);
