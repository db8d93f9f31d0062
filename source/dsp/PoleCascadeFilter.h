#pragma once

#include "dsp/SynthVoice.h"

// The "Bassboy" and "TB-303" filter: three cascaded one-poles without feedback, then a separate
// resonance-peak and low-shelf stage, the "TB-303" 55 Hz high-pass, and a level compensation for
// the shelf.
float processPoleCascadeFilter (SynthVoice& voice, float input, double cutoff, const VoiceControls& controls);
