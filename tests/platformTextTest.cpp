// Tests of the platform's text: line height per size, the size floor, glyph spacing, line
// feeds, '?' for what cannot be drawn, and MeasureText against the pixels DrawText covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testing/testInterface.h"
#include "core/scale.h"
#include "core/text.h"
#include "raylib.h"

namespace {

constexpr int WIDTH = 600;
constexpr int HEIGHT = 200;

// The pixels of one frame, as 0 (black) or the pixel's red (text is drawn in white).
struct Ink {
    std::vector<int> levels;
    int at(int x, int y) const { return levels[static_cast<std::size_t>(y) * WIDTH + x]; }
    bool operator==(const Ink&) const = default;
};

// The rows and columns that hold any ink; left > right when there is none.
struct InkBox {
    int left = WIDTH;
    int top = HEIGHT;
    int right = -1;
    int bottom = -1;
};

// The text drawn on black, in a window shown at `scale`; the ink is read in device pixels.
Ink drawnText(const std::string& text, int x, int y, int fontSize, double scale = 1.0) {
    platform::useRecordingDevice({platform::ScriptedFrame{}});
    platform::setRecordingScale(scale);
    InitWindow(WIDTH, HEIGHT, "Text");
    BeginDrawing();
    ClearBackground(BLACK);
    DrawText(text.c_str(), x, y, fontSize, WHITE);
    EndDrawing();
    CloseWindow();
    Ink ink;
    for (int row = 0; row < HEIGHT; ++row) {
        for (int col = 0; col < WIDTH; ++col) {
            ink.levels.push_back(platform::pixelAt(col, row).r);
        }
    }
    return ink;
}

InkBox boxOf(const Ink& ink) {
    InkBox box;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (ink.at(x, y) != 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

TEST(PlatformText, SizeIsTheLineHeightInPixelsWithAFloorOfTen) {
    for (int size = 1; size <= 120; ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(platform::fontLineHeight(size), std::max(size, 10));
    }
    EXPECT_EQ(platform::fontLineHeight(400), 400);
}

TEST(PlatformText, SizesBelowTenDrawAndMeasureAsTen) {
    EXPECT_EQ(drawnText("Ag", 10, 10, 4), drawnText("Ag", 10, 10, 10));
    EXPECT_EQ(drawnText("Ag", 10, 10, -7), drawnText("Ag", 10, 10, 10));
    EXPECT_EQ(MeasureText("Ag", 4), MeasureText("Ag", 10));
    EXPECT_LT(MeasureText("Ag", 10), MeasureText("Ag", 20));
}

TEST(PlatformText, GlyphsAreSpacedByTheirAdvancePlusATenthOfTheSize) {
    for (const int size : {10, 18, 20, 30, 47}) {
        SCOPED_TRACE(size);
        // A space has no ink, so its width is the advance, which every glyph shares.
        const int advance = MeasureText(" ", size);
        EXPECT_GT(advance, 0);
        EXPECT_EQ(MeasureText("  ", size), 2 * advance + size / 10);
        EXPECT_EQ(MeasureText("MMM", size), 2 * (advance + size / 10) + MeasureText("M", size));
        EXPECT_EQ(MeasureText("iii", size), 2 * (advance + size / 10) + MeasureText("i", size));
        // The second glyph is the first one moved by advance + size / 10.
        const Ink one = drawnText("M", 20, 20, size);
        const Ink two = drawnText("MM", 20, 20, size);
        const Ink moved = drawnText("M", 20 + advance + size / 10, 20, size);
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                ASSERT_EQ(two.at(x, y), std::max(one.at(x, y), moved.at(x, y))) << x << "," << y;
            }
        }
    }
}

TEST(PlatformText, FifteenLettersOfSizeEighteenFitTheirSlot) {
    EXPECT_EQ(MeasureText("MMMMMMMMMMMMMMM", 18), 149);
    EXPECT_EQ(MeasureText("WWWWWWWWWWWW...", 18), 149);
}

TEST(PlatformText, ALineFeedStartsANewLineSizePlusTwoLower) {
    for (const int size : {10, 18, 30}) {
        SCOPED_TRACE(size);
        const Ink both = drawnText("Aj\nAj", 10, 10, size);
        const Ink first = drawnText("Aj", 10, 10, size);
        const Ink second = drawnText("Aj", 10, 10 + size + 2, size);
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                ASSERT_EQ(both.at(x, y), std::max(first.at(x, y), second.at(x, y))) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(MeasureText("AB\nABCD\nA", 18), MeasureText("ABCD", 18));
    EXPECT_EQ(MeasureText("\n\n", 18), 0);
    EXPECT_EQ(MeasureText("", 18), 0);
    EXPECT_EQ(MeasureText(nullptr, 18), 0);
}

TEST(PlatformText, InkStaysWithinTheMeasuredWidthAndTheLines) {
    const char* texts[] = {"A", "WORDSEARCH", "Find the words!", "Congratulations! You won!",
                           "j_gy|", "Drag a line\nover a word"};
    for (const int size : {10, 18, 30}) {
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(size));
            const int width = MeasureText(text, size);
            const int lines = static_cast<int>(std::count(text, text + std::char_traits<char>::length(text), '\n')) + 1;
            const InkBox box = boxOf(drawnText(text, 10, 20, size));
            EXPECT_GE(box.left, 10);
            EXPECT_LT(box.right, 10 + width);
            // The last glyph's ink reaches well into its advance: the width is not padded.
            EXPECT_GE(box.right, 10 + width - MeasureText("M", size) / 2 - 1);
            EXPECT_GE(box.top, 20);
            EXPECT_LE(box.bottom, 20 + lines * (size + 2) - 2);
        }
    }
}

