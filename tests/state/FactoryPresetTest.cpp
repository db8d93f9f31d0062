/*
 * Checks the eighteen factory presets from several sides: the embedded archive's layout, each
 * preset's parameter list and pattern blob, how each sounds when loaded and played, that the
 * default one matches a fresh processor, and that each shipped file is exactly what its text
 * recipe builds. Presets are read out of FactoryArchive by file name. Recipes and the shipped text
 * files come from the source folder fixed at build time. A final test checks the errors
 * PresetRecipe reports for recipes with single mistakes.
 */
#include "TemporaryHome.h"
#include "core/KR417Processor.h"
#include "presets/LoopMeter.h"
#include "presets/PresetRecipe.h"
#include "state/FactoryArchive.h"
#include "state/PresetText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Listed in the order the archive must hold its entries, since the first test compares them entry
// by entry.
const juce::StringArray factoryNames {
    "101 Vibes",          "202 Cool Delay",      "202 Grumbly",       "202 Wobbly",   "303 Blopper",
    "303 Cool Delay",     "303 Driver",          "303 Gnargnar",      "303 Subtle Acc", "BB Delay Growl",
    "BassBinch Grit",     "Bubblin",             "Classic 202 Quacker", "Classic 303 Acid", "Crash Course",
    "IDM Ride Release",   "Rolando 202",         "Stacked Triangle",
};

// A path fixed at build time that holds the shipped .kr417preset files and a recipes folder.
const juce::File sourceFolder { KR417_PRESET_SOURCE_DIR };

std::unique_ptr<juce::XmlElement> factoryPreset (const juce::String& name)
{
    // Callers assert that the result is not null before using it.
    return FactoryArchive::readPreset (name + ".kr417preset");
}

uint16_t readLittleEndian16 (const juce::MemoryBlock& data, size_t offset)
{
    // ZIP stores multi-byte fields low byte first: bytes 0x08 then 0x00 read as 8.
    return static_cast<uint16_t> (static_cast<uint8_t> (data[offset]) | (static_cast<uint8_t> (data[offset + 1]) << 8));
}
} // namespace

TEST (FactoryPresets, ArchiveHoldsTheEighteenFilesAtItsRootDeflated)
{
    const auto data = FactoryArchive::data();
    juce::MemoryInputStream stream (data, false);
    juce::ZipFile zip (stream);
    ASSERT_EQ (zip.getNumEntries(), factoryNames.size());
    for (int i = 0; i < zip.getNumEntries(); ++i)
        EXPECT_EQ (zip.getEntry (i)->filename, factoryNames[i] + ".kr417preset");

    // Central directory records: signature, then the compression method at offset 10 (8 = deflate).
    int records = 0;
    // Scans every byte for the central directory signature; stopping 12 bytes short keeps the
    // two-byte read at offset 10 inside the data.
    for (size_t offset = 0; offset + 12 < data.getSize(); ++offset)
        if (data[offset] == 'P' && data[offset + 1] == 'K' && data[offset + 2] == 1 && data[offset + 3] == 2)
        {
            ++records;
            EXPECT_EQ (readLittleEndian16 (data, offset + 10), 8);
        }
    // One deflated record per preset, matching the entry count checked above.
    EXPECT_EQ (records, factoryNames.size());
}

TEST (FactoryPresets, EachHoldsEveryParameterButPolyInIdOrderAndAWholeBlob)
{
    KR417Processor processor;
    for (const auto& name : factoryNames)
    {
        SCOPED_TRACE (name);
        const auto preset = factoryPreset (name);
        ASSERT_NE (preset, nullptr);
        EXPECT_EQ (preset->getTagName(), "PARAMS");
        // Each preset carries exactly 54 parameter elements.
        EXPECT_EQ (preset->getNumChildElements(), 54);

        juce::String previous;
        for (auto* child : preset->getChildIterator())
        {
            const auto id = child->getStringAttribute ("id");
            EXPECT_NE (processor.parameterTree().getParameter (id), nullptr) << id;
            EXPECT_NE (id, "poly");
            // previous starts empty, so the first id always passes; after it, each id must sort
            // strictly after the one before, which also rejects duplicates.
            EXPECT_LT (previous.compare (id), 0) << id;
            previous = id;
        }

        juce::MemoryOutputStream blob;
        // Decoding must succeed and give 2064 bytes, the size of a whole blob.
        ASSERT_TRUE (juce::Base64::convertFromBase64 (blob, preset->getStringAttribute ("banks")));
        EXPECT_EQ (blob.getDataSize(), 2064u);
    }
}

