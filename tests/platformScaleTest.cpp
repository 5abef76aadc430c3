// Tests of scaled drawing through the recording device: rectangles that tile, outline and line
// widths, glyph sizes, the picture after a resize and the pointer mapped back, at the scales
// of real screens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/scale.h"
#include "testing/testInterface.h"
#include "raylib.h"

namespace {

using platform::pixelAt;
using platform::ScriptedFrame;

const double SCALES[] = {0.75, 1.0, 1.5, 2.0};
constexpr Color RED{230, 41, 55, 255};
constexpr Color BLUE = DARKBLUE;

bool isColour(Color pixel, Color colour) {
    return pixel.r == colour.r && pixel.g == colour.g && pixel.b == colour.b;
}

int device(double scale, int logical) {
    return static_cast<int>(std::floor(logical * scale + 0.5));
}

// One frame of `draw` on a width x height window shown at `scale`; its pixels stay readable.
void drawFrame(double scale, int width, int height, const std::function<void()>& draw) {
    platform::useRecordingDevice({ScriptedFrame{}});
    platform::setRecordingScale(scale);
    InitWindow(width, height, "Scale");
    BeginDrawing();
    draw();
    EndDrawing();
    CloseWindow();
}

// The length of the run of `colour` from (x, y) on, stepping by (dx, dy).
int runLength(int x, int y, int dx, int dy, Color colour) {
    int length = 0;
    while (isColour(pixelAt(x + length * dx, y + length * dy), colour)) {
        ++length;
    }
    return length;
}

TEST(PlatformScale, SquaresThatMeetStillMeetWithNoGapOrOverlap) {
    constexpr int SQUARE = 7;
    constexpr int COUNT = 12;
    constexpr int LEFT = 3;
    for (const double scale : SCALES) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        drawFrame(scale, 100, 100, [] {
            ClearBackground(GREEN);
            for (int row = 0; row < COUNT; ++row) {
                for (int col = 0; col < COUNT; ++col) {
                    DrawRectangle(LEFT + col * SQUARE, LEFT + row * SQUARE, SQUARE, SQUARE,
                                  (row + col) % 2 == 0 ? RED : BLUE);
                }
            }
        });
        const int first = device(scale, LEFT);
        const int end = device(scale, LEFT + COUNT * SQUARE);
        EXPECT_TRUE(isColour(pixelAt(first - 1, first), GREEN));
        EXPECT_TRUE(isColour(pixelAt(end, first), GREEN));
        int gaps = 0;
        for (int y = first; y < end; ++y) {
            for (int x = first; x < end; ++x) {
                gaps += isColour(pixelAt(x, y), GREEN) ? 1 : 0;
            }
        }
        EXPECT_EQ(gaps, 0);
        // Along a row each square keeps a run of its own, of its scaled side rounded either way.
        int x = first;
        for (int col = 0; col < COUNT; ++col) {
            const Color colour = col % 2 == 0 ? RED : BLUE;
            const int length = runLength(x, first, 1, 0, colour);
            EXPECT_GE(length, static_cast<int>(std::floor(SQUARE * scale))) << "square " << col;
            EXPECT_LE(length, static_cast<int>(std::ceil(SQUARE * scale))) << "square " << col;
            x += length;
        }
        EXPECT_EQ(x, end);
    }
}

TEST(PlatformScale, OutlinesAndLinesAreTheRoundedScaleWide) {
    const std::pair<double, int> cases[] = {{0.75, 1}, {1.0, 1}, {1.5, 2}, {2.0, 2}, {3.0, 3}};
    for (const auto& [scale, width] : cases) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        drawFrame(scale, 100, 60, [] {
            ClearBackground(BLACK);
            DrawRectangleLines(10, 10, 20, 20, WHITE);
            DrawLine(40, 12, 60, 12, WHITE);
            DrawLine(70, 10, 70, 40, WHITE);
        });
        const int middle = device(scale, 20);
        EXPECT_EQ(runLength(device(scale, 10), middle, 1, 0, WHITE), width) << "left side";
        EXPECT_EQ(runLength(device(scale, 30) - 1, middle, -1, 0, WHITE), width) << "right side";
        EXPECT_EQ(runLength(middle, device(scale, 10), 0, 1, WHITE), width) << "top side";
        EXPECT_EQ(runLength(device(scale, 50), device(scale, 12), 0, 1, WHITE), width)
            << "horizontal line";
        EXPECT_EQ(runLength(device(scale, 70), device(scale, 25), 1, 0, WHITE), width)
            << "vertical line";
        EXPECT_TRUE(isColour(pixelAt(device(scale, 20), device(scale, 20)), BLACK))
            << "inside the outline";
    }
}

