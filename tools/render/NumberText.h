#pragma once

#include <juce_core/juce_core.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

// Numbers as the command line and preset files write them: decimal digits with an optional
// sign, point and exponent ("120", "-0.5", "2.0", "1e-3"). Nothing else: no hexadecimal, no
// "inf" or "nan", no trailing text.
inline std::optional<double> parseNumber (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    size_t i = 0;
    const auto digitsFrom = [&utf8, &i]
    {
        const auto start = i;
        while (i < utf8.size() && std::isdigit (static_cast<unsigned char> (utf8[i])))
            ++i;
        return i - start;
    };

    if (i < utf8.size() && (utf8[i] == '+' || utf8[i] == '-'))
        ++i;
    auto mantissaDigits = digitsFrom();
    if (i < utf8.size() && utf8[i] == '.')
    {
        ++i;
        mantissaDigits += digitsFrom();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < utf8.size() && (utf8[i] == 'e' || utf8[i] == 'E'))
    {
        ++i;
        if (i < utf8.size() && (utf8[i] == '+' || utf8[i] == '-'))
            ++i;
        if (digitsFrom() == 0)
            return std::nullopt;
    }
    if (i != utf8.size())
        return std::nullopt;

    errno = 0;
    const double value = std::strtod (utf8.c_str(), nullptr);
    if (errno != 0 || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

// A decimal number with no fraction ("44100", "2.0"); nothing else.
inline std::optional<double> parseWholeNumber (const juce::String& text)
{
    const auto value = parseNumber (text);
    if (! value || *value != std::floor (*value))
        return std::nullopt;
    return value;
}

// "20" rather than "20.0" in messages and listings; fractions as they are.
inline juce::String numberText (double value)
{
    if (value == std::floor (value) && std::abs (value) < 1.0e15)
        return juce::String (static_cast<juce::int64> (value));
    return juce::String (value);
}

// A parameter's value for reading, to three decimals: 2.125 rather than 2.12499976158.
inline juce::String roundedNumberText (double value)
{
    return numberText (std::round (value * 1000.0) / 1000.0);
}
