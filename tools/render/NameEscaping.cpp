#include "NameEscaping.h"

namespace NameEscaping
{
juce::String escaped (const juce::String& name)
{
    juce::String result;
    for (auto c : name)
    {
        if (c == '\\')
            result << "\\\\";
        else if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
            result << "\\x" << juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', 2);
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
        if (c == '\\' && shown[i + 1] == '\\')
        {
            result << "\\";
            ++i;
        }
        else if (c == '\\' && shown[i + 1] == 'x' && juce::CharacterFunctions::getHexDigitValue (shown[i + 2]) >= 0
                 && juce::CharacterFunctions::getHexDigitValue (shown[i + 3]) >= 0)
        {
            result << juce::String::charToString (static_cast<juce::juce_wchar> (shown.substring (i + 2, i + 4).getHexValue32()));
            i += 3;
        }
        else
        {
            result << juce::String::charToString (c);
        }
    }
    return result;
}
} // namespace NameEscaping