// Lines on neighbouring logical rows and nested outlines (the game's thick strokes: the
// strike-through of a found word, the squares' borders) cover every device row and column
// their logical ones cover, with no gap, also where the scale rounds to 1.
TEST(PlatformScale, NeighbouringLinesAndNestedOutlinesLeaveNoGap) {
    for (const double scale : {0.75, 1.08, 1.25, 1.49, 1.5, 2.0, 2.4}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        drawFrame(scale, 100, 100, [] {
            ClearBackground(BLACK);
            for (int j = 0; j < 4; ++j) {
                DrawLine(10, 20 + j, 50, 20 + j, WHITE);  // rows 20 to 23
                DrawLine(70 + j, 10, 70 + j, 50, WHITE);  // columns 70 to 73
            }
            for (int j = 1; j <= 3; ++j) {
                DrawRectangleLines(10, 40, 40 - j, 40 - j, WHITE);  // right sides 46 to 48
            }
        });
        auto expectWhite = [&](int x, int y, const char* where) {
            EXPECT_TRUE(isColour(pixelAt(x, y), WHITE)) << where << " at (" << x << ", " << y << ")";
        };
        for (int y = device(scale, 20); y < device(scale, 24); ++y) {
            expectWhite(device(scale, 30), y, "horizontal lines");
        }
        for (int x = device(scale, 70); x < device(scale, 74); ++x) {
            expectWhite(x, device(scale, 30), "vertical lines");
        }
        for (int x = device(scale, 46); x < device(scale, 49); ++x) {
            expectWhite(x, device(scale, 60), "right sides of the outlines");
        }
        for (int y = device(scale, 76); y < device(scale, 79); ++y) {
            expectWhite(device(scale, 30), y, "bottom sides of the outlines");
        }
        // A line ends with the device pixels of its last logical column.
        expectWhite(device(scale, 51) - 1, device(scale, 20), "the lines' last column");
        EXPECT_TRUE(isColour(pixelAt(device(scale, 20), device(scale, 20) - 1), BLACK));
        EXPECT_TRUE(isColour(pixelAt(device(scale, 45) - 1, device(scale, 60)), BLACK));
    }
}

// Text of size S at scale s is the text of size S * s (whole at these scales) at the scaled
// position, while MeasureText stays logical.
TEST(PlatformScale, TextIsRasterisedAtTheScaledSize) {
    const int logicalWidth = MeasureText("Hg\nLine", 20);
    for (const double scale : SCALES) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        drawFrame(scale, 120, 80, [&] {
            ClearBackground(BLACK);
            DrawText("Hg\nLine", 4, 6, 20, WHITE);
            EXPECT_EQ(MeasureText("Hg\nLine", 20), logicalWidth);
        });
        const int width = device(scale, 120);
        const int height = device(scale, 80);
        std::vector<Color> scaled;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                scaled.push_back(pixelAt(x, y));
            }
        }
        // The same text unscaled, at the device size and position, with the second line where
        // the scaled line step puts it.
        const int size = device(scale, 20);
        const int secondLineTop = device(scale, 6) + device(scale, 22);
        drawFrame(1.0, width, height, [&] {
            ClearBackground(BLACK);
            DrawText("Hg", device(scale, 4), device(scale, 6), size, WHITE);
            DrawText("Line", device(scale, 4), secondLineTop, size, WHITE);
        });
        int differing = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                differing += isColour(pixelAt(x, y), scaled[static_cast<std::size_t>(y * width + x)])
                                 ? 0
                                 : 1;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// Below the logical floor of ten pixels a scaled text is drawn smaller still.
