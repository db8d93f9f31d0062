#pragma once

namespace kr417
{

// The sequencer parameters as the engine reads them: integer parameters already truncated
// toward zero, "seq_minor" already decided (on above 0.5). Defaults are the parameters' defaults.
struct SequencerSettings
{
    int mode = 12;             // "seq_mode", 1..16
    int notes = 10;            // "seq_notes", 1..16: density level + 1
    int length = 16;           // "seq_length", 1..16 steps
    int division = 3;          // "seq_div", 0..14 ("1/16")
    float gatePercent = 80.0f; // "seq_gate", 10..200
    int accent = 50;           // "seq_accent", 0..100
    int slide = 30;            // "seq_slide", 0..100
    int key = 0;               // "seq_key", 0..11 (C..B)
    bool minor = true;         // "seq_minor"
    float swingPercent = 50.0f; // "seq_swing", 50..75: straight at 50
};

} // namespace kr417
