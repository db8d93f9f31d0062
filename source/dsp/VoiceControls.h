#pragma once

#include <cstdint>

// The per-block control snapshot every voice reads. Filled once per block. lfoValue,
// pitchFactor and baseCutoff move every sample: a voice rendering a run reads them from the
// run's ModulationBlock, one rendering a single sample reads them here.
struct VoiceControls
{
    double lfoValue = 0.0;          // -1..1
    double pitchFactor = 1.0;       // 2^(vcoModDepth x lfoValue / 12), shared by every voice
    float vcoModDepth = 0.0f;       // LFO-to-pitch depth, semitones
    double manualPulseWidth = 0.5;  // used with the "MAN" source
    int32_t pulseWidthSource = 1;   // 0 "LFO", 1 "MAN", 2 "ENV"
    double sampleRate = 48000.0;
    double baseCutoff = 1000.0;     // Hz, smoothed
    float sawLevel = 0.0f;
    float squareLevel = 0.0f;
    float sawLeak = 0.0f;           // saw carried inside the square channel
    bool isBassboy = false;
    float triangleLevel = 0.0f;
    float subLevel = 0.0f;
    float drive = 0.0f;
    float envAmount = 0.0f;         // filter-envelope depth, octaves
    float vcfModDepth = 0.0f;       // LFO-to-cutoff depth 0..1
    float keyFollow = 0.0f;         // cutoff key tracking exponent 0..1
    float cutoffStep = 0.0f;
    int32_t model = 0;              // a VoiceModel number
    float resonance = 0.0f;         // 0..10, unscaled
    float distortion = 0.0f;
    float volume = 0.0f;
};
