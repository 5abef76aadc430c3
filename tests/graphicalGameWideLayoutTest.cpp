// Tests of the layout for wide screens, on the recording device standing for a monitor: which
// screens put the list beside the grid, where its words stand, and that lines, the F1 box and
// the win box work there as below the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicalGameTest.h"

namespace {

using namespace screenTest;

// `count` different words of two letters; the first three are CAT, DOG and EEL.
std::vector<std::string> wordsOf(int count) {
    std::vector<std::string> words = {"CAT", "DOG", "EEL"};
    for (int i = 3; i < count; ++i) {
        words.push_back(std::string{static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)});
    }
    words.resize(static_cast<std::size_t>(count));
    return words;
}

// Starts a game of `wordCount` words on a monitor of width x height (0: not known) and plays
// `script`.
void runOnMonitor(int width, int height, int wordCount, Script script, double scale = 1.0) {
    Rows grid = gridOf({"", "", "", "..CAT", "..DOG"});
    place(grid, 8, 10, "EEL", /*isDown=*/true);
    platform::useRecordingDevice(std::move(script));
    platform::setRecordingScale(scale);
    platform::setRecordingMonitor(width, height);
    Game game{grid, wordsOf(wordCount)};
    game.helpText = "Keys: the arrows";
    continueGame(game);
}

// The window's logical size on each screen: the page of grid above list wherever it shows at
// 0.75 or more (the monitor's height less 40 rows for frame and panels) or the screen is not
// wider than tall; else the grid with the list beside it in columns of at most 30 words, 854
// high, 800 + 5 + 205 a column wide.
TEST(WideLayout, TheListGoesBesideTheGridWhereThePageWouldBeShownSmall) {
    struct Case {
        const char* name;
        int monitorWidth;
        int monitorHeight;
        int words;
        int width;
        int height;
    };
    const Case cases[] = {
        {"monitor not known", 0, 0, 100, 800, 1519},
        {"10 words on 1366 x 768: 0.77", 1366, 768, 10, 800, 947},
        {"30 words on 1366 x 768: 0.67", 1366, 768, 30, 1010, 854},
        {"100 words on 1366 x 768", 1366, 768, 100, 1625, 854},
        {"31 words: two columns", 1366, 768, 31, 1215, 854},
        {"100 words on 1920 x 1080: 0.68", 1920, 1080, 100, 1625, 854},
        {"100 words on 2560 x 1440: 0.92", 2560, 1440, 100, 800, 1519},
        {"a screen taller than wide", 768, 1366, 100, 800, 1519},
        {"a square screen", 1000, 1000, 100, 800, 1519},
        {"no words", 1366, 768, 0, 800, 854},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runOnMonitor(c.monitorWidth, c.monitorHeight, c.words, Script{idle()});
        EXPECT_EQ(platform::recordedWindow().width, c.width);
        EXPECT_EQ(platform::recordedWindow().height, c.height);
    }
}

// Beside the grid the words go down each column in turn, the columns sharing them evenly, and
// the banner spans the window.
TEST(WideLayout, WordsStandInColumnsBesideTheGrid) {
    runOnMonitor(1366, 768, 100, Script{idle()});
    std::vector<std::pair<int, int>> corners;
    for (const DrawCall& call : callsOf(0)) {
        if (call.kind == DrawKind::Text && call.fontSize == 18 && call.y >= 54) {
            corners.emplace_back(call.x, call.y);
        }
    }
    ASSERT_EQ(corners.size(), 100u);
    EXPECT_EQ(corners[0], std::make_pair(805, 69));
    EXPECT_EQ(corners[1], std::make_pair(805, 95));
    EXPECT_EQ(corners[24], std::make_pair(805, 69 + 24 * 26));
    EXPECT_EQ(corners[25], std::make_pair(1010, 69));
    EXPECT_EQ(corners[99], std::make_pair(1420, 69 + 24 * 26));
    EXPECT_TRUE(containsRun(linesOf(0), {"rect 0 0 1625 54 000000ff",
                                         "text \"Please search the grid for the words listed on "
                                         "its right \\nand draw a line exactly on the desired "
                                         "characters ...\" 5 5 18 ffffffff"}));
}

// In a scaled wide window a line dragged over the squares where they are seen finds its word,
// the F1 box lies over the grid alone, and the win box too.
TEST(WideLayout, LinesFindWordsAndTheBoxesLieOverTheGrid) {
    constexpr double SCALE = 0.5;
    const auto at = [&](int row, int col) {
        const Vector2 logical = centre(row, col);
        return Vector2{static_cast<float>(logical.x * SCALE), static_cast<float>(logical.y * SCALE)};
    };
    ScriptedFrame f1;
    f1.keysTapped = {KEY_F1};
    // 1366 x 400: the 895-row page of grid above list would show at 0.40, the 1010 x 854
    // window at 0.42.
    runOnMonitor(1366, 400, 3,
                 drag(at(3, 2), at(3, 4)) + drag(at(4, 2), at(4, 4)) + Script{f1, idle(), f1} +
                     drag(at(10, 10), at(8, 10)) + Script{idle()},
                 SCALE);
    ASSERT_EQ(platform::recordedWindow().width, 1010);
    EXPECT_EQ(struckOf(2), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(squaresMarked(2, 'g'), (Squares{{3, 2}, {3, 3}, {3, 4}}));
    // The F1 box, 20 pixels inside the grid's sides, leaves the list beside it in view.
    EXPECT_TRUE(containsRun(linesOf(7), {"rect 20 74 760 47 000000ff"}));
    EXPECT_FALSE(showsWin(8));
    const int last = lastFrame();
    ASSERT_TRUE(showsWin(last));
    EXPECT_EQ(struckOf(last), (std::vector<bool>{true, true, true}));
    for (const DrawCall& call : callsOf(last)) {
        if (call.kind == DrawKind::Text && call.text == WIN_TEXT) {
            EXPECT_EQ(std::make_pair(call.x, call.y), std::make_pair(205, 400));
        }
        if (call.kind == DrawKind::Rectangle && hex(call.color) == GREEN_FILL && call.width > 40) {
            EXPECT_GE(call.x, 0);
            EXPECT_LE(call.x + call.width, 800) << "the win box reaches beyond the grid";
        }
    }
}

}  // namespace