TEST (FactoryPresets, EachPlaysAFiniteAudibleUnclippedLoopAt125Bpm)
{
    for (const auto& name : factoryNames)
    {
        SCOPED_TRACE (name);
        const auto preset = factoryPreset (name);
        ASSERT_NE (preset, nullptr);
        KR417Processor processor;
        processor.applyState (*preset);
        // Every preset must leave seq_on at 1 after loading.
        EXPECT_EQ (processor.parameterTree().getRawParameterValue ("seq_on")->load(), 1.0f);

        // Four bars at 125 BPM and 48 kHz; the output must be free of NaN and infinity.
        const auto levels = LoopMeter::renderBars (processor, 4, 125.0, 48000.0).levels;
        EXPECT_TRUE (levels.finite);
        // A peak below 0 dB means nothing clips, and an RMS above -30 dB means the loop is
        // audible.
        EXPECT_LT (levels.peakDb, 0.0);
        EXPECT_GT (levels.rmsDb, -30.0);
    }
}

// Pulse waves on the models without a high-pass and asymmetric saturation leave an offset that
// wastes headroom and thumps with the notes; the output's DC blocker must take it out.
TEST (FactoryPresets, EachLoopIsFreeOfDc)
{
    for (const auto& name : factoryNames)
    {
        SCOPED_TRACE (name);
        const auto preset = factoryPreset (name);
        ASSERT_NE (preset, nullptr);
        KR417Processor processor;
        processor.applyState (*preset);

        // The measured DC offset of the rendered loop must stay within 0.002 of zero.
        EXPECT_LT (std::abs (LoopMeter::renderBars (processor, 4, 125.0, 48000.0).levels.dc), 0.002);
    }
}

TEST (FactoryPresets, TheDefaultHoldsItsListedValuesAndIsTheStartUpSound)
{
    const std::pair<const char*, const char*> listed[] = {
        { "bb_cstep", "2.124999761581421" }, { "bb_dist", "9.125" },     { "bb_drive", "7.625" },
        { "bb_tri", "1.875" },               { "del_fb", "8.0" },        { "del_mix", "0.0" },
        { "del_time", "4.666666507720947" }, { "env_a", "0.0" },         { "env_d", "7.625" },
        { "env_r", "6.875" },                { "env_s", "2.875000238418579" }, { "fx_on", "0.0" },
        { "fx_sync", "1.0" },                { "generate", "0.0" },      { "grit", "1.0" },
        { "lfo_delay", "6.125" },            { "lfo_rate", "1.625000238418579" }, { "mix_acc", "2.124999761581421" },
        { "mix_saw", "10.0" },               { "mix_sqr", "0.0" },       { "mix_sub", "0.0" },
        { "model", "2.0" },                  { "porta", "5.875" },       { "pwm", "6.125" },
        { "pwm_src", "1.0" },                { "rev_mix", "2.0" },       { "rev_size", "10.0" },
        { "rev_time", "7.333333492279053" }, { "satch", "4.666666507720947" }, { "sec_env", "0.0" },
        { "sec_lfo", "0.0" },                { "sec_mixer", "0.0" },     { "sec_vca", "0.0" },
        { "sec_vcf", "0.0" },                { "sec_vco", "0.0" },       { "seq_accent", "20.0" },
        { "seq_div", "3.0" },                { "seq_gate", "35.33333587646484" }, { "seq_key", "0.0" },
        { "seq_length", "16.0" },            { "seq_minor", "1.0" },     { "seq_mode", "9.0" },
        { "seq_notes", "16.0" },             { "seq_on", "1.0" },        { "seq_slide", "60.0" },
        { "sub_type", "0.0" },               { "vca_mode", "0.0" },      { "vcf_env", "5.875" },
        { "vcf_freq", "2.124999761581421" }, { "vcf_kybd", "9.125" },    { "vcf_mod", "0.0" },
        { "vcf_res", "7.375" },              { "vco_mod", "0.0" },       { "volume", "8.0" },
    };
    const auto preset = factoryPreset ("303 Subtle Acc");
    ASSERT_NE (preset, nullptr);
    // One listed entry per child, so a parameter added to the preset fails here until it is
    // listed.
    ASSERT_EQ (preset->getNumChildElements(), static_cast<int> (std::size (listed)));

    TemporaryHome home;
    KR417Processor processor;
    for (const auto& [id, value] : listed)
    {
        const auto* child = preset->getChildByAttribute ("id", id);
        ASSERT_NE (child, nullptr) << id;
        // Values compare as text, so the file must keep the exact digits, such as
        // 2.124999761581421 for a value just under 2.125.
        EXPECT_EQ (child->getStringAttribute ("value"), value) << id;
        // A freshly built processor must already hold each listed value, which makes this preset
        // the start-up sound.
        EXPECT_EQ (processor.parameterTree().getRawParameterValue (id)->load(), juce::String (value).getFloatValue()) << id;
    }

    juce::MemoryOutputStream blob;
    juce::Base64::convertFromBase64 (blob, preset->getStringAttribute ("banks"));
    const auto startUp = processor.currentPatternBlob();
    // Compares the fresh processor's pattern blob with the same number of leading bytes of the
    // decoded banks.
    EXPECT_EQ (0, std::memcmp (startUp.data(), blob.getData(), startUp.size()));
}

