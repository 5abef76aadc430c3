// Tests the game screen's window, layout and drawing by running startGame on the recording
// device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicalGameTest.h"

namespace {

using namespace screenTest;

// One string with a line feed inside: the banner test compares it with the text of a single draw
// call, so both lines must reach the device together, with the blank before the line feed kept.
const std::string BANNER_TEXT =
    "Please search below for the words located at the bottom \n"
    "and draw a line exactly on the desired characters ...";

// Ten words at four to a row give two full rows and a part row of two, so the layout and height
// tests see both kinds.
const std::vector<std::string> TEN_WORDS = {"ANT", "BEE",  "CAT", "DOG", "EEL",
                                            "FOX", "GNU", "HEN", "IBIS", "JAY"};

// `count` may be 0 to 10. 0 gives an empty list; a larger count would form an iterator past the
// end of TEN_WORDS.
std::vector<std::string> firstWords(std::size_t count) {
    return {TEN_WORDS.begin(), TEN_WORDS.begin() + static_cast<long>(count)};
}

// The word list's texts drawn in `frame`, as toString lines.
std::vector<std::string> wordTextsOf(int frame) {
    // The banner also has font size 18 but stands at y 5, so the bound of 54, the banner's height,
    // keeps it out. The letters and the win text are kept out by their larger font.
    std::vector<std::string> texts;
    for (const DrawCall& call : callsOf(frame)) {
        if (call.kind == DrawKind::Text && call.fontSize == 18 && call.y >= 54) {
            texts.push_back(platform::toString(call));
        }
    }
    return texts;
}

std::string num(int value) { return std::to_string(value); }

// ---- Window ----------------------------------------------------------------------------------

TEST(ScreenWindow, HeightAddsTheRowsOfWords) {
    struct Case {
        std::size_t wordCount;
        int height;
    };
    // An empty list leaves the banner and the panel: 54 + 800 = 854. The first row of words adds
    // 41 and each further row 26, so one word gives 895 and ten words, in three rows, 854 + 41 + 2
    // x 26 = 947.
    for (const Case& c : {Case{0, 854}, Case{1, 895}, Case{10, 947}}) {
        SCOPED_TRACE(std::to_string(c.wordCount) + " words");
        EXPECT_EQ(runGame({gridOf({}), firstWords(c.wordCount)}, {idle()}), 1);
        const platform::RecordedWindow& window = platform::recordedWindow();
        EXPECT_EQ(window.title, "Glyphgrid");
        EXPECT_EQ(window.width, 800);
        EXPECT_EQ(window.height, c.height);
        EXPECT_EQ(window.targetFps, 60);
        EXPECT_TRUE(window.wasOpened);
        EXPECT_TRUE(window.wasClosed);
    }
}

// The request comes with the third scripted frame. That frame is not drawn and the two idle ones
// after it are not reached, so two frames are recorded.
TEST(ScreenWindow, CloseRequestEndsTheLoop) {
    ScriptedFrame close;
    close.isCloseRequested = true;
    EXPECT_EQ(runGame({gridOf({}), {"CAT"}}, {idle(), idle(), close, idle(), idle()}), 1);
    EXPECT_EQ(platform::recordedFrameCount(), 2);
    EXPECT_TRUE(platform::recordedWindow().wasClosed);
}

// The close is expected on this path too, although the window never opened; what must be absent is
// any frame or draw call.
TEST(ScreenWindow, WindowThatCannotOpenGivesZeroAndDrawsNothing) {
    EXPECT_EQ(runGame({gridOf({}), {"CAT"}}, {idle(), idle()}, /*canOpenWindow=*/false), 0);
    EXPECT_FALSE(platform::recordedWindow().wasOpened);
    EXPECT_TRUE(platform::recordedWindow().wasClosed);
    EXPECT_EQ(platform::recordedFrameCount(), 0);
    EXPECT_TRUE(platform::recordedDrawCalls().empty());
}

// ---- Layout ----------------------------------------------------------------------------------

TEST(Layout, WordsStandFourToARow) {
    // A word's x is 5 + 205 x column and its y is 869 + 26 x row, 869 lying 15 pixels below the
    // panel's end at 854. HEN, at index 7, is in column 3 of row 1: x 620, y 895.
    runGame({gridOf({}), TEN_WORDS}, {idle()});
    EXPECT_EQ(wordTextsOf(0), (std::vector<std::string>{
                                  "text \"ANT\" 5 869 18 ffffffff",
                                  "text \"BEE\" 210 869 18 ffffffff",
                                  "text \"CAT\" 415 869 18 ffffffff",
                                  "text \"DOG\" 620 869 18 ffffffff",
                                  "text \"EEL\" 5 895 18 ffffffff",
                                  "text \"FOX\" 210 895 18 ffffffff",
                                  "text \"GNU\" 415 895 18 ffffffff",
                                  "text \"HEN\" 620 895 18 ffffffff",
                                  "text \"IBIS\" 5 921 18 ffffffff",
                                  "text \"JAY\" 210 921 18 ffffffff",
                              }));
}

TEST(Layout, WordMayStartExactlyAtTheWindowsWidth) {
    // 5 + 4 x 205 = 825 does not pass a width of 825, so the fifth word stands there.
    runGame({gridOf({}), firstWords(6), 825}, {idle()});
    // The first row is at 54 + 825 + 15 = 894. A sixth word on it would start at 5 + 5 x 205 =
    // 1030, past the width, so FOX begins the next row at 920.
    EXPECT_EQ(wordTextsOf(0), (std::vector<std::string>{
                                  "text \"ANT\" 5 894 18 ffffffff",
                                  "text \"BEE\" 210 894 18 ffffffff",
                                  "text \"CAT\" 415 894 18 ffffffff",
                                  "text \"DOG\" 620 894 18 ffffffff",
                                  "text \"EEL\" 825 894 18 ffffffff",
                                  "text \"FOX\" 5 920 18 ffffffff",
                              }));
    EXPECT_EQ(platform::recordedWindow().width, 825);
    // Banner, square panel, first row of words and one further row.
    EXPECT_EQ(platform::recordedWindow().height, 54 + 825 + 41 + 26);
}

// The limit counts the dots: 15 letters stay whole, while 16 letters become 12 and three dots,
// again 15 characters. The 99-letter text shows that a much longer word is cut in the same way.
TEST(Layout, DisplayTextsKeepFifteenLetters) {
    // Four rounds of the alphabet give 104 letters, which are then cut to 99, the longest word
    // that the word list reader stores.
    const std::string letters99 = [] {
        std::string text;
        while (text.size() < 99) {
            text += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        }
        return text.substr(0, 99);
    }();
    runGame({gridOf({}), {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNOP", letters99}}, {idle()});
    std::vector<std::string> texts;
    for (const DrawCall& call : callsOf(0)) {
        // 854 is where the panel ends in a window of size 800, so this keeps the word list and
        // drops the banner and the letters of the squares.
        if (call.kind == DrawKind::Text && call.y >= 854) {
            texts.push_back(call.text);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"ABCDEFGHIJKLMNO", "ABCDEFGHIJKL...",
                                               "ABCDEFGHIJKL..."}));
}

// ---- Drawing ---------------------------------------------------------------------------------

TEST(Drawing, BannerComesFirstOnABlackBackground) {
    runGame({gridOf({}), {"CAT"}}, {idle()});
    const std::vector<DrawCall> calls = callsOf(0);
    // The checks below index the first three calls, so a shorter frame has to end the test here.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(platform::toString(calls[0]), "clear 000000ff");
    EXPECT_EQ(platform::toString(calls[1]), "rect 0 0 800 54 000000ff");
    EXPECT_EQ(calls[2].kind, DrawKind::Text);
    EXPECT_EQ(calls[2].text, BANNER_TEXT);
    EXPECT_EQ(calls[2].x, 5);
    EXPECT_EQ(calls[2].y, 5);
    EXPECT_EQ(calls[2].fontSize, 18);
    EXPECT_EQ(hex(calls[2].color), WHITE_LINE);
}

TEST(Drawing, OneSquareIsAFillThreeOutlinesAndItsLetter) {
    struct Case {
        std::uint32_t windowSize;
        std::vector<std::string> calls;  // of the square in row 2, column 3, holding Q
        int windowWidth;
        int windowHeight;
    };
    // At 800 a square is 800 / 20 = 40 pixels, so row 2, column 3 starts at x 3 x 40 = 120 and y
    // 54 + 2 x 40 = 134, with its letter 10 pixels in. At 750 the same sums with 37 give 111 and
    // 128, and the letter stands at 120, 137. The outlines share the corner and have sides 1, 2
    // and 3 pixels shorter than the fill.
    const Case cases[] = {
        {800,
         {"rect 120 134 40 40 0052acff", "lines 120 134 39 39 c8c8c8ff",
          "lines 120 134 38 38 c8c8c8ff", "lines 120 134 37 37 c8c8c8ff",
          "text \"Q\" 130 144 30 c8c8c8ff"},
         800, 854},
        // 750 / 20 squares gives 37 pixels, a letter offset of 9 and font size 27; the
        // squares cover 740 pixels of the 750-pixel panel.
        {750,
         {"rect 111 128 37 37 0052acff", "lines 111 128 36 36 c8c8c8ff",
          "lines 111 128 35 35 c8c8c8ff", "lines 111 128 34 34 c8c8c8ff",
          "text \"Q\" 120 137 27 c8c8c8ff"},
         750, 804},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("window size " + std::to_string(c.windowSize));
        Rows grid = gridOf({});
        // The other squares hold a dot, so the run with Q can only match this square.
        grid[2][3] = 'Q';
        runGame({grid, {}, c.windowSize}, {idle()});
        EXPECT_TRUE(containsRun(linesOf(0), c.calls));
        EXPECT_EQ(platform::recordedWindow().width, c.windowWidth);
        EXPECT_EQ(platform::recordedWindow().height, c.windowHeight);
    }
}

// The last square starts at x 19 x 37 = 703 and y 54 + 703 = 757. Its right edge is at 740, which
// leaves 10 pixels of the panel without squares.
TEST(Drawing, LastSquareOf750PixelsEndsAt740) {
    runGame({gridOf({}), {}, 750}, {idle()});
    EXPECT_TRUE(containsRun(linesOf(0), {"rect 703 757 37 37 0052acff"}));
}

TEST(Drawing, FrameOrderIsBannerSquaresWordsLineWin) {
    // Find the only word, then start a second line: the frame then holds every layer.
    const Script script =
        drag(centre(0, 0), centre(0, 2)) + Script{held({300, 500}), held({400, 600})};
    // The drag takes frames 0 to 2. The second line is pressed in frame 3 and has moved to 400,
    // 600 in frame 4, the one examined.
    runGame({gridOf({"CAT"}), {"CAT"}}, script);
    const std::vector<std::string> lines = linesOf(4);
    const int wordWidth = MeasureText("CAT", 18);
    const int winWidth = MeasureText(WIN_TEXT, 30);
    // The sum follows the drawing order: clear, banner fill and banner text; five calls for each
    // of the 400 squares; the word; its four strike-through lines; the selection line; and the win
    // box of one fill, five outlines and a text. That makes 2016 calls, so the indexes used below
    // end at 2015.
    ASSERT_EQ(lines.size(), 3u + 400 * 5 + 1 + 4 + 1 + 7);
    EXPECT_EQ(lines[0], "clear 000000ff");
    EXPECT_EQ(lines[1], "rect 0 0 800 54 000000ff");
    EXPECT_EQ(lines[3], "rect 0 54 40 40 00e430ff");
    // The squares take indexes 3 to 2002, so this is the letter of the last one: x 19 x 40 + 10 =
    // 770 and y 54 + 760 + 10 = 824.
    EXPECT_EQ(lines[2002], "text \".\" 770 824 30 c8c8c8ff");
    EXPECT_EQ(lines[2003], "text \"CAT\" 5 869 18 ffffffff");
    // The strike-through: four lines from 3 pixels before the text to 3 past its end.
    for (int j = 0; j < 4; ++j) {
        // The word stands at x 5, so the line starts at 2. Its four rows begin 5 pixels below the
        // word's y of 869.
        EXPECT_EQ(lines[2004 + j], "line 2 " + num(874 + j) + " " + num(5 + wordWidth + 3) + " " +
                                       num(874 + j) + " 00e430ff");
    }
    EXPECT_EQ(lines[2008], "line 300 500 400 600 ffffffff");
    EXPECT_EQ(lines[2009], "rect 185 380 " + num(winWidth + 40) + " 70 00e430ff");
    EXPECT_EQ(lines[2015], "text \"Congratulations! You won!\" 205 400 30 ffffffff");
}

TEST(Drawing, WinBoxIsSizedByTheMeasuredText) {
    struct Case {
        std::uint32_t windowSize;
        int boxX;  // the text stands 20 pixels further in
        int boxY;
    };
    // 801 puts the text at x 205.5, drawn at 205.
    for (const Case& c : {Case{800, 185, 380}, Case{801, 185, 380}, Case{750, 160, 355}}) {
        SCOPED_TRACE("window size " + std::to_string(c.windowSize));
        runGame({gridOf({}), {}, c.windowSize}, {idle()});
        const int w = MeasureText(WIN_TEXT, 30);
        std::vector<std::string> box = {"rect " + num(c.boxX) + " " + num(c.boxY) + " " +
                                        num(w + 40) + " 70 00e430ff"};
        // Each outline lies one pixel further in on all sides, so its width and height shrink by
        // two a step: the heights run 70, 68, 66, 64, 62.
        for (int i = 0; i < 5; ++i) {
            box.push_back("lines " + num(c.boxX + i) + " " + num(c.boxY + i) + " " +
                          num(w + 40 - 2 * i) + " " + num(70 - 2 * i) + " ffffffff");
        }
        box.push_back("text \"Congratulations! You won!\" " + num(c.boxX + 20) + " " +
                      num(c.boxY + 20) + " 30 ffffffff");
        EXPECT_TRUE(containsRun(linesOf(0), box));
    }
}

TEST(Drawing, EmptyListIsWonFromTheFirstFrame) {
    runGame({gridOf({}), {}}, {idle(), idle()});
    EXPECT_TRUE(showsWin(0));
    EXPECT_TRUE(showsWin(1));
    // The same grid with a word that it does not hold is the counter-check: the box must come from
    // the finished list, not from the empty grid.
    runGame({gridOf({}), {"CAT"}}, {idle(), idle()});
    EXPECT_FALSE(showsWin(0));
    EXPECT_FALSE(showsWin(1));
}

TEST(Drawing, SelectionLineFollowsThePointerTruncatedTowardZero) {
    // -3.7 has to become -3, where rounding down would give -4, and 500.99 has to become 500,
    // where rounding to nearest would give 501. CAT is not in the grid, so the release finds
    // nothing.
    const Script script = {idle(), held({100.9f, 300.7f}), held({-3.7f, 500.99f}),
                           up({600.5f, 600.5f}), idle()};
    runGame({gridOf({}), {"CAT"}}, script);
    auto whiteLines = [](int frame) {
        std::vector<std::string> found;
        for (const DrawCall& call : callsOf(frame)) {
            // The colour matters because strike-through lines are of the same kind but green.
            if (call.kind == DrawKind::Line && hex(call.color) == WHITE_LINE) {
                found.push_back(platform::toString(call));
            }
        }
        return found;
    };
    EXPECT_TRUE(whiteLines(0).empty());
    // In the frame of the press both ends are the same point, and the line is drawn all the same.
    EXPECT_EQ(whiteLines(1), std::vector<std::string>{"line 100 300 100 300 ffffffff"});
    EXPECT_EQ(whiteLines(2), std::vector<std::string>{"line 100 300 -3 500 ffffffff"});
    // The release frame itself no longer shows the line.
    EXPECT_TRUE(whiteLines(3).empty());
    EXPECT_TRUE(whiteLines(4).empty());
}

// ---- Pixels ----------------------------------------------------------------------------------

TEST(Pixels, SquareShowsItsFillOutlinesAndLetterInside) {
    struct Case {
        const char* name;
        Script script;
        std::string fill;
        std::string letter;
    };
    // A press and a release on one square select that square, which is enough to find the
    // one-letter word W. That also wins the game, but the win box starts at x 185, y 380, well
    // away from the square examined.
    const Case cases[] = {
        {"not found", {idle()}, BLUE_FILL, GRAY},
        {"found", {held(centre(1, 1)), up(centre(1, 1))}, GREEN_FILL, BLACK_FILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows grid = gridOf({});
        grid[1][1] = 'W';
        runGame({grid, {"W"}}, c.script);
        // Row 1, column 1 at 40 pixels a square: x 40, and y 54 + 40 = 94.
        const int x0 = 40;  // the square's top-left corner in the window
        const int y0 = 94;
        auto at = [](int x, int y) { return hex(platform::pixelAt(x, y)); };
        // Outlines of sides 39, 38 and 37 share the corner: one column and row on the top
        // left, three on the bottom right, and the square's last column and row stay filled.
        for (int k = 2; k < 8; ++k) {
            EXPECT_EQ(at(x0, y0 + k), GRAY);
            EXPECT_EQ(at(x0 + k, y0), GRAY);
            EXPECT_EQ(at(x0 + 1, y0 + k), c.fill);
            // An outline of side s ends s - 1 pixels from the corner, so sides 37, 38 and 39 end
            // at 36, 37 and 38.
            for (int j = 36; j <= 38; ++j) {
                EXPECT_EQ(at(x0 + j, y0 + k), GRAY);
                EXPECT_EQ(at(x0 + k, y0 + j), GRAY);
            }
            EXPECT_EQ(at(x0 + 35, y0 + k), c.fill);
            EXPECT_EQ(at(x0 + k, y0 + 35), c.fill);
        }
        // The fill is 40 pixels wide and the largest outline ends at 38, so offset 39 shows the
        // fill over the whole side, corners included.
        for (int k = 0; k < 40; ++k) {
            EXPECT_EQ(at(x0 + 39, y0 + k), c.fill);
            EXPECT_EQ(at(x0 + k, y0 + 39), c.fill);
        }
        // The letter: every pixel inside the outlines that is not the fill lies right of and
        // below the letter's position (10 pixels in), and some have the letter's colour.
        int letterPixels = 0;
        int strayPixels = 0;
        // Offsets 1 to 35 are the area inside all three outlines.
        for (int y = y0 + 1; y <= y0 + 35; ++y) {
            for (int x = x0 + 1; x <= x0 + 35; ++x) {
                const std::string colour = at(x, y);
                letterPixels += colour == c.letter ? 1 : 0;
                // The whole && expression is the condition of ?:, so a pixel counts as stray only
                // if it differs from the fill and also lies left of or above the letter's
                // position.
                strayPixels += colour != c.fill && (x < x0 + 10 || y < y0 + 10) ? 1 : 0;
            }
        }
        // A loose lower bound: it proves that a letter was drawn in the right colour without
        // fixing the shape of the font.
        EXPECT_GT(letterPixels, 20);
        EXPECT_EQ(strayPixels, 0);
    }
}

}  // namespace
