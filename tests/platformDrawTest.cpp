// Tests of the platform's pixel rules through the recording device's framebuffer: filled and
// outlined rectangles, lines, clipping, draw order and frames that change between calls.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "testing/testInterface.h"
#include "raylib.h"

namespace {

using Picture = std::vector<std::string>;

// Leaves alpha out, so a picture letter says nothing about opacity. Tests that care about alpha
// read the pixel itself.
bool isSameColor(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// One letter per pixel: '.' black, '#' white, 'g' green, 'b' dark blue, '?' anything else.
char letterOf(Color color) {
    if (isSameColor(color, BLACK)) {
        return '.';
    }
    if (isSameColor(color, WHITE)) {
        return '#';
    }
    if (isSameColor(color, GREEN)) {
        return 'g';
    }
    if (isSameColor(color, DARKBLUE)) {
        return 'b';
    }
    return '?';
}

// Gives one string per row from the top, so pictures in the tests look like the screen. A size
// larger than the frame causes no error: pixels outside read as black and become '.'.
Picture readPicture(int width, int height) {
    Picture rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            row += letterOf(platform::pixelAt(x, y));
        }
        rows.push_back(row);
    }
    return rows;
}

// Draws one frame on black and gives its pixels.
Picture drawOneFrame(int width, int height, const std::function<void()>& draw) {
    // A new device per picture means that no pixels of an earlier call can show through. It also
    // replaces whatever recording the caller had, so read that first.
    platform::useRecordingDevice({platform::ScriptedFrame{}});
    InitWindow(width, height, "Pixels");
    BeginDrawing();
    ClearBackground(BLACK);
    draw();
    EndDrawing();
    CloseWindow();
    // Reading after CloseWindow works because the last frame's pixels stay until another device is
    // set up.
    return readPicture(width, height);
}

struct PixelCase {
    const char* name;
    std::function<void()> draw;
    Picture picture;  // 6 x 5
};

void expectPictures(const std::vector<PixelCase>& cases) {
    // Each case is drawn in its own window, so the cases can be reordered or removed freely.
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawOneFrame(6, 5, c.draw), c.picture);
    }
}

TEST(PlatformPixels, Rectangles) {
    // Expected pictures follow from x to x + w - 1 and y to y + h - 1. The fill at (-2, -1) of 4 x
    // 3 reaches column 1 and row 1, which leaves a 2 x 2 block in the corner. An outline is cut,
    // not fitted, by the frame: the one from (3, 2) of 10 x 10 shows its left and top sides and
    // draws nothing along the frame's edge.
    expectPictures({
        {"fill covers w x h from (x, y)", [] { DrawRectangle(1, 1, 3, 2, WHITE); },
         {"......", ".###..", ".###..", "......", "......"}},
        {"fill of one pixel", [] { DrawRectangle(5, 4, 1, 1, WHITE); },
         {"......", "......", "......", "......", ".....#"}},
        {"zero and negative sizes draw nothing",
         [] {
             DrawRectangle(1, 1, 0, 3, WHITE);
             DrawRectangle(1, 1, 3, 0, WHITE);
             // A negative size is not turned into a rectangle on the other side of the point;
             // doing so would light pixels around (3, 3).
             DrawRectangle(4, 4, -2, -2, WHITE);
             DrawRectangleLines(4, 4, -2, 2, WHITE);
             DrawRectangleLines(1, 1, 0, 0, WHITE);
         },
         {"......", "......", "......", "......", "......"}},
        {"outline is the border of the same rectangle", [] { DrawRectangleLines(1, 1, 4, 3, WHITE); },
         {"......", ".####.", ".#..#.", ".####.", "......"}},
        {"outline of 1 x 1, 2 x 2 and 3 x 1",
         [] {
             // Outlines too small to have an inside: one pixel, a full 2 x 2 block and a single
             // row.
             DrawRectangleLines(0, 0, 1, 1, WHITE);
             DrawRectangleLines(2, 0, 2, 2, WHITE);
             DrawRectangleLines(1, 3, 3, 1, WHITE);
         },
         {"#.##..", "..##..", "......", ".###..", "......"}},
        {"fill clipped at the top-left corner", [] { DrawRectangle(-2, -1, 4, 3, WHITE); },
         {"##....", "##....", "......", "......", "......"}},
        {"fill clipped at the bottom-right corner", [] { DrawRectangle(4, 3, 10, 10, WHITE); },
         {"......", "......", "......", "....##", "....##"}},
        {"outline whose far sides are outside", [] { DrawRectangleLines(3, 2, 10, 10, WHITE); },
         {"......", "......", "...###", "...#..", "...#.."}},
        {"outline whose near sides are outside", [] { DrawRectangleLines(-3, -3, 6, 6, WHITE); },
         {"..#...", "..#...", "###...", "......", "......"}},
        {"later calls lie over earlier ones",
         [] {
             DrawRectangle(0, 0, 6, 5, GREEN);
             DrawRectangle(1, 1, 4, 3, DARKBLUE);
             DrawRectangleLines(1, 1, 4, 3, WHITE);
         },
         {"gggggg", "g####g", "g#bb#g", "g####g", "gggggg"}},
        {"a clear shows wherever later rectangles leave gaps",
         [] {
             ClearBackground(GREEN);
             DrawRectangle(0, 0, 3, 5, DARKBLUE);
             DrawRectangle(2, 1, 3, 2, WHITE);
             // Half-opaque white over the green clear gives a mixed colour, which reads as '?'.
             // The clear must therefore be there under the rectangle before it is blended.
             DrawRectangle(5, 4, 1, 1, Color{255, 255, 255, 128});
         },
         {"bbbggg", "bb###g", "bb###g", "bbbggg", "bbbgg?"}},
        {"the int range does not overflow",
         [] {
             // x + w goes past the int range here and must not wrap round into the frame. The next
             // two end just left of or above pixel 0. The last starts above the frame and reaches
             // far below it, so column 5 is all that is lit.
             DrawRectangle(INT_MAX, 0, INT_MAX, 5, WHITE);
             DrawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX, WHITE);
             DrawRectangleLines(INT_MIN, 0, INT_MAX, INT_MAX, WHITE);
             DrawRectangle(5, -10, 1, INT_MAX, WHITE);
         },
         {".....#", ".....#", ".....#", ".....#", ".....#"}},
    });
}

