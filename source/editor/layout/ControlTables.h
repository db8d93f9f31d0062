#pragma once

#include "editor/layout/PixelRect.h"

#include <array>

// The five control tables: the only place where a control's pixel position is written. The
// editor paints and hit-tests from them and the skin painter draws the artwork from them, so a
// slot, its label and its hit area always move together. Orders matter: hover takes the last
// matching entry, a press the first.
namespace kr417
{
constexpr int noSection = -1;
enum SectionIndex
{
    lfoSection,
    vcoSection,
    mixerSection,
    vcfSection,
    vcaSection,
    envSection
};

struct SectionEntry
{
    const char* parameterId;
    const char* title; // as printed on the panel
    PixelRect button;
    PixelRect area; // redrawn from the section layers while the section is on
};

struct FaderEntry
{
    int x;
    const char* parameterId;
    const char* label; // shown on the LCD while dragged
    int gate;          // a SectionIndex or noSection
    const char* bassboyParameterId; // empty where the Bassboy uses the same parameter
    const char* bassboyLabel;
};

// How a switch's positions stand for its parameter's values.
enum class SwitchKind
{
    choice,    // position p is the choice index p
    onAtTop,   // on in the top position, off in the lower one
    onAtBottom // on in the lower position
};

struct SwitchEntry
{
    const char* name;
    const char* parameterId;
    PixelRect capSource; // the cap's place in the cap image; its x is also the window x
    std::array<int, 3> capY; // window y of the cap's top for each position, top position first
    int positions;
    int gate;
    SwitchKind kind;
};

inline constexpr int knobSize = 40;

struct KnobEntry
{
    int centreX, centreY;
    const char* parameterId;
    const char* label;
    int size = knobSize; // of its square; the knob art, drawn for knobSize, is scaled to it
};

struct ButtonEntry
{
    const char* name;
    PixelRect area;
};

inline constexpr int faderCapWidth = 10, faderCapHeight = 19;
inline constexpr int faderTopY = 160;    // cap top at the maximum value
inline constexpr int faderTravel = 80;   // cap top at faderTopY + faderTravel for the minimum

inline constexpr std::array<SectionEntry, 6> sectionTable { {
    { "sec_lfo", "LFO", { 78, 107, 15, 18 }, { 8, 100, 89, 170 } },
    { "sec_vco", "VCO", { 236, 107, 15, 18 }, { 98, 100, 158, 170 } },
    { "sec_mixer", "SOURCE MIXER", { 395, 107, 15, 18 }, { 257, 100, 161, 170 } },
    { "sec_vcf", "VCF", { 572, 107, 15, 18 }, { 419, 100, 169, 170 } },
    { "sec_vca", "VCA", { 610, 140, 15, 18 }, { 586, 100, 59, 170 } },
    { "sec_env", "ENV", { 777, 107, 15, 18 }, { 646, 100, 146, 170 } },
} };

inline constexpr std::array<FaderEntry, 18> faderTable { {
    { 32, "lfo_rate", "LFO RATE", lfoSection, "", "" },
    { 64, "lfo_delay", "LFO DELAY", lfoSection, "", "" },
    { 120, "vco_mod", "VCO MOD", vcoSection, "", "" },
    { 155, "porta", "PORTA", noSection, "", "" },
    { 188, "pwm", "PWM", vcoSection, "bb_cstep", "CSTEP" },
    { 282, "mix_sqr", "SQR", noSection, "", "" },
    { 314, "mix_saw", "SAW", noSection, "", "" },
    { 346, "mix_sub", "SUB", mixerSection, "bb_tri", "TRI" },
    { 378, "mix_acc", "ACC", noSection, "", "" },
    { 434, "vcf_freq", "FREQ", noSection, "", "" },
    { 466, "vcf_res", "RES", noSection, "", "" },
    { 498, "vcf_env", "ENV", noSection, "", "" },
    { 530, "vcf_mod", "MOD", vcfSection, "bb_drive", "DRIVE" },
    { 562, "vcf_kybd", "KYBD", vcfSection, "bb_dist", "DIST" },
    { 665, "env_a", "A", envSection, "", "" },
    { 697, "env_d", "D", noSection, "", "" },
    { 729, "env_s", "S", envSection, "", "" },
    { 761, "env_r", "R", envSection, "", "" },
} };

inline constexpr std::array<SwitchEntry, 7> switchTable { {
    { "pwm_src", "pwm_src", { 213, 189, 10, 12 }, { 189, 197, 205 }, 3, vcoSection, SwitchKind::choice },
    { "vca_mode", "vca_mode", { 612, 189, 10, 12 }, { 189, 205, 0 }, 2, vcaSection, SwitchKind::choice },
    { "seq_on_sw", "seq_on", { 52, 337, 10, 12 }, { 337, 353, 0 }, 2, noSection, SwitchKind::onAtTop },
    { "fx_on_sw", "fx_on", { 561, 337, 10, 12 }, { 337, 353, 0 }, 2, noSection, SwitchKind::onAtTop },
    { "fx_sync_sw", "fx_sync", { 561, 397, 10, 12 }, { 397, 413, 0 }, 2, noSection, SwitchKind::onAtTop },
    { "seq_minor_sw", "seq_minor", { 509, 341, 9, 10 }, { 341, 351, 0 }, 2, noSection, SwitchKind::onAtBottom },
    { "model_sw", "model", { 769, 46, 10, 12 }, { 46, 50, 55 }, 3, noSection, SwitchKind::choice },
} };

inline constexpr std::array<KnobEntry, 17> knobTable { {
    { 134, 351, "seq_mode", "MODE" },
    { 184, 351, "seq_notes", "NOTES" },
    { 234, 351, "seq_length", "LENGTH" },
    { 284, 351, "seq_gate", "GATE" },
    { 334, 351, "seq_div", "DIV" },
    { 384, 351, "seq_accent", "ACCENT" },
    { 434, 351, "seq_slide", "SLIDE" },
    { 484, 351, "seq_key", "KEY" },
    { 608, 351, "satch", "SATCH" },
    { 658, 351, "del_time", "DEL TIME" },
    { 708, 351, "del_fb", "DEL FB" },
    { 758, 351, "del_mix", "DEL MIX" },
    { 608, 410, "rev_time", "REV TIME" },
    { 658, 410, "rev_size", "REV SIZE" },
    { 708, 410, "rev_mix", "REV MIX" },
    { 758, 410, "volume", "VOLUME" },
    { 30, 352, "seq_swing", "SWING", 28 }, // a small knob left of the sequencer switch
} };

enum ButtonIndex
{
    presetsButton,
    previousPresetButton,
    nextPresetButton,
    randomizeButton,
    grabMidiButton
};

inline constexpr std::array<ButtonEntry, 5> buttonTable { {
    { "PRESETS", { 684, 34, 70, 44 } },
    { "previous preset", { 645, 40, 27, 13 } },
    { "next preset", { 645, 60, 27, 13 } },
    { "RANDOMIZE", { 23, 384, 68, 38 } },
    { "GRAB MIDI", { 11, 459, 34, 57 } },
} };

// Cap rectangle of a switch in one of its positions.
constexpr PixelRect switchCapAt (const SwitchEntry& entry, int position)
{
    return { entry.capSource.x, entry.capY[static_cast<std::size_t> (position)], entry.capSource.width,
             entry.capSource.height };
}

// The legends printed above a switch's first position and below its last one.
inline constexpr int legendWidth = 24, legendHeight = 9;
constexpr PixelRect switchTopLegend (const SwitchEntry& entry)
{
    return { entry.capSource.x + entry.capSource.width / 2 - legendWidth / 2, entry.capY[0] - 11, legendWidth,
             legendHeight };
}
constexpr PixelRect switchBottomLegend (const SwitchEntry& entry)
{
    const auto last = switchCapAt (entry, entry.positions - 1);
    return { entry.capSource.x + entry.capSource.width / 2 - legendWidth / 2, last.bottom() + 2, legendWidth,
             legendHeight };
}

// The position a switch shows for its parameter's raw value (a missing parameter reads 0).
constexpr int switchPositionFor (const SwitchEntry& entry, float value)
{
    switch (entry.kind)
    {
        case SwitchKind::onAtTop:
            return value > 0.5f ? 0 : 1;
        case SwitchKind::onAtBottom:
            return value > 0.5f ? 1 : 0;
        case SwitchKind::choice:
            break;
    }
    const int index = static_cast<int> (value);
    return index < 0 ? 0 : index >= entry.positions ? entry.positions - 1 : index;
}

// The raw value a switch sets in a position.
constexpr float switchValueFor (const SwitchEntry& entry, int position)
{
    switch (entry.kind)
    {
        case SwitchKind::onAtTop:
            return position == 0 ? 1.0f : 0.0f;
        case SwitchKind::onAtBottom:
            return position == 1 ? 1.0f : 0.0f;
        case SwitchKind::choice:
            break;
    }
    return static_cast<float> (position);
}

// Knob frame square for a knob.
constexpr PixelRect knobSquare (const KnobEntry& entry)
{
    return { entry.centreX - entry.size / 2, entry.centreY - entry.size / 2, entry.size, entry.size };
}
} // namespace kr417
