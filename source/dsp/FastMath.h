#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Stand-ins for exp2, tanh, log2 and tan where the argument moves every sample. Each is a short
// rational function good to the last bits of a double (relative error around 1e-15), so they
// change nothing audible: only the cost. Library calls remain wherever a value changes once
// per block or less.
namespace fastmath
{
inline constexpr double pi = 3.14159265358979323846;
inline constexpr double ln2 = 0.69314718055994530942;

// 2^x as numerator / denominator x scale, the parts exp2 and tanh share, for |x| < 1000 (a NaN
// stays a NaN). x = n + f with n the nearest integer and |f| <= 1/2; e^(f ln 2) comes from its
// [4/4] Pade approximant (relative error below 3e-12 there) and 2^n goes straight into the
// exponent bits of scale.
struct Exp2Parts
{
    double numerator;
    double denominator;
    double scale;
};

inline Exp2Parts exp2Parts (double x)
{
    // Adding 1.5 x 2^52 rounds to an integer held in the low bits of the sum.
    constexpr double roundingShift = 6755399441055744.0;
    const double shifted = x + roundingShift;
    const double n = shifted - roundingShift;
    const double y = (x - n) * ln2;
    const double z = y * y;
    const double even = (z + 180.0) * z + 1680.0;
    const double odd = y * (20.0 * z + 840.0);

    // The low bits hold n; shifted past the mantissa, n + 1023 is the biased exponent of 2^n.
    std::uint64_t bits = 0;
    std::memcpy (&bits, &shifted, sizeof bits);
    const std::uint64_t scaleBits = (bits + 1023u) << 52;
    double scale = 0.0;
    std::memcpy (&scale, &scaleBits, sizeof scale);
    return { even + odd, even - odd, scale };
}

// 2^x for |x| < 1000.
inline double exp2 (double x)
{
    const auto parts = exp2Parts (x);
    return parts.numerator / parts.denominator * parts.scale;
}

// tanh x. Up to |x| = 2, where the voice's saturators spend most of their time, it is x N(x^2)
// / D(x^2), Lambert's continued fraction for tanh cut after its ninth term (absolute error
// below 2e-10). Beyond, (e^2x - 1) / (e^2x + 1) with e^2x from exp2Parts in one division;
// past |x| = 20 tanh equals +-1 to the last bit.
inline double tanh (double x)
{
    if (std::abs (x) <= 2.0)
    {
        const double z = x * x;
        const double n = x * (((36.0 * z + 6930.0) * z + 270270.0) * z + 2027025.0);
        const double d = (((z + 630.0) * z + 51975.0) * z + 945945.0) * z + 2027025.0;
        return n / d;
    }
    constexpr double log2OfE = 1.44269504088896340736;
    if (x > 20.0)
        x = 20.0;
    if (x < -20.0)
        x = -20.0;
    const auto e = exp2Parts (2.0 * log2OfE * x);
    const double grown = e.numerator * e.scale;
    return (grown - e.denominator) / (grown + e.denominator);
}

// log2 x for a positive finite x: the binary exponent, plus log2 of the mantissa m, taken in
// [sqrt(1/2), sqrt(2)), as 2 atanh(s) / ln 2 with s = (m - 1) / (m + 1) and |s| < 0.172. The
// atanh series is cut after s^17 (error within a few units in the last place). Anything else
// goes to the library.
inline double log2 (double x)
{
    if (! (x >= 1.0e-300 && x <= 1.0e300))
        return std::log2 (x);

    std::uint64_t bits = 0;
    std::memcpy (&bits, &x, sizeof bits);
    auto exponent = static_cast<std::int64_t> ((bits >> 52) & 0x7ff) - 1023;
    bits = (bits & 0x000fffffffffffffu) | 0x3ff0000000000000u; // the mantissa as a number in [1, 2)
    double m = 0.0;
    std::memcpy (&m, &bits, sizeof m);
    if (m > 1.4142135623730951)
    {
        m *= 0.5;
        ++exponent;
    }

    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    const double series = ((((((((1.0 / 17.0) * z + 1.0 / 15.0) * z + 1.0 / 13.0) * z + 1.0 / 11.0) * z + 1.0 / 9.0) * z
                             + 1.0 / 7.0) * z + 1.0 / 5.0) * z + 1.0 / 3.0) * z + 1.0;
    constexpr double twoOverLn2 = 2.0 / ln2;
    return static_cast<double> (exponent) + twoOverLn2 * s * series;
}

// tan x for 0 <= x <= 0.45 pi (a cutoff up to 0.45 x the rate), left as a fraction so that a
// caller can form g / (1 + g) with a single division: x N(x^2) / D(x^2), Lambert's continued
// fraction for the tangent cut after its eighth term (the [7/6] Pade approximant; relative
// error below 4e-9 at the top of the range, below 2e-13 up to pi/4).
struct Fraction
{
    double numerator;
    double denominator;
};

inline Fraction tanFraction (double x)
{
    const double z = x * x;
    const double n = x * (((378.0 - z) * z - 17325.0) * z + 135135.0);
    const double d = ((-28.0 * z + 3150.0) * z - 62370.0) * z + 135135.0;
    return { n, d };
}

} // namespace fastmath