TEST(PlatformPixels, Lines) {
    // The longer direction gets one pixel per step and the other coordinate is rounded. From (0,
    // 0) to (5, 2) the y values 0, 0.4, 0.8, 1.2, 1.6, 2 give rows 0, 0, 1, 1, 2, 2. In the steep
    // line, x is 4.5 in row 1 and 3.5 in row 3, and both halves go towards the end point, to 4 and
    // 3.
    expectPictures({
        {"horizontal, both ends included", [] { DrawLine(1, 1, 4, 1, WHITE); },
         {"......", ".####.", "......", "......", "......"}},
        {"the same drawn backwards", [] { DrawLine(4, 1, 1, 1, WHITE); },
         {"......", ".####.", "......", "......", "......"}},
        {"vertical", [] { DrawLine(2, 0, 2, 3, WHITE); },
         {"..#...", "..#...", "..#...", "..#...", "......"}},
        {"a point", [] { DrawLine(3, 2, 3, 2, WHITE); },
         {"......", "......", "...#..", "......", "......"}},
        {"diagonal", [] { DrawLine(0, 0, 3, 3, WHITE); },
         {"#.....", ".#....", "..#...", "...#..", "......"}},
        {"shallow: one pixel per column, rounded", [] { DrawLine(0, 0, 5, 2, WHITE); },
         {"##....", "..##..", "....##", "......", "......"}},
        {"steep: one pixel per row", [] { DrawLine(5, 0, 3, 4, WHITE); },
         {".....#", "....#.", "....#.", "...#..", "...#..", }},
        {"clipped on both ends", [] { DrawLine(-100, -100, 100, 100, WHITE); },
         {"#.....", ".#....", "..#...", "...#..", "....#."}},
        {"wholly outside", [] { DrawLine(-10, 6, 20, 6, WHITE); },
         {"......", "......", "......", "......", "......"}},
    });
}

// A line clipped by the frame keeps exactly the pixels that it has in a bigger frame.
TEST(PlatformPixels, ClippedLinesKeepTheirPixels) {
    // A fixed seed, so a failing line comes up again on the next run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-40, 60);
    // Coordinates from -40 to 60 become 10 to 110, which lies inside the 120 x 115 frame. The big
    // picture is therefore drawn without clipping and can serve as the reference.
    constexpr int MARGIN = 50;
    for (int i = 0; i < 200; ++i) {
        const int x0 = coordinate(random);
        const int y0 = coordinate(random);
        const int x1 = coordinate(random);
        const int y1 = coordinate(random);
        SCOPED_TRACE(std::to_string(x0) + "," + std::to_string(y0) + " to " + std::to_string(x1) +
                     "," + std::to_string(y1));
        const Picture big = drawOneFrame(20 + 2 * MARGIN, 15 + 2 * MARGIN, [&] {
            DrawLine(x0 + MARGIN, y0 + MARGIN, x1 + MARGIN, y1 + MARGIN, WHITE);
        });
        const Picture small = drawOneFrame(20, 15, [&] { DrawLine(x0, y0, x1, y1, WHITE); });
        for (int y = 0; y < 15; ++y) {
            // Cuts the small frame's 20 columns out of the big row. Clipping that moved the line's
            // start to the frame edge and rounded again from there would shift some pixels and
            // fail here.
            ASSERT_EQ(small[static_cast<std::size_t>(y)],
                      big[static_cast<std::size_t>(y + MARGIN)].substr(MARGIN, 20))
                << "row " << y;
        }
    }
}

