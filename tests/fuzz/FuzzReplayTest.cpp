#include "FuzzTargets.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <iostream>

namespace kr417fuzz
{
void PrintTo (const Target& target, std::ostream* out) { *out << target.name; }
} // namespace kr417fuzz

// Every seed and every saved finding of every fuzz target, through the same body libFuzzer
// drives. A broken promise aborts the test with the promise and the file named.
namespace
{
juce::Array<juce::File> inputsIn (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false);
    files.sort();
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<kr417fuzz::Target>
{
};

TEST_P (FuzzReplay, EverySeedAndFindingKeepsItsPromises)
{
    const auto& target = GetParam();
    const juce::File data (KR417_FUZZ_DATA_DIR);
    const auto seeds = inputsIn (data.getChildFile ("corpus").getChildFile (target.name));
    const auto findings = inputsIn (data.getChildFile ("regressions").getChildFile (target.name));
    EXPECT_FALSE (seeds.isEmpty()) << "no seeds for " << target.name;

    for (const auto& list : { seeds, findings })
        for (const auto& file : list)
        {
            std::cerr << "replaying " << file.getFullPathName() << std::endl;
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
            target.body (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
        }
}

INSTANTIATE_TEST_SUITE_P (Targets, FuzzReplay, ::testing::ValuesIn (kr417fuzz::allTargets()),
                          [] (const auto& testCase) { return testCase.param.name; });
} // namespace
