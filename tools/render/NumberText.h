#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

// Numbers as the command line writes them: all of the text must be a finite number.
inline std::optional<double> parseNumber (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod (utf8.c_str(), &end);
    if (errno != 0 || *end != '\0' || ! std::isfinite (value))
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