TEST(PlatformPixels, LinesAcrossTheWholeIntRange) {
    // The distance between the ends is 2^32 - 1, which does not fit an int, so the steps need a
    // wider type. The line has y = x and must light the frame's diagonal exactly.
    EXPECT_EQ(drawOneFrame(6, 5, [] { DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, WHITE); }),
              (Picture{"#.....", ".#....", "..#...", "...#..", "....#."}));
    // Nearly horizontal: every column of the frame once, in one row.
    const Picture flat = drawOneFrame(6, 5, [] { DrawLine(INT_MIN, 0, INT_MAX, 4, WHITE); });
    int lit = 0;
    for (const std::string& row : flat) {
        EXPECT_TRUE(row == "......" || row == "######") << row;
        lit += row == "######" ? 1 : 0;
    }
    EXPECT_EQ(lit, 1);
}

TEST(PlatformPixels, TranslucentColoursBlendAndClearIgnoresAlpha) {
    platform::useRecordingDevice({platform::ScriptedFrame{}});
    InitWindow(4, 2, "Blend");
    BeginDrawing();
    // The alpha of 0 is ignored: the clear replaces the pixels, and they read back as 10, 20, 30
    // with alpha 255.
    ClearBackground(Color{10, 20, 30, 0});
    DrawRectangle(0, 0, 2, 1, Color{255, 255, 255, 128});
    // A line with alpha 0 must change nothing. Pixel (2, 0) lies under it and is read below as the
    // plain clear colour.
    DrawLine(2, 0, 3, 0, Color{255, 255, 255, 0});
    EndDrawing();
    CloseWindow();
    const Color blended = platform::pixelAt(0, 0);
    // Each channel is weighted by 128 and 127 out of 255, and the added 127 rounds to the nearest
    // value. For red that is (32640 + 1270 + 127) / 255 = 133.
    EXPECT_EQ(blended.r, (255 * 128 + 10 * 127 + 127) / 255);
    EXPECT_EQ(blended.g, (255 * 128 + 20 * 127 + 127) / 255);
    EXPECT_EQ(blended.a, 255);
    const Color cleared = platform::pixelAt(2, 0);
    EXPECT_EQ(cleared.r, 10);
    EXPECT_EQ(cleared.g, 20);
    EXPECT_EQ(cleared.b, 30);
    EXPECT_EQ(cleared.a, 255);
}

TEST(PlatformPixels, OutsideTheFrameReadsBlack) {
    // The frame is all white, so a black reading can't come from inside it. The points tried lie
    // one pixel beyond the right, left and bottom edges.
    drawOneFrame(6, 5, [] { ClearBackground(WHITE); });
    EXPECT_EQ(letterOf(platform::pixelAt(0, 0)), '#');
    EXPECT_EQ(letterOf(platform::pixelAt(6, 0)), '.');
    EXPECT_EQ(letterOf(platform::pixelAt(-1, 2)), '.');
    EXPECT_EQ(letterOf(platform::pixelAt(0, 5)), '.');
}

// A frame is drawn from its own calls alone, however much of it equals the frame before: the
// pixels seen after each frame of a changing sequence equal that frame drawn on its own.
TEST(PlatformFrames, EachFrameShowsExactlyItsOwnCalls) {
    constexpr int WIDTH = 90;
    constexpr int HEIGHT = 70;
    // Between frames a square changes colour, the text switches, a line appears, moves and goes
    // away, the border turns green once and the background changes in frame 5. Pixels kept wrongly
    // from the frame before would show in at least one picture.
    auto drawFrame = [](int frame) {
        ClearBackground(frame == 5 ? DARKBLUE : BLACK);
        for (int i = 0; i < 6; ++i) {
            DrawRectangle(10 * i, 5, 9, 9, (i == frame % 6) ? GREEN : DARKBLUE);
        }
        DrawText(frame % 3 == 0 ? "AB" : "AC", 5, 20, 20, WHITE);
        if (frame >= 2 && frame != 7) {
            DrawLine(3, 60, 3 + 9 * frame, 40 - 2 * frame, WHITE);
        }
        DrawRectangleLines(0, 0, WIDTH, HEIGHT, frame == 4 ? GREEN : WHITE);
    };
    constexpr int FRAMES = 10;
    std::vector<Picture> seen;
    platform::useRecordingDevice(std::vector<platform::ScriptedFrame>(FRAMES));
    // The observer runs while the loop is going, so it can read each frame before the next
    // replaces it. The size of `seen` doubles as a check that frames are reported once and in
    // order.
    platform::setFrameObserver([&](int frame) {
        EXPECT_EQ(frame, static_cast<int>(seen.size()));
        seen.push_back(readPicture(WIDTH, HEIGHT));
    });
    InitWindow(WIDTH, HEIGHT, "Frames");
    for (int frame = 0; !WindowShouldClose(); ++frame) {
        BeginDrawing();
        drawFrame(frame == 9 ? 8 : frame);  // the last frame repeats the one before
        EndDrawing();
    }
    CloseWindow();
    // Must come before the comparisons: drawOneFrame would call the observer again and add to
    // `seen`. It also holds references to locals of this test, which are gone once it returns.
    platform::setFrameObserver({});
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(FRAMES));
    for (int frame = 0; frame < FRAMES; ++frame) {
        SCOPED_TRACE(frame);
        // The reference picture comes from a device with no frame before it, so nothing in it can
        // be reused from an earlier one.
        EXPECT_EQ(seen[static_cast<std::size_t>(frame)],
                  drawOneFrame(WIDTH, HEIGHT, [&] { drawFrame(frame == 9 ? 8 : frame); }));
    }
}

