// IEEE double arithmetic done in integers, so that the pixels it decides are the same on every
// machine: x87's excess precision (i386) and fused multiply-adds (arm64) change the rounding of
// the same expression written in doubles, and a coordinate can land one pixel off.
#pragma once

#include <cstdint>

namespace platform::exact {

// ±mantissa * 2^exponent exactly; a rounded one has mantissa 0 or in [2^52, 2^53).
struct Dyadic {
    bool isNegative = false;
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

// The exact value of a finite double.
Dyadic dyadicOf(double value);

// The double holding `value`, whose mantissa is below 2^53 (a rounded Dyadic, or an integer).
double doubleOf(const Dyadic& value);

// n * factor rounded to the nearest double, ties to even: what an SSE2 multiply gives.
Dyadic product(std::int64_t n, double factor);

// dividend / divisor rounded to the nearest double, ties to even; divisor non-zero.
Dyadic quotient(double dividend, double divisor);

// a + b rounded to the nearest double, ties to even.
Dyadic sum(const Dyadic& a, const Dyadic& b);

// The largest integer at most `value`, held to ±2^62.
std::int64_t floorOf(const Dyadic& value);

// The smallest integer at least `value`, held to ±2^62.
std::int64_t ceilOf(const Dyadic& value);

// `value` rounded to the nearest float, ties to even.
float floatOf(const Dyadic& value);

// a - b rounded to the nearest float, ties to even: what an SSE subtraction of floats gives.
float floatDifference(float a, float b);

}  // namespace platform::exact
