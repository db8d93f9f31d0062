#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

namespace kr417
{

// The effective rhythm of one step as playback hears it.
struct StepRhythm
{
    std::int32_t gate = 0; // 0 = rest; 1 and 2 both sound
    bool accent = false;
    bool slide = false;
};

// The sixteen stored patterns, the density rhythm tables shared by banks without their own
// rhythm, and the generator's random engine. Every step array is 16 x 16, row-major
// (index = row * 16 + step); the row is the bank, or the density level for the density tables.
// Fixed size, never reallocated: safe to read and generate on the audio thread.
struct PatternBanks
{
    static constexpr int numBanks = 16;
    static constexpr int numSteps = 16;
    static constexpr std::size_t blobSize = 2064;

    using StepArray = std::array<std::int32_t, numBanks * numSteps>;
    using Blob = std::array<std::uint8_t, blobSize>;

    static constexpr std::size_t index (int row, int step)
    {
        return static_cast<std::size_t> (row * numSteps + step);
    }

    StepArray notes {};   // position within the octave, through ScaleTable; 0 = root
    StepArray octaves {}; // signed octave offset
    StepArray gates {};   // 0 = rest; read only for banks with ownRhythm
    StepArray accents {};
    StepArray slides {};
    StepArray densityGates {}; // row = density level ("seq_notes" - 1)
    StepArray densityAccents {};
    StepArray densitySlides {};
    std::array<bool, numBanks> ownRhythm {};
    std::mt19937 rng;

    // Writes a whole pattern into a bank's rows: any rows with sixteen notes, octaves, gates,
    // accents and slides (a generator template, a copied pattern).
    template <typename Rows>
    void writeBank (int bank, const Rows& rows)
    {
        for (int step = 0; step < numSteps; ++step)
        {
            const auto at = index (bank, step);
            const auto s = static_cast<std::size_t> (step);
            notes[at] = rows.notes[s];
            octaves[at] = rows.octaves[s];
            gates[at] = rows.gates[s];
            accents[at] = rows.accents[s];
            slides[at] = rows.slides[s];
        }
    }

    // Standard 32-bit Mersenne Twister seeding. Fixed seeds make generations reproducible.
    void seed (std::uint32_t value) { rng.seed (value); }

    // Regenerates every bank and the density tables. Allocates nothing: audio-thread safe.
    void generatePatterns (float probability);

    // The same work in parts, for a caller that spreads it over time: one bank per part, then
    // the density tables a few levels per part. All parts in order are one generatePatterns.
    static constexpr int densityLevelsPerPart = 4;
    static constexpr int generationParts = numBanks + numBanks / densityLevelsPerPart;
    void generatePart (int part, float probability);

    // The 2064-byte serialised form: the eight arrays as signed bytes in member order, then
    // one 0/1 byte per ownRhythm flag. The engine is not part of it.
    void saveToBlob (Blob& out) const;
    // Returns false and changes nothing unless exactly blobSize bytes are given.
    bool loadFromBlob (const std::uint8_t* data, std::size_t size);

    // seqNotes, seqAccent and seqSlide are the truncated "seq_notes", "seq_accent" and
    // "seq_slide" values; they matter only for banks without ownRhythm.
    StepRhythm stepRhythm (int bank, int step, int seqNotes, int seqAccent, int seqSlide) const;

    // key + scale offset + 12 * (octave + 3): the root in octave 0 with key C is note 36.
    std::int32_t stepNoteNumber (int bank, int step, int key, bool minor) const;
};

} // namespace kr417
