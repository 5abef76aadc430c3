// IEEE double arithmetic done in integers, so that the pixels it decides are the same on every
// machine.
#include "core/exact.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace platform::exact {
namespace {

constexpr int DOUBLE_BITS = 53;
constexpr int FLOAT_BITS = 24;
constexpr std::int64_t HELD = std::int64_t{1} << 62;

// An unsigned 128-bit number in two halves: 32-bit machines have no wider integer type.
struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

int bitLength(const Wide& value) {
    return static_cast<int>(value.high != 0 ? 64 + std::bit_width(value.high) : std::bit_width(value.low));
}

bool isLess(const Wide& a, const Wide& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

Wide add(const Wide& a, const Wide& b) {
    const std::uint64_t low = a.low + b.low;
    return Wide{a.high + b.high + (low < a.low ? 1u : 0u), low};
}

// a - b for a >= b.
Wide subtract(const Wide& a, const Wide& b) {
    return Wide{a.high - b.high - (a.low < b.low ? 1u : 0u), a.low - b.low};
}

Wide shiftLeft(const Wide& value, int bits) {  // 0 <= bits < 128
    if (bits == 0) {
        return value;
    }
    if (bits >= 64) {
        return Wide{value.low << (bits - 64), 0};
    }
    return Wide{(value.high << bits) | (value.low >> (64 - bits)), value.low << bits};
}

Wide shiftRight(const Wide& value, int bits) {  // 0 <= bits < 128
    if (bits == 0) {
        return value;
    }
    if (bits >= 64) {
        return Wide{0, value.high >> (bits - 64)};
    }
    return Wide{value.high >> bits, (value.low >> bits) | (value.high << (64 - bits))};
}

Wide multiply(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t HALF_MASK = 0xffffffffu;
    const std::uint64_t lowLow = (a & HALF_MASK) * (b & HALF_MASK);
    const std::uint64_t lowHigh = (a & HALF_MASK) * (b >> 32);
    const std::uint64_t highLow = (a >> 32) * (b & HALF_MASK);
    const std::uint64_t highHigh = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & HALF_MASK) + (highLow & HALF_MASK);
    return Wide{highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
                (middle << 32) | (lowLow & HALF_MASK)};
}

// ±magnitude * 2^exponent rounded to `bits` significant bits, ties to even; the mantissa of
// the result is 0 or in [2^(bits-1), 2^bits).
Dyadic rounded(bool isNegative, const Wide& magnitude, int exponent, int bits) {
    const int length = bitLength(magnitude);
    if (length == 0) {
        return Dyadic{};
    }
    if (length <= bits) {
        return Dyadic{isNegative, shiftLeft(magnitude, bits - length).low,
                      exponent - (bits - length)};
    }
    const int dropped = length - bits;
    std::uint64_t kept = shiftRight(magnitude, dropped).low;
    const Wide rest = subtract(magnitude, shiftLeft(Wide{0, kept}, dropped));
    const Wide half = shiftLeft(Wide{0, 1}, dropped - 1);
    if (isLess(half, rest) || (!isLess(rest, half) && (kept & 1u) != 0)) {
        ++kept;
    }
    if (kept == std::uint64_t{1} << bits) {
        return Dyadic{isNegative, kept >> 1, exponent + dropped + 1};
    }
    return Dyadic{isNegative, kept, exponent + dropped};
}

Dyadic sumRounded(const Dyadic& a, const Dyadic& b, int bits) {
    const Dyadic& larger = a.exponent >= b.exponent ? a : b;
    const Dyadic& smaller = a.exponent >= b.exponent ? b : a;
    if (smaller.mantissa == 0) {
        return rounded(larger.isNegative, Wide{0, larger.mantissa}, larger.exponent, bits);
    }
    if (larger.mantissa == 0) {
        return rounded(smaller.isNegative, Wide{0, smaller.mantissa}, smaller.exponent, bits);
    }
    const int apart = larger.exponent - smaller.exponent;
    // Beyond 72 bits apart, the smaller one is far below half a unit of the larger one's last
    // place: the larger one is the rounded sum. Within it, the sum fits 127 bits.
    if (apart > 72) {
        return rounded(larger.isNegative, Wide{0, larger.mantissa}, larger.exponent, bits);
    }
    const Wide high = shiftLeft(Wide{0, larger.mantissa}, apart);
    const Wide low{0, smaller.mantissa};
    if (larger.isNegative == smaller.isNegative) {
        return rounded(larger.isNegative, add(high, low), smaller.exponent, bits);
    }
    if (isLess(high, low)) {
        return rounded(smaller.isNegative, subtract(low, high), smaller.exponent, bits);
    }
    return rounded(larger.isNegative, subtract(high, low), smaller.exponent, bits);
}

}  // namespace

