/*
 * Checks text against the "<size>.<characters>" form before the framework decodes it. It cuts the
 * text at the first zero byte, parses the decimal size, bounds it by maximumBytes, then requires
 * exactly the characters that size needs, all from the framework's alphabet.
 */
#include "state/FrameworkBase64.h"

#include <cstdint>
#include <cstring>

namespace FrameworkBase64
{
namespace
{
bool isAlphabet (char c) noexcept
{
    return c == '.' || c == '+' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
} // namespace

bool isWellFormed (const char* text, std::size_t length, std::size_t maximumBytes) noexcept
{
    if (text == nullptr)
        return false;
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = static_cast<std::size_t> (zero - text);

    // The size: at most 19 digits, so the value cannot overflow before it is compared.
    std::size_t digits = 0;
    std::uint64_t size = 0;
    for (; digits < length && text[digits] >= '0' && text[digits] <= '9'; ++digits)
    {
        if (digits == 19)
            return false;
        size = size * 10 + static_cast<std::uint64_t> (text[digits] - '0');
    }
    // Refuses text with no digits, nothing after them, no dot, or a leading zero such as "03.".
    if (digits == 0 || digits >= length || text[digits] != '.' || (text[0] == '0' && digits > 1))
        return false;
    if (size > maximumBytes)
        return false;

    const auto characters = length - digits - 1;
    // Six bits per character, rounded up: 4 bytes are 32 bits, and (32 + 5) / 6 gives 6
    // characters.
    if (characters != (size * 8 + 5) / 6)
        return false;
    for (std::size_t i = digits + 1; i < length; ++i)
        if (! isAlphabet (text[i]))
            return false;
    return true;
}
} // namespace FrameworkBase64
