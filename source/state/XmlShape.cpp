#include "state/XmlShape.h"

#include <cstring>

namespace XmlShape
{
namespace
{
class Walk
{
public:
    Walk (const juce::String& text, const Limits& l) : p (text.getCharPointer()), limits (l) {}

    Verdict document()
    {
        if (! skipProlog() || *p != '<' || ! isNameCharacter (p[1]))
            return Verdict::notFollowed;

        int depth = 0;
        for (;;)
        {
            // p is at the '<' of an opening tag.
            ++p;
            bool opened = false;
            if (! readTag (opened))
                return verdict;
            if (opened && ++depth > limits.maximumDepth)
                return Verdict::tooDeep;
            if (depth == 0)
                return Verdict::withinLimits; // a root that closes itself

            // Content until the next opening tag, or the close of the current element.
            for (;;)
            {
                const auto c = *p;
                if (c == 0)
                    return Verdict::notFollowed;
                if (c == '&')
                {
                    if (! readReference())
                        return Verdict::notFollowed;
                    continue;
                }
                if (c != '<')
                {
                    ++p;
                    continue;
                }
                if (startsWith ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return Verdict::notFollowed;
                }
                else if (startsWith ("<![CDATA["))
                {
                    // The parser makes each section an element of its own.
                    if (! countNode())
                        return verdict;
                    if (! skipPast (9, "]]>"))
                        return Verdict::notFollowed;
                }
                else if (startsWith ("<?"))
                {
                    if (! skipPast (2, "?>"))
                        return Verdict::notFollowed;
                }
                else if (p[1] == '/')
                {
                    // The parser takes anything up to the next '>' as the current element's end.
                    if (! skipPast (2, ">"))
                        return Verdict::notFollowed;
                    if (--depth == 0)
                        return Verdict::withinLimits;
                }
                else if (isNameCharacter (p[1]))
                {
                    break;
                }
                else
                {
                    return Verdict::notFollowed;
                }
            }
        }
    }

private:
    static bool isNameCharacter (juce::juce_wchar c)
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool startsWith (const char* literal) const
    {
        return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (literal),
                                                      static_cast<int> (std::strlen (literal)))
               == 0;
    }

    // Moves past the terminator searched for from `offset` characters on.
    bool skipPast (int offset, const char* terminator)
    {
        p += offset;
        const int index = p.indexOf (juce::CharPointer_ASCII (terminator));
        if (index < 0)
            return false;
        p += index + static_cast<int> (std::strlen (terminator));
        return true;
    }

    void skipWhitespace() { p.incrementToEndOfWhitespace(); }

    // Whitespace, comments, processing instructions and the XML declaration before the root.
    bool skipProlog()
    {
        for (;;)
        {
            skipWhitespace();
            if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast (2, "?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    void skipName()
    {
        while (isNameCharacter (*p))
            ++p;
    }

    // Counts an element or an attribute; false past the limit.
    bool countNode()
    {
        if (++nodes <= limits.maximumNodes)
            return true;
        verdict = Verdict::tooManyNodes;
        return false;
    }

    // Only the references the parser resolves by itself: the five named ones and character
    // numbers. Any other goes to the document type, which may expand it into elements.
    bool readReference()
    {
        ++p;
        for (const auto* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (startsWith (named))
            {
                p += static_cast<int> (std::strlen (named));
                return true;
            }

        if (*p != '#')
            return false;
        ++p;
        const bool hex = *p == 'x';
        if (hex)
            ++p;
        int digits = 0;
        for (; *p != ';'; ++p, ++digits)
        {
            const bool isDigit = hex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0
                                     : (*p >= '0' && *p <= '9');
            if (! isDigit || digits >= (hex ? 8 : 12))
                return false;
        }
        ++p;
        return digits > 0;
    }

    // An attribute's value, adding what the parser will spend building it.
    bool readQuoted()
    {
        const auto quote = *p;
        ++p;
        const auto* start = p.getAddress();
        juce::int64 pieces = 0;
        bool inPlainRun = false;
        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return false;
            if (c == quote)
            {
                attributeWork += pieces * static_cast<juce::int64> (p.getAddress() - start);
                ++p;
                if (attributeWork <= limits.maximumAttributeWork)
                    return true;
                verdict = Verdict::tooManyReferences;
                return false;
            }
            if (c == '&')
            {
                ++pieces;
                inPlainRun = false;
                if (! readReference())
                    return false;
            }
            else
            {
                if (! inPlainRun)
                    ++pieces;
                inPlainRun = true;
                ++p;
            }
        }
    }

    // From the tag name to the end of the tag; `opened` is false for an element that closes
    // itself with "/>". False with the verdict set when the tag is refused.
    bool readTag (bool& opened)
    {
        verdict = Verdict::notFollowed;
        if (! countNode())
            return false;
        skipName();
        for (;;)
        {
            skipWhitespace();
            if (*p == '/' && p[1] == '>')
            {
                p += 2;
                opened = false;
                return true;
            }
            if (*p == '>')
            {
                ++p;
                opened = true;
                return true;
            }
            if (! isNameCharacter (*p) || ! countNode())
                return false;

            skipName();
            skipWhitespace();
            if (*p != '=')
                return false;
            ++p;
            skipWhitespace();
            if ((*p != '"' && *p != '\'') || ! readQuoted())
                return false;
        }
    }

    juce::String::CharPointerType p;
    const Limits limits;
    int nodes = 0;
    juce::int64 attributeWork = 0;
    Verdict verdict = Verdict::notFollowed;
};
} // namespace

Verdict walk (const juce::String& text, const Limits& limits)
{
    return Walk (text, limits).document();
}
} // namespace XmlShape