Dyadic dyadicOf(double value) {
    if (value == 0.0) {
        return Dyadic{};
    }
    int exponent = 0;
    // frexp and ldexp only move the exponent, so they are exact on every machine.
    const double fraction = std::frexp(std::fabs(value), &exponent);
    return Dyadic{value < 0.0, static_cast<std::uint64_t>(std::ldexp(fraction, DOUBLE_BITS)),
                  exponent - DOUBLE_BITS};
}

double doubleOf(const Dyadic& value) {
    const double magnitude = std::ldexp(static_cast<double>(value.mantissa), value.exponent);
    return value.isNegative ? -magnitude : magnitude;
}

Dyadic product(std::int64_t n, double factor) {
    const Dyadic f = dyadicOf(factor);
    const std::uint64_t magnitude =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    return rounded((n < 0) != f.isNegative, multiply(magnitude, f.mantissa), f.exponent,
                   DOUBLE_BITS);
}

Dyadic quotient(double dividend, double divisor) {
    const Dyadic a = dyadicOf(dividend);
    const Dyadic b = dyadicOf(divisor);
    if (a.mantissa == 0 || b.mantissa == 0) {
        return Dyadic{};
    }
    // Long division, one bit at a time: both mantissas are in [2^52, 2^53), so the remainder
    // doubled fits 64 bits and 56 bits of quotient hold more than the 53 kept.
    constexpr int QUOTIENT_BITS = 55;
    std::uint64_t remainder = a.mantissa;
    std::uint64_t bits = 0;
    for (int i = 0; i <= QUOTIENT_BITS; ++i) {
        bits <<= 1;
        if (remainder >= b.mantissa) {
            remainder -= b.mantissa;
            bits |= 1u;
        }
        remainder <<= 1;
    }
    // What is left below the last bit only breaks a tie: one more bit, set when anything is.
    const std::uint64_t sticky = remainder != 0 ? 1u : 0u;
    return rounded(a.isNegative != b.isNegative, Wide{0, (bits << 1) | sticky},
                   a.exponent - b.exponent - QUOTIENT_BITS - 1, DOUBLE_BITS);
}

Dyadic sum(const Dyadic& a, const Dyadic& b) {
    return sumRounded(a, b, DOUBLE_BITS);
}

std::int64_t floorOf(const Dyadic& value) {
    if (value.mantissa == 0) {
        return 0;
    }
    std::int64_t whole = 0;
    bool hasFraction = false;
    if (value.exponent >= 0) {
        if (value.exponent >= 64 - static_cast<int>(std::bit_width(value.mantissa))) {
            return value.isNegative ? -HELD : HELD;
        }
        whole = static_cast<std::int64_t>(std::min<std::uint64_t>(
            value.mantissa << value.exponent, static_cast<std::uint64_t>(HELD)));
    } else if (value.exponent > -64) {
        const int shift = -value.exponent;
        whole = static_cast<std::int64_t>(value.mantissa >> shift);
        hasFraction = (value.mantissa & ((std::uint64_t{1} << shift) - 1)) != 0;
    } else {
        hasFraction = true;
    }
    return value.isNegative ? -(whole + (hasFraction ? 1 : 0)) : whole;
}

std::int64_t ceilOf(const Dyadic& value) {
    Dyadic negated = value;
    negated.isNegative = !value.isNegative;
    return -floorOf(negated);
}

float floatOf(const Dyadic& value) {
    const Dyadic single =
        rounded(value.isNegative, Wide{0, value.mantissa}, value.exponent, FLOAT_BITS);
    const float magnitude = std::ldexp(static_cast<float>(single.mantissa), single.exponent);
    return single.isNegative ? -magnitude : magnitude;
}

float floatDifference(float a, float b) {
    Dyadic negatedB = dyadicOf(b);
    negatedB.isNegative = !negatedB.isNegative;
    const Dyadic difference = sumRounded(dyadicOf(a), negatedB, FLOAT_BITS);
    const float magnitude =
        std::ldexp(static_cast<float>(difference.mantissa), difference.exponent);
    return difference.isNegative ? -magnitude : magnitude;
}

}  // namespace platform::exact