TEST(PlatformFrames, PixelsStayReadableAfterCloseWindow) {
    drawOneFrame(6, 5, [] { DrawRectangle(0, 0, 1, 1, GREEN); });
    EXPECT_EQ(letterOf(platform::pixelAt(0, 0)), 'g');
    // Setting up a device is what discards the old pixels; closing the window does not.
    platform::useRecordingDevice({});
    EXPECT_EQ(letterOf(platform::pixelAt(0, 0)), '.');
}

TEST(PlatformFrames, DrawCallsAreLoggedWithTheirFrame) {
    std::vector<platform::ScriptedFrame> script(2);
    platform::useRecordingDevice(script);
    InitWindow(100, 100, "Log");
    for (int frame = 0; !WindowShouldClose(); ++frame) {
        BeginDrawing();
        ClearBackground(BLACK);
        // Frame 0 only clears, so the log shows both a frame with one call and a change of frame
        // number.
        if (frame == 1) {
            DrawRectangle(0, 54, 40, 40, DARKBLUE);
            DrawRectangleLines(0, 54, 39, 39, LIGHTGRAY);
            DrawLine(5, 9, 80, 9, GREEN);
            DrawText("A", 10, 64, 30, LIGHTGRAY);
            DrawText("Two\nlines \"q\" \\ \t", 5, 5, 18, WHITE);
            // A null text is accepted and leaves no entry: the expected list goes straight from
            // the text above to its end.
            DrawText(nullptr, 5, 5, 18, WHITE);
        }
        EndDrawing();
    }
    CloseWindow();
    std::vector<std::string> lines;
    // toString writes colours as eight hex digits, red first and alpha last, and escapes the text
    // so that a call stays on one line: the newline becomes \n and the tab \x09.
    for (const platform::DrawCall& call : platform::recordedDrawCalls()) {
        lines.push_back(std::to_string(call.frame) + ": " + platform::toString(call));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "0: clear 000000ff",
                         "1: clear 000000ff",
                         "1: rect 0 54 40 40 0052acff",
                         "1: lines 0 54 39 39 c8c8c8ff",
                         "1: line 5 9 80 9 00e430ff",
                         "1: text \"A\" 10 64 30 c8c8c8ff",
                         "1: text \"Two\\nlines \\\"q\\\" \\\\ \\x09\" 5 5 18 ffffffff",
                     }));
    // The stored call keeps the text as it was given; the escaping belongs to toString alone.
    // Index 6 is the last of the seven entries.
    EXPECT_EQ(platform::recordedDrawCalls()[6].text, "Two\nlines \"q\" \\ \t");
}

TEST(PlatformFrames, LoggingCanBeSwitchedOffForBenchmarks) {
    platform::useRecordingDevice(std::vector<platform::ScriptedFrame>(3));
    // Logging is a setting of its own and is not tied to this device, so it is switched on again
    // below for the tests that follow.
    platform::setDrawCallLogging(false);
    InitWindow(10, 10, "Quiet");
    while (!WindowShouldClose()) {
        BeginDrawing();
        DrawRectangle(0, 0, 5, 5, GREEN);
        EndDrawing();
    }
    CloseWindow();
    platform::setDrawCallLogging(true);
    EXPECT_TRUE(platform::recordedDrawCalls().empty());
    // Frames are still counted and pixels still drawn with the log off. Pixel (4, 4) is the last
    // corner of the 5 x 5 square.
    EXPECT_EQ(platform::recordedFrameCount(), 3);
    EXPECT_EQ(letterOf(platform::pixelAt(4, 4)), 'g');
}

}  // namespace
