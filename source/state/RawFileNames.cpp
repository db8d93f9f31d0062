/*
 * Moves file names between raw bytes and strings. decode keeps each well-formed UTF-8 sequence and
 * turns any other byte into an escape character. encode turns each escape back into its byte and
 * writes everything else as UTF-8. entriesOf opens a folder by its encoded path and decodes each
 * entry it lists.
 */
#include "state/RawFileNames.h"

#include <cstring>
#include <dirent.h>

namespace
{
bool isContinuation (unsigned char byte) { return (byte & 0xc0) == 0x80; }

// The length of the well-formed UTF-8 sequence that starts here (shortest form, no surrogates,
// at most U+10FFFF), or 0 when none does.
int sequenceLength (const unsigned char* s)
{
    const unsigned char lead = s[0];
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return isContinuation (s[1]) ? 2 : 0;
    if (lead >= 0xe0 && lead <= 0xef)
    {
        // E0 needs a second byte of A0 or more, which refuses overlong forms such as E0 80 80; ED
        // stops at 9F, which refuses surrogates (ED A0 80 would be U+D800).
        const unsigned char lowest = lead == 0xe0 ? 0xa0 : 0x80;
        const unsigned char highest = lead == 0xed ? 0x9f : 0xbf;
        return s[1] >= lowest && s[1] <= highest && isContinuation (s[2]) ? 3 : 0;
    }
    if (lead >= 0xf0 && lead <= 0xf4)
    {
        // F0 needs 90 or more to refuse overlong forms; F4 stops at 8F, so nothing above U+10FFFF
        // passes.
        const unsigned char lowest = lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char highest = lead == 0xf4 ? 0x8f : 0xbf;
        return s[1] >= lowest && s[1] <= highest && isContinuation (s[2]) && isContinuation (s[3]) ? 4 : 0;
    }
    return 0;
}
} // namespace

namespace RawFileNames
{
juce::String decode (const char* bytes)
{
    juce::String result;
    const auto* s = reinterpret_cast<const unsigned char*> (bytes);
    while (*s != 0)
    {
        if (const int length = sequenceLength (s); length > 0)
        {
            result << juce::String::fromUTF8 (reinterpret_cast<const char*> (s), length);
            s += length;
        }
        else
        {
            // Only bytes 0x80 to 0xFF reach this branch, because lower bytes are one-byte
            // sequences: a lone FF becomes U+DCFF, the range isEscapedByte accepts.
            result << juce::String::charToString (escapedByteBase + *s);
            ++s;
        }
    }
    return result;
}

std::string encode (const juce::String& text)
{
    std::string result;
    for (auto c : text)
    {
        if (isEscapedByte (c))
            result += static_cast<char> (c - escapedByteBase);
        else
            result += juce::String::charToString (c).toStdString();
    }
    return result;
}

juce::StringArray entriesOf (const juce::File& folder)
{
    juce::StringArray names;
    DIR* listing = ::opendir (encode (folder.getFullPathName()).c_str());
    if (listing == nullptr)
        return names;
    while (const auto* entry = ::readdir (listing))
        if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
            names.add (decode (entry->d_name));
    ::closedir (listing);
    return names;
}
} // namespace RawFileNames
