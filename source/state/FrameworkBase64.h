#pragma once

#include <cstddef>

// The framework's own Base64 form of a block of bytes ("<size>.<characters>", as
// juce::MemoryBlock::toBase64Encoding writes it; the LV2 state string and the standalone's
// saved state use it). The framework decodes it by sizing the block from the number before the
// dot, unchecked: "-1.x" or "3000000000.x" asks for all of memory and aborts the process. Such
// text is checked here before the framework sees it.
namespace FrameworkBase64
{
// True when text (length bytes; a terminating zero and anything after it are ignored) is exactly
// what toBase64Encoding writes for at most maximumBytes bytes: a decimal size without sign or
// leading zero, a dot, and as many characters of the framework's alphabet as that size needs.
bool isWellFormed (const char* text, std::size_t length, std::size_t maximumBytes) noexcept;
} // namespace FrameworkBase64
