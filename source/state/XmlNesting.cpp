/*
 * Checks the nesting depth of XML text in one pass of a single character pointer. Walk skips the
 * prolog, then alternates between reading a tag and scanning content up to the next opening or
 * closing tag. The depth goes up for each element left open and down for each close. Returning to
 * depth zero ends the walk with true. Going past the limit, running out of text, or meeting
 * anything the scan does not model ends it with false. Comments, CDATA sections and processing
 * instructions are skipped whole.
 */
#include "state/XmlNesting.h"

#include <cstring>

namespace XmlNesting
{
namespace
{
class Walk
{
public:
    // p points into the text's own storage, so the string must outlive the walk; isWithinDepth
    // keeps it alive for the whole call.
    explicit Walk (const juce::String& text) : p (text.getCharPointer()) {}

    bool documentWithinDepth (int maximumDepth)
    {
        // A root must be '<' followed by a name character, so a leading "<!DOCTYPE" fails here
        // because '!' is not a name character.
        if (! skipProlog() || *p != '<' || ! isNameCharacter (p[1]))
            return false;

        int depth = 0;
        for (;;)
        {
            // p is at the '<' of an opening tag.
            ++p;
            bool opened = false;
            if (! readTag (opened))
                return false;
            // Only tags that stay open count. With maximumDepth 2, "<a><b><c>" reaches 3 at c and
            // fails, while "<a><b><c/>" stays at 2.
            if (opened && ++depth > maximumDepth)
                return false;
            // Depth is still zero only when the root itself ended with "/>", as in "<a/>".
            if (depth == 0)
                return true; // a root that closes itself

            // Content until the next opening tag, or the close of the current element.
            for (;;)
            {
                const auto c = *p;
                if (c == 0)
                    return false;
                if (c == '&')
                {
                    // Entities in text must be ones the parser resolves itself; anything else
                    // makes the walk give up.
                    if (! readReference())
                        return false;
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
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast (9, "]]>"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (! skipPast (2, "?>"))
                        return false;
                }
                else if (p[1] == '/')
                {
                    // The parser takes anything up to the next '>' as the current element's end.
                    if (! skipPast (2, ">"))
                        return false;
                    // Whatever follows the root's close is never read.
                    if (--depth == 0)
                        return true;
                }
                else if (isNameCharacter (p[1]))
                {
                    // p is left on the '<' that the outer loop steps over before reading the tag.
                    break;
                }
                else
                {
                    // A '<' followed by neither a name, '/', '!' nor '?', such as "< " or an inner
                    // "<!DOCTYPE", cannot be followed.
                    return false;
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
        // indexOf gives -1 when the terminator never appears, so an unterminated comment or
        // section fails the walk.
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

    // Only the references the parser resolves by itself: the five named ones and character
    // numbers. Any other goes to the document type, which may expand it into elements.
    bool readReference()
    {
        ++p;
        for (const auto* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (startsWith (named))
            {
                // The named reference and its semicolon are consumed together; "&amp" without ';'
                // falls through to the '#' test and fails.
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
            // At most 8 hex or 12 decimal digits are taken: "&#x123456789;" has 9 hex digits and
            // fails. A missing ';' also fails, because the terminating zero is not a digit.
            if (! isDigit || digits >= (hex ? 8 : 12))
                return false;
        }
        ++p;
        // "&#;" and "&#x;" have no digits and are refused.
        return digits > 0;
    }

    bool readQuoted()
    {
        // Either quote character opens the value, and only the same character closes it, so "it's"
        // is allowed inside double quotes.
        const auto quote = *p;
        ++p;
        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return false;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '&')
            {
                if (! readReference())
                    return false;
            }
            else
            {
                ++p;
            }
        }
    }

    // From the tag name to the end of the tag; `opened` is false for an element that closes
    // itself with "/>".
    bool readTag (bool& opened)
    {
        // The tag name is never empty here, because every caller checked that a name character
        // follows '<'.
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
            // Any other character, for example a quote with no attribute name before it, ends the
            // tag as something the walk cannot follow.
            if (! isNameCharacter (*p))
                return false;

            skipName();
            skipWhitespace();
            if (*p != '=')
                return false;
            ++p;
            skipWhitespace();
            // An unquoted value such as a=1 fails here.
            if ((*p != '"' && *p != '\'') || ! readQuoted())
                return false;
        }
    }

    juce::String::CharPointerType p;
};
} // namespace

bool isWithinDepth (const juce::String& text, int maximumDepth)
{
    return Walk (text).documentWithinDepth (maximumDepth);
}
} // namespace XmlNesting
