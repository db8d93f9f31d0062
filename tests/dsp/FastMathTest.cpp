/*
 * Checks the approximations in fastmath against the standard library at 200001 evenly spaced
 * points across each range, holding each one to a fixed worst-case error. It also checks that NaN
 * passes through every function and that tanh saturates to exactly ±1.
 */
#include "dsp/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

// Each stand-in against the library function over the range the voice uses, at many points,
// held to the error its comment promises.
namespace
{
// bound is a relative error when relative is set, and an absolute error otherwise.
struct Case
{
    const char* what;
    std::function<double (double)> fast;
    std::function<double (double)> exact;
    double from, to;
    bool relative;
    double bound;
};

double tanOf (double x)
{
    // tanFraction returns a numerator and a denominator; dividing them gives the tangent.
    const auto [n, d] = fastmath::tanFraction (x);
    return n / d;
}

TEST (FastMath, StaysWithinItsErrorOverItsRange)
{
    constexpr double pi = 3.14159265358979323846;
    // exp2 is judged by relative error because its results span 2^-60 to 2^60. tanh and log2 pass
    // through 0 (tanh at 0, log2 at 1), where a relative error would divide by zero, so they are
    // judged by absolute error. The tan ranges start at 1e-6 for the same reason, and the bound
    // loosens toward 0.45 pi as tan climbs steeply.
    const Case cases[] = {
        { "exp2", fastmath::exp2, [] (double x) { return std::exp2 (x); }, -60.0, 60.0, true, 3.0e-12 },
        { "tanh near 0", fastmath::tanh, [] (double x) { return std::tanh (x); }, -2.0, 2.0, false, 2.0e-10 },
        { "tanh beyond", fastmath::tanh, [] (double x) { return std::tanh (x); }, -30.0, 30.0, false, 2.0e-10 },
        { "log2", fastmath::log2, [] (double x) { return std::log2 (x); }, 1.0e-3, 1.0e5, false, 1.0e-14 },
        { "tan up to pi/4", tanOf, [] (double x) { return std::tan (x); }, 1.0e-6, 0.25 * pi, true, 2.0e-13 },
        { "tan up to 0.45 pi", tanOf, [] (double x) { return std::tan (x); }, 1.0e-6, 0.45 * pi, true, 4.0e-9 },
    };
    for (const auto& c : cases)
    {
        double worst = 0.0;
        constexpr int points = 200000;
        for (int i = 0; i <= points; ++i)
        {
            const double x = c.from + (c.to - c.from) * i / points;
            const double exact = c.exact (x);
            const double error = std::abs (c.fast (x) - exact) / (c.relative ? std::abs (exact) : 1.0);
            worst = std::max (worst, error);
        }
        EXPECT_LE (worst, c.bound) << c.what;
    }
}

TEST (FastMath, NotANumberStaysNotANumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE (std::isnan (fastmath::exp2 (nan)));
    EXPECT_TRUE (std::isnan (fastmath::tanh (nan)));
    EXPECT_TRUE (std::isnan (fastmath::log2 (nan)));
    EXPECT_TRUE (std::isnan (tanOf (nan)));
    EXPECT_EQ (fastmath::tanh (1.0e6), 1.0);
    EXPECT_EQ (fastmath::tanh (-1.0e6), -1.0);
}
} // namespace
