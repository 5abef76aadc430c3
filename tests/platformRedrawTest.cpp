// Tests of how frames are drawn in part: band by band within a frame, and only the changed
// area from one frame to the next, which must give the pixels of a frame drawn whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/testInterface.h"
#include "raylib.h"

namespace {

using platform::ScriptedFrame;

constexpr Color RED{230, 41, 55, 255};

bool isColour(Color pixel, Color colour) {
    return pixel.r == colour.r && pixel.g == colour.g && pixel.b == colour.b;
}

// Runs `frames` frames on a width x height window at `scale`, frame k drawn by draw(k); the
// last frame's pixels, row by row.
std::vector<Color> pixelsAfter(int frames, int width, int height, double scale,
                               const std::function<void(int)>& draw) {
    platform::useRecordingDevice(std::vector<ScriptedFrame>(static_cast<std::size_t>(frames)));
    platform::setRecordingScale(scale);
    InitWindow(width, height, "Redraw");
    for (int frame = 0; !WindowShouldClose(); ++frame) {
        BeginDrawing();
        draw(frame);
        EndDrawing();
    }
    CloseWindow();
    std::vector<Color> pixels;
    const int deviceWidth = static_cast<int>(width * scale + 0.5);
    const int deviceHeight = static_cast<int>(height * scale + 0.5);
    for (int y = 0; y < deviceHeight; ++y) {
        for (int x = 0; x < deviceWidth; ++x) {
            pixels.push_back(platform::pixelAt(x, y));
        }
    }
    return pixels;
}

int differingPixels(const std::vector<Color>& a, const std::vector<Color>& b) {
    int count = a.size() == b.size() ? 0 : -1;
    for (std::size_t i = 0; count >= 0 && i < a.size(); ++i) {
        count += isColour(a[i], b[i]) ? 0 : 1;
    }
    return count;
}

// A line through every band of a tall frame, then opaque rectangles over it in the first and
// the last band: each band draws only its own rows of the line, so the rectangles stay whole.
TEST(PlatformRedraw, ALaterRectangleCoversAnEarlierLineInEveryBand) {
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        pixelsAfter(1, 64, 400, scale, [](int) {
            ClearBackground(BLACK);
            DrawLine(10, 2, 10, 395, WHITE);
            DrawLine(2, 5, 60, 390, WHITE);
            DrawRectangle(0, 20, 64, 40, RED);
            DrawRectangle(0, 330, 64, 40, RED);
        });
        for (const int y : {25, 40, 55, 335, 350, 365}) {
            for (const int x : {10, 14, 50}) {
                const int deviceX = static_cast<int>(x * scale);
                const int deviceY = static_cast<int>(y * scale);
                EXPECT_TRUE(isColour(platform::pixelAt(deviceX, deviceY), RED))
                    << "line shows through at device (" << deviceX << ", " << deviceY << ")";
            }
        }
        EXPECT_TRUE(isColour(platform::pixelAt(static_cast<int>(10 * scale),
                                               static_cast<int>(200 * scale)),
                             WHITE));
    }
}

// A text replaced in place by another is drawn again where the old glyphs had ink, also where
// that ink lies outside their advance (U+0141 reaches a pixel left of its pen position).
TEST(PlatformRedraw, ATextChangedInPlaceLeavesNoStaleInk) {
    struct Case {
        const char* before;
        const char* after;
        int fontSize;
        double scale;
    };
    const Case cases[] = {
        {"\xc5\x81", "A", 30, 1.0},
        {"\xc5\x81\xc5\x81", "ii", 18, 1.0},
        {"jy\xc5\x81", "AB", 40, 1.0},
        {"\xc5\x81g", "--", 30, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " to " + c.after);
        auto draw = [&](const char* text) {
            ClearBackground(BLACK);
            DrawRectangle(0, 0, 4, 4, RED);
            DrawText(text, 20, 12, c.fontSize, WHITE);
        };
        const std::vector<Color> changed = pixelsAfter(2, 120, 80, c.scale, [&](int frame) {
            draw(frame == 0 ? c.before : c.after);
        });
        const std::vector<Color> whole =
            pixelsAfter(1, 120, 80, c.scale, [&](int) { draw(c.after); });
        EXPECT_EQ(differingPixels(changed, whole), 0);
    }
}

}  // namespace
