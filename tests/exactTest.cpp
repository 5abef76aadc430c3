// Tests of the platform's integer double arithmetic: the pixels of a scaled window as amd64's
// SSE2 rounds them, on machines whose own floating point rounds otherwise (i386's x87).
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "core/exact.h"
#include "core/scale.h"

namespace {

using namespace platform;

struct DeviceCase {
    double scale;
    std::int64_t logical;
    int device;  // floor(logical * scale + 0.5) in SSE2 doubles
};

// Where the exact product lies just below a half and the rounded one on it: x87's excess
// precision rounds these down (1.45 * 30 drew text a row higher on i386), SSE2 up.
TEST(Exact, DeviceCoordinatesRoundAsDoublesDoOnEveryMachine) {
    const DeviceCase cases[] = {
        {1.45, 30, 44},    {1.45, 10, 15},     {1.45, 290, 421},   {1.15, 10, 12},
        {0.35, 30, 11},    {0.55, -10, -5},    {0.65, -70, -45},   {1.5, 3, 5},
        {1.5, -3, -4},     {0.75, 2, 2},       {2.0, -7, -14},     {1.0 / 3.0, 3, 1},
        // 0.5 - 2^-54 plus a half rounds to 1 as a double, though exactly it is below.
        {0.49999999999999994, 1, 1},
        // Held to +-2^29, and INT64_MIN taken without overflow.
        {8.0, std::int64_t{1} << 40, 1 << 29},
        {0.25, INT64_MIN, -(1 << 29)},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + ", logical " + std::to_string(c.logical));
        EXPECT_EQ(toDevice(c.scale, 0, c.logical), c.device);
        if (std::abs(c.device) < (1 << 29)) {
            EXPECT_EQ(toDevice(c.scale, 7, c.logical), c.device + 7);
        }
    }
}

TEST(Exact, FontSizesLineStepsAndFitScalesRoundAsDoublesDo) {
    EXPECT_EQ(scaledFontSize(20, 0.7), 14);  // 20 * 0.7 is a hair below 14
    EXPECT_EQ(scaledFontSize(30, 1.45), 43);
    EXPECT_EQ(scaledFontSize(10, 0.35), 3);
    EXPECT_EQ(scaledLineStep(30, 1.45), 32 * 1.45);
    EXPECT_EQ(scaledTextHeight(30, 3, 1.45), 140);  // 96 * 1.45 = 139.2
    EXPECT_EQ(scaledTextHeight(20, 1, 0.5), 11);
    EXPECT_EQ(fitScale(800, 947, 1366, 768 - 40), 728.0 / 947.0);
    EXPECT_EQ(fitScale(3, 1, 1, 100), 1.0 / 3.0);
}

TEST(Exact, AQuotientRoundsToTheNearestDoubleTiesToEven) {
    EXPECT_EQ(exact::doubleOf(exact::quotient(1.0, 3.0)), 1.0 / 3.0);
    EXPECT_EQ(exact::doubleOf(exact::quotient(-7.0, 2.0)), -3.5);
    EXPECT_EQ(exact::doubleOf(exact::quotient(144.0, 96.0)), 1.5);
    EXPECT_EQ(exact::doubleOf(exact::quotient(0.0, 96.0)), 0.0);
    // 1 + 2^-53 would be a tie: the sticky remainder of 1/(1 - 2^-53) breaks it upwards.
    const double belowOne = 1.0 - DBL_EPSILON / 2;
    EXPECT_EQ(exact::doubleOf(exact::quotient(1.0, belowOne)), 1.0 + DBL_EPSILON);
}

TEST(Exact, FloorAndCeilingOfNegativesAndFractions) {
    EXPECT_EQ(exact::floorOf(exact::dyadicOf(-2.5)), -3);
    EXPECT_EQ(exact::ceilOf(exact::dyadicOf(-2.5)), -2);
    EXPECT_EQ(exact::floorOf(exact::dyadicOf(2.5)), 2);
    EXPECT_EQ(exact::ceilOf(exact::dyadicOf(2.5)), 3);
    EXPECT_EQ(exact::floorOf(exact::dyadicOf(-1e-30)), -1);
    EXPECT_EQ(exact::ceilOf(exact::dyadicOf(1e-30)), 1);
    EXPECT_EQ(exact::floorOf(exact::dyadicOf(1e300)), std::int64_t{1} << 62);
    EXPECT_EQ(exact::floorOf(exact::dyadicOf(-1e300)), -(std::int64_t{1} << 62));
}

// A pointer position mapped back: (float difference) / scale in double, then to float.
TEST(Exact, PointerPositionsMapBackAsSse2MapsThem) {
    Scaling scaling{1.45, 13, 7, ClipRect{}};
    const Vector2 logical = toLogical(scaling, 100.0f, 50.0f);
    EXPECT_EQ(logical.x, static_cast<float>(87.0 / 1.45));
    EXPECT_EQ(logical.y, static_cast<float>(43.0 / 1.45));
    // 2^24 + 1 is no float: the difference rounds to even before the division.
    EXPECT_EQ(exact::floatDifference(16777216.0f, -1.0f), 16777216.0f);
    EXPECT_EQ(exact::floatDifference(0.5f, 0.75f), -0.25f);
}

// Against this machine's own doubles, where they are IEEE doubles rounded at each step.
TEST(Exact, AgreesWithSse2DoublesOnRandomCases) {
    if (FLT_EVAL_METHOD != 0) {
        GTEST_SKIP() << "this machine's doubles carry excess precision";
    }
    std::mt19937_64 random(20270104);
    std::uniform_real_distribution<double> anyScale(0.25, 8.0);
    std::uniform_int_distribution<int> hundredths(25, 800);
    std::uniform_int_distribution<std::int64_t> anyLogical(-100000, 100000);
    std::uniform_int_distribution<int> anySide(1, 4000);
    for (int i = 0; i < 200000; ++i) {
        // Half the scales as a player writes them (1.45), half any double.
        const double scale = i % 2 == 0 ? hundredths(random) / 100.0 : anyScale(random);
        const std::int64_t logical = anyLogical(random);
        volatile double product = static_cast<double>(logical) * scale;
        volatile double halfUp = product + 0.5;
        ASSERT_EQ(toDevice(scale, 0, logical), static_cast<int>(std::floor(halfUp)))
            << scale << " * " << logical;
        const int a = anySide(random);
        const int b = anySide(random);
        volatile double ratio = static_cast<double>(a) / b;
        ASSERT_EQ(exact::doubleOf(exact::quotient(a, b)), ratio) << a << " / " << b;
        const auto x = static_cast<float>(anyLogical(random)) / 64.0f;
        volatile float moved = x - static_cast<float>(b);
        ASSERT_EQ(exact::floatDifference(x, static_cast<float>(b)), moved);
        volatile double mapped = moved / scale;
        ASSERT_EQ(exact::floatOf(exact::quotient(moved, scale)), static_cast<float>(mapped));
    }
}

}  // namespace
