/*
 * Pins down the saved byte format of PatternBanks. The eight 256-byte arrays lie one after another
 * in member order, from notes to densitySlides, and the ownRhythm flags follow from byte 2048.
 * Signed values are stored as their two's-complement bytes, and any non-zero flag loads as true
 * and saves back as 1. A load of the wrong length, or from null, leaves the banks as they were.
 */
#include "BankFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using kr417::PatternBanks;
using kr417::test::blobOf;

namespace
{

// A blob with every byte value present somewhere and flags that are exactly 0 or 1, so that
// saving it again must give the same bytes.
PatternBanks::Blob patternedBlob()
{
    PatternBanks::Blob blob {};
    // 37 is odd, so i * 37 + 11 runs through all 256 byte values within each 256-byte array.
    for (std::size_t i = 0; i < 2048; ++i)
        blob[i] = static_cast<std::uint8_t> ((i * 37 + 11) & 0xff);
    for (std::size_t i = 2048; i < blob.size(); ++i)
        blob[i] = static_cast<std::uint8_t> (i % 3 == 0 ? 1 : 0);
    return blob;
}

TEST (BanksBlob, RoundTripIsByteExact)
{
    const auto original = patternedBlob();
    PatternBanks banks;
    ASSERT_TRUE (banks.loadFromBlob (original.data(), original.size()));
    EXPECT_EQ (blobOf (banks), original);
}

TEST (BanksBlob, OctaveByte255IsMinusOneAndSavesBackAs255)
{
    auto blob = blobOf (PatternBanks {});
    // The octaves array is the second one, so it starts at byte 256.
    const auto octaveOfBank3Step5 = 256 + PatternBanks::index (3, 5);
    blob[octaveOfBank3Step5] = 255;

    PatternBanks banks;
    ASSERT_TRUE (banks.loadFromBlob (blob.data(), blob.size()));
    EXPECT_EQ (banks.octaves[PatternBanks::index (3, 5)], -1);
    EXPECT_EQ (blobOf (banks)[octaveOfBank3Step5], 255);
}

TEST (BanksBlob, AnyNonZeroFlagByteLoadsTrueAndSavesAsOne)
{
    auto blob = blobOf (PatternBanks {});
    blob[2048 + 7] = 2;
    blob[2048 + 9] = 0x80;

    PatternBanks banks;
    ASSERT_TRUE (banks.loadFromBlob (blob.data(), blob.size()));
    EXPECT_TRUE (banks.ownRhythm[7]);
    EXPECT_TRUE (banks.ownRhythm[9]);
    EXPECT_FALSE (banks.ownRhythm[8]);

    const auto saved = blobOf (banks);
    EXPECT_EQ (saved[2048 + 7], 1);
    EXPECT_EQ (saved[2048 + 9], 1);
}

TEST (BanksBlob, ArraysLieAtTheirOffsetsInMemberOrder)
{
    PatternBanks banks;
    const auto i = PatternBanks::index (2, 9); // byte 41 within each array
    banks.notes[i] = 1;
    banks.octaves[i] = -2;
    banks.gates[i] = 3;
    banks.accents[i] = 4;
    banks.slides[i] = 5;
    banks.densityGates[i] = 6;
    banks.densityAccents[i] = 7;
    banks.densitySlides[i] = -128;
    banks.ownRhythm[15] = true;

    const auto blob = blobOf (banks);
    // Octave -2 is stored as 254 and density slide -128 as 128.
    const std::vector<std::uint8_t> expected { 1, 254, 3, 4, 5, 6, 7, 128 };
    for (std::size_t array = 0; array < expected.size(); ++array)
        EXPECT_EQ (blob[array * 256 + 41], expected[array]) << "array " << array;
    // 2063 is 2048 + 15, the flag byte of bank 15.
    EXPECT_EQ (blob[2063], 1);

    int nonZero = 0;
    for (auto byte : blob)
        nonZero += byte != 0 ? 1 : 0;
    // Default banks are all zero, so 9 means only the eight array bytes and the one flag were
    // written.
    EXPECT_EQ (nonZero, 9);
}

TEST (BanksBlob, WrongSizeChangesNothing)
{
    const auto incoming = patternedBlob();
    std::vector<std::uint8_t> oversized (incoming.begin(), incoming.end());
    oversized.push_back (0);

    PatternBanks banks;
    // Generated content differs from the default, so an unchanged blob shows that the failed loads
    // wrote nothing.
    banks.generatePatterns (0.5f);
    const auto before = blobOf (banks);

    // 2063 bytes is one byte short of the full blob.
    EXPECT_FALSE (banks.loadFromBlob (incoming.data(), 2063));
    EXPECT_FALSE (banks.loadFromBlob (oversized.data(), oversized.size()));
    EXPECT_FALSE (banks.loadFromBlob (nullptr, PatternBanks::blobSize));
    EXPECT_EQ (blobOf (banks), before);
}

} // namespace
