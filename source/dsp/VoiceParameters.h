#pragma once

// The plain values of the parameters the voices depend on, read from the parameter tree once
// per block. Choices and switches keep their raw value; the control update interprets them.
// Each starts at the parameter's default.
struct VoiceParameters
{
    float model = 0.0f;
    float lfoRate = 3.0f;
    float vcoMod = 0.0f;
    float pwm = 5.0f;
    float pwmSource = 1.0f;
    float mixSquare = 10.0f;
    float mixSaw = 0.0f;
    float mixSub = 0.0f;
    float vcfFreq = 6.0f;
    float vcfRes = 0.0f;
    float vcfEnv = 4.0f;
    float vcfMod = 0.0f;
    float vcfKeyFollow = 10.0f;
    float vcaMode = 1.0f;
    float envAttack = 0.0f;
    float envDecay = 5.0f;
    float envSustain = 0.0f;
    float envRelease = 2.0f;
    float bbTriangle = 0.0f;
    float bbDrive = 0.0f;
    float bbDistortion = 0.0f;
    float bbCutoffStep = 0.0f;
    float secLfo = 0.0f;
    float secVco = 0.0f;
    float secMixer = 0.0f;
    float secVcf = 0.0f;
    float secVca = 0.0f;
    float secEnv = 0.0f;
    float grit = 1.0f;
    float volume = 8.0f;
};