TEST(PlatformScale, SmallTextShrinksBelowTheLogicalFloor) {
    auto inkRows = [](double scale) {
        drawFrame(scale, 60, 30, [] {
            ClearBackground(BLACK);
            DrawText("H", 2, 2, 10, WHITE);
        });
        int rows = 0;
        for (int y = 0; y < 30; ++y) {
            bool hasInk = false;
            for (int x = 0; x < 60; ++x) {
                hasInk = hasInk || !isColour(pixelAt(x, y), BLACK);
            }
            rows += hasInk ? 1 : 0;
        }
        return rows;
    };
    EXPECT_LT(inkRows(0.75), inkRows(1.0));
}

// A window resized between frames: the picture takes the largest scale that fits, centred on
// black, and the pointer's device positions map back to the same logical point.
TEST(PlatformScale, AResizedWindowCentresThePictureAndMapsThePointer) {
    struct Case {
        int width;
        int height;
        double scale;  // of the 100 x 80 logical window
        int offsetX;
        int offsetY;
    };
    const Case cases[] = {
        {300, 200, 2.5, 25, 0}, {150, 400, 1.5, 0, 140}, {60, 80, 0.6, 0, 16}, {100, 80, 1.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Vector2 pointer{static_cast<float>(c.offsetX + 30 * c.scale),
                              static_cast<float>(c.offsetY + 20 * c.scale)};
        platform::useRecordingDevice({ScriptedFrame{}, ScriptedFrame{pointer, false, {}, false}});
        platform::setFrameObserver([&](int frame) {
            if (frame == 0) {
                platform::resizeRecordingWindow(c.width, c.height);
            }
        });
        InitWindow(100, 80, "Resize");
        std::vector<Vector2> seen;
        while (!WindowShouldClose()) {
            seen.push_back(GetMousePosition());
            BeginDrawing();
            ClearBackground(GREEN);
            DrawRectangle(0, 0, 10, 10, RED);
            EndDrawing();
        }
        CloseWindow();
        platform::setFrameObserver({});
        ASSERT_EQ(seen.size(), 2U);
        EXPECT_NEAR(seen[1].x, 30.0f, 1e-3f);
        EXPECT_NEAR(seen[1].y, 20.0f, 1e-3f);
        const int right = c.offsetX + device(c.scale, 100);
        const int bottom = c.offsetY + device(c.scale, 80);
        EXPECT_TRUE(isColour(pixelAt(c.offsetX, c.offsetY), RED));
        EXPECT_TRUE(isColour(pixelAt(c.offsetX + device(c.scale, 10), c.offsetY), GREEN));
        EXPECT_TRUE(isColour(pixelAt(right - 1, bottom - 1), GREEN));
        // Around the picture, where the window reaches beyond it, black (as pixelAt reads
        // outside the frame, so only the sides with room are checked).
        if (c.offsetX > 0) {
            EXPECT_TRUE(isColour(pixelAt(c.offsetX - 1, c.offsetY + 20), BLACK));
            EXPECT_TRUE(isColour(pixelAt(right, bottom - 1), BLACK));
        }
        if (c.offsetY > 0) {
            EXPECT_TRUE(isColour(pixelAt(c.offsetX + 20, c.offsetY - 1), BLACK));
            EXPECT_TRUE(isColour(pixelAt(right - 1, bottom), BLACK));
        }
    }
}

TEST(PlatformScale, PointerPositionsMapBackAtEveryScale) {
    for (const double scale : SCALES) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const Vector2 pointer{static_cast<float>(45 * scale), static_cast<float>(12.5 * scale)};
        platform::useRecordingDevice({ScriptedFrame{pointer, true, {}, false}});
        platform::setRecordingScale(scale);
        InitWindow(100, 80, "Pointer");
        const Vector2 seen = GetMousePosition();
        CloseWindow();
        EXPECT_NEAR(seen.x, 45.0f, 1e-3f);
        EXPECT_NEAR(seen.y, 12.5f, 1e-3f);
    }
}

