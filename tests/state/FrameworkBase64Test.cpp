#include "state/FrameworkBase64.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
bool wellFormed (const juce::String& text, std::size_t maximum = 1 << 20)
{
    return FrameworkBase64::isWellFormed (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1, maximum);
}
} // namespace

// What the framework writes for a block of any size passes, terminating zero or not.
TEST (FrameworkBase64, TheFrameworksOwnTextPasses)
{
    for (const int size : { 0, 1, 2, 3, 4, 5000 })
    {
        juce::MemoryBlock block (static_cast<size_t> (size));
        for (int i = 0; i < size; ++i)
            block[i] = static_cast<char> (i * 37 + 11);
        const auto text = block.toBase64Encoding();
        EXPECT_TRUE (wellFormed (text)) << text;
        EXPECT_TRUE (FrameworkBase64::isWellFormed (text.toRawUTF8(), text.getNumBytesAsUTF8(), 1 << 20)) << text;
    }
}

// Each would make the framework size a block from a number it never checks (most of them abort
// the process), or is not what it writes.
TEST (FrameworkBase64, DamagedTextIsRefused)
{
    const char* const cases[] {
        "-1.VMjLgTpD", "3000000000.x", "-2147483648.x", "99999999999999999999.x", "18446744073709551615.x",
        "+3.VMjL", " 3.VMjL", "03.VMjL", "3.VMj", "3.VMjLg", "3.VM L", "3.VMj=", "3VMjL", ".VMjL", "", "2000000.",
    };
    for (const auto* text : cases)
        EXPECT_FALSE (wellFormed (text)) << text;
    EXPECT_FALSE (wellFormed ("8.VMjLgTpDAbc", 7)) << "a size above the limit";
    EXPECT_TRUE (wellFormed ("8.VMjLgTpDAbc", 8));
    EXPECT_FALSE (FrameworkBase64::isWellFormed (nullptr, 4, 8));
}