TEST(PlatformText, EveryCapitalOfSizeThirtySitsInsideItsSquare) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        SCOPED_TRACE(letter);
        // The letter of a square at (40, 54) is drawn at (50, 64).
        const InkBox box = boxOf(drawnText(std::string(1, letter), 50, 64, 30));
        EXPECT_GE(box.left, 41);
        EXPECT_LE(box.right, 78);
        EXPECT_GE(box.top, 55);
        EXPECT_LE(box.bottom, 92);
    }
}

// Scaled text stays inside the device rows of its logical line wherever it is drawn: a glyph
// rasterised at a size rounded up would reach a row further down in some places (into the
// square below a letter) and sit a row lower in all, so that at 0.55 a Q's tail lay on its
// square's outlines and read as an O. The full block covers the font's whole line.
TEST(PlatformText, ScaledTextStaysInsideTheRowsOfItsLogicalLine) {
    const std::string block = "\u2588";
    for (const double scale : {0.55, 0.65, 0.78, 1.08, 1.25, 1.45, 1.5, 2.0}) {
        for (int y = 20; y < 40; ++y) {
            SCOPED_TRACE("scale " + std::to_string(scale) + ", y " + std::to_string(y));
            const InkBox box = boxOf(drawnText(block, 10, y, 30, scale));
            ASSERT_LE(box.top, box.bottom) << "no ink";
            EXPECT_GE(box.top, platform::toDevice(scale, 0, y));
            EXPECT_LT(box.bottom, platform::toDevice(scale, 0, y + 30));
        }
    }
}

TEST(PlatformText, FullyCoveredPixelsHaveTheTextColour) {
    const Ink ink = drawnText("M", 10, 10, 30);
    EXPECT_EQ(*std::max_element(ink.levels.begin(), ink.levels.end()), 255);
}

struct ReplacementCase {
    const char* name;
    std::string text;
    std::string drawnAs;
};

TEST(PlatformText, WhatCannotBeDrawnDrawsAsQuestionMarks) {
    const ReplacementCase cases[] = {
        {"a stray continuation byte", "A\x80" "B", "A?B"},
        {"a byte that starts nothing", "\xff", "?"},
        {"a cut-off sequence, one mark per byte", "\xe2\x82", "??"},
        {"a sequence cut by the next character", "\xe2\x82" "A", "??A"},
        {"an overlong encoding", "\xc0\xaf", "??"},
        {"a surrogate", "\xed\xa0\x80", "???"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "????"},
        {"a character the font lacks", "\xe4\xb8\xad", "?"},
        {"a control character", "\t", "?"},
    };
    for (const ReplacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawnText(c.text, 10, 10, 18), drawnText(c.drawnAs, 10, 10, 18));
        EXPECT_EQ(MeasureText(c.text.c_str(), 18), MeasureText(c.drawnAs.c_str(), 18));
    }
    // Valid UTF-8 that the font has is drawn as itself.
    EXPECT_NE(drawnText("\xc3\x89", 10, 10, 18), drawnText("?", 10, 10, 18));
    EXPECT_NE(drawnText("\xc5\x81", 10, 10, 18), drawnText("?", 10, 10, 18));
}

TEST(PlatformText, TextFarOutsideTheFrameDrawsNothingAndDoesNotCrash) {
    const Ink blank = drawnText("", 0, 0, 18);
    EXPECT_EQ(drawnText("ABC", -2147483647, -2147483647, 18), blank);
    EXPECT_EQ(drawnText("ABC\nDEF", 2147483600, 10, 1000), blank);
    EXPECT_EQ(drawnText("A", 10, 2147483000, 2000000000), blank);
}

}  // namespace
