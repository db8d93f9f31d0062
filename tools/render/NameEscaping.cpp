/*
 * escaped turns each character of a name into printable text by the rules of the header, and
 * unescaped reads that text back, decoding only escapes whose hex digits are all present.
 */
#include "NameEscaping.h"

#include "state/RawFileNames.h"

namespace
{
juce::String hex (juce::juce_wchar c, int digits)
{
    return juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', digits);
}

bool isHex (const juce::String& text, int start, int digits)
{
    for (int i = start; i < start + digits; ++i)
        if (juce::CharacterFunctions::getHexDigitValue (text[i]) < 0)
            return false;
    return true;
}
} // namespace

namespace NameEscaping
{
juce::String escaped (const juce::String& name)
{
    juce::String result;
    for (auto c : name)
    {
        if (c == '\\')
            result << "\\\\";
        else if (c < 0x20 || c == 0x7f)
            result << "\\x" << hex (c, 2);
        else if (c >= 0x80 && c < 0xa0)
            result << "\\u" << hex (c, 4);
        else if (RawFileNames::isEscapedByte (c))
            result << "\\x" << hex (c - RawFileNames::escapedByteBase, 2); // a byte of a name that is not UTF-8
        else
            result << juce::String::charToString (c);
    }
    return result;
}

juce::String unescaped (const juce::String& shown)
{
    juce::String result;
    for (int i = 0; i < shown.length(); ++i)
    {
        const auto c = shown[i];
        // The doubled backslash is tested first, so a doubled backslash followed by x41 gives one
        // backslash and the text x41, not the letter A.
        if (c == '\\' && shown[i + 1] == '\\')
        {
            result << "\\";
            ++i;
        }
        else if (c == '\\' && shown[i + 1] == 'x' && isHex (shown, i + 2, 2))
        {
            // A \xNN below 0x80 is the control character itself; e.g. \x0a gives a line feed.
            const auto value = static_cast<juce::juce_wchar> (shown.substring (i + 2, i + 4).getHexValue32());
            result << juce::String::charToString (value < 0x80 ? value : RawFileNames::escapedByteBase + value);
            // Skips the x and two digits; the loop's increment passes the last.
            i += 3;
        }
        else if (c == '\\' && shown[i + 1] == 'u' && isHex (shown, i + 2, 4))
        {
            result << juce::String::charToString (static_cast<juce::juce_wchar> (shown.substring (i + 2, i + 6).getHexValue32()));
            i += 5;
        }
        else
        {
            result << juce::String::charToString (c);
        }
    }
    return result;
}
} // namespace NameEscaping