// Device coordinates round halves up on both sides of zero, so a picture that starts left of or
// above the window keeps the spacing it has elsewhere; far coordinates are held to +-2^29.
TEST(PlatformScale, LogicalCoordinatesRoundHalvesUpToDevicePixels) {
    struct Case {
        double scale;
        int offset;
        std::int64_t logical;
        int device;
    };
    const Case cases[] = {
        {1.5, 0, 3, 5},     {1.5, 0, -1, -1},   {1.5, 0, -3, -4},   {0.75, 0, -2, -1},
        {0.6, 0, -2, -1},   {0.6, 0, 2, 1},     {1.5, 10, 3, 15},   {1.5, 10, -3, 6},
        {1.0, 0, -7, -7},   {1.0, 3, -7, -4},   {2.0, 0, std::int64_t{1} << 40, 1 << 29},
        {2.0, 0, -(std::int64_t{1} << 40), -(1 << 29)},
        {1.0, 0, std::int64_t{1} << 40, 1 << 29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::toDevice(c.scale, c.offset, c.logical), c.device)
            << "scale " << c.scale << ", offset " << c.offset << ", logical " << c.logical;
    }
}

// The largest scale that fits, held to 1/32..8; a window with no logical size stays at 1.
TEST(PlatformScale, TheFitScaleIsTheLargestThatFitsWithinItsRange) {
    struct Case {
        int width;
        int height;
        int areaWidth;
        int areaHeight;
        double scale;
    };
    const Case cases[] = {
        {100, 80, 300, 200, 2.5},    {100, 80, 150, 400, 1.5},  {800, 947, 1366, 700, 700.0 / 947},
        {100, 80, 1000, 1000, 8.0},  {800, 947, 10, 10, 1.0 / 32}, {800, 947, 0, 0, 1.0 / 32},
        {0, 80, 300, 200, 1.0},      {100, 0, 300, 200, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(platform::fitScale(c.width, c.height, c.areaWidth, c.areaHeight), c.scale)
            << c.width << " x " << c.height << " in " << c.areaWidth << " x " << c.areaHeight;
    }
}

// The picture lies in the middle, its offsets rounded down (an odd pixel goes right and
// below it), and at the top-left corner when it is larger than the window.
TEST(PlatformScale, ThePictureIsCentredWithOffsetsRoundedDown) {
    struct Case {
        int deviceWidth;
        int deviceHeight;
        double scale;
        int offsetX;
        int offsetY;
        int pictureWidth;
        int pictureHeight;
    };
    const Case cases[] = {
        {300, 200, 2.5, 25, 0, 250, 200}, {101, 83, 1.0, 0, 1, 100, 80},
        {103, 80, 1.0, 1, 0, 100, 80},    {60, 40, 1.0, 0, 0, 100, 80},
        {151, 121, 1.5, 0, 0, 150, 120},  {153, 123, 1.5, 1, 1, 150, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.deviceWidth) + " x " + std::to_string(c.deviceHeight));
        const platform::Scaling scaling =
            platform::centredScaling(100, 80, c.scale, c.deviceWidth, c.deviceHeight);
        EXPECT_EQ(scaling.offsetX, c.offsetX);
        EXPECT_EQ(scaling.offsetY, c.offsetY);
        EXPECT_EQ(scaling.picture.left, c.offsetX);
        EXPECT_EQ(scaling.picture.top, c.offsetY);
        EXPECT_EQ(scaling.picture.right, c.offsetX + c.pictureWidth);
        EXPECT_EQ(scaling.picture.bottom, c.offsetY + c.pictureHeight);
    }
}

// GLYPHGRID_SCALE: a number from 0.25 to 8 and nothing else, or it is ignored.
TEST(PlatformScale, AScaleAskedForAsTextIsANumberInRange) {
    constexpr std::optional<double> NONE;
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1.5", 1.5}, {"2", 2.0},     {"0.25", 0.25}, {"8", 8.0},   {"0.2", NONE},
        {"8.01", NONE}, {"-1", NONE}, {"0", NONE},    {"", NONE},   {"1.5x", NONE},
        {"two", NONE},  {"nan", NONE}, {"inf", NONE},
    };
    for (const auto& [text, scale] : cases) {
        EXPECT_EQ(platform::parseScale(text), scale) << '"' << text << '"';
    }
    EXPECT_EQ(platform::parseScale(nullptr), std::nullopt);
}

}  // namespace
