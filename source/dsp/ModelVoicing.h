#pragma once

#include "dsp/VoiceModel.h"

#include <array>

// The voice's per-model constants outside the filter and the control tables.
struct ModelVoicing
{
    float slideTime;        // glide time constant of a slid note, seconds
    double accentVcaFactor; // VCA lift at full accent is (factor - 1) x 1.66
    double outputGain;
};

inline constexpr std::array<ModelVoicing, VoiceModel::count> modelVoicings { {
    { 0.06f, 1.6, 1.35 }, // "MC-202"
    { 0.12f, 1.2, 0.66 }, // "Bassboy"
    { 0.11f, 1.35, 1.2 }, // "TB-303"
} };

inline const ModelVoicing& voicingFor (int32_t model)
{
    return forModel (modelVoicings, model);
}