TEST (FactoryPresets, EachFileIsExactlyWhatItsRecipeBuilds)
{
    // Only .txt files directly inside recipes count, one for each factory preset.
    const auto recipes = sourceFolder.getChildFile ("recipes").findChildFiles (juce::File::findFiles, false, "*.txt");
    ASSERT_EQ (recipes.size(), factoryNames.size());
    for (const auto& recipeFile : recipes)
    {
        SCOPED_TRACE (recipeFile.getFileName());
        KR417Processor processor;
        const auto parsed = PresetRecipe::parse (recipeFile.loadFileAsString(), processor);
        ASSERT_TRUE (parsed.recipe.has_value()) << parsed.error;
        const auto built = PresetRecipe::build (*parsed.recipe, processor);
        ASSERT_NE (built, nullptr);

        // The recipe's file name without .txt names both the shipped file and the archive entry.
        const auto name = recipeFile.getFileNameWithoutExtension();
        const auto shipped = sourceFolder.getChildFile (name + ".kr417preset").loadFileAsString();
        // Exact text equality, so any change in how PresetText formats a preset shows up as a
        // mismatch with the shipped file.
        EXPECT_EQ (PresetText::toText (*built), shipped);
        const auto archived = factoryPreset (name);
        ASSERT_NE (archived, nullptr);
        // Passing false to isEquivalentTo also requires the attributes to be in the same order.
        EXPECT_TRUE (archived->isEquivalentTo (built.get(), false));
    }
}

TEST (FactoryPresets, RecipesWithMistakesAreRefusedWithTheLine)
{
    KR417Processor processor;
    const auto good = sourceFolder.getChildFile ("recipes").getChildFile ("303 Subtle Acc.txt").loadFileAsString();
    // Guards the cases below: each is this good recipe with one mistake, so the expected error can
    // only come from that mistake.
    ASSERT_TRUE (PresetRecipe::parse (good, processor).recipe.has_value());

    const struct
    {
        const char* what;
        juce::String text;
        const char* error;
    } cases[] = {
        { "unknown key", good + "\nwobble = 1\n", "unknown key \"wobble\"" },
        { "given twice", good + "\nvolume = 1\n", "\"volume\" is given twice" },
        { "out of range", good.replace ("volume = 8.0", "volume = 11"), "\"volume\" is out of range" },
        { "not a number", good.replace ("volume = 8.0", "volume = loud"), "\"loud\" is not a number" },
        { "missing parameter", good.replace ("volume = 8.0", ""), "missing parameter \"volume\"" },
        { "poly is not part of a preset", good + "\npoly = 1\n", "unknown key \"poly\"" },
    };
    for (const auto& c : cases)
    {
        const auto parsed = PresetRecipe::parse (c.text, processor);
        EXPECT_FALSE (parsed.recipe.has_value()) << c.what;
        // Only the phrase is looked for inside the error, so other context in the message does not
        // matter.
        EXPECT_TRUE (parsed.error.contains (c.error)) << c.what << ": " << parsed.error;
    }
}
