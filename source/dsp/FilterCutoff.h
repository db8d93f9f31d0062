#pragma once

#include "dsp/SynthVoice.h"

// The cutoff of this sample in Hz: base cutoff moved by the filter envelope, the accent, the LFO
// and key tracking, then, for "Bassboy" with the cutoff step on, quantised and held.
double voiceCutoff (SynthVoice& voice, float filterEnvelope, const VoiceControls& controls);
