// A whole game on the recording device, for valgrind: every word found by a dragged line, the
// cheat mode switched on and off, and the win.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game.h"
#include "graphicalGame+Cheats.h"
#include "platformTest.h"

namespace {

constexpr const char* WORDS[] = {"CAT", "DOG", "BIRD", "HORSE"};
constexpr std::uint32_t WORD_COUNT = 4;
constexpr int SQUARE = 40;
constexpr int GRID_TOP = 54;

// The centres of the first and last squares of `word`, where it reads left to right or top to
// bottom in the grid; false when it does not.
bool locate(const LetterGrid& grid, const std::string& word, Vector2* first, Vector2* last) {
    const int n = static_cast<int>(GRID_SIZE);
    const int length = static_cast<int>(word.size());
    for (int isVertical = 0; isVertical < 2; ++isVertical) {
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                bool isMatch = (isVertical ? row : column) + length <= n;
                for (int k = 0; isMatch && k < length; ++k) {
                    isMatch = grid[isVertical ? row + k : row][isVertical ? column : column + k] ==
                              word[static_cast<std::size_t>(k)];
                }
                if (isMatch) {
                    const int lastRow = isVertical ? row + length - 1 : row;
                    const int lastColumn = isVertical ? column : column + length - 1;
                    *first = {column * SQUARE + SQUARE / 2.0f, GRID_TOP + row * SQUARE + SQUARE / 2.0f};
                    *last = {lastColumn * SQUARE + SQUARE / 2.0f,
                             GRID_TOP + lastRow * SQUARE + SQUARE / 2.0f};
                    return true;
                }
            }
        }
    }
    return false;
}

void addDrag(std::vector<platform::ScriptedFrame>& script, Vector2 from, Vector2 to) {
    script.push_back({from, false, {}, false});
    script.push_back({from, true, {}, false});
    script.push_back({to, true, {}, false});
    script.push_back({to, false, {}, false});
}

TEST(ValgrindGame, FindsEveryWordWithTheCheatModeOnAndOffAndWins) {
    static LetterGrid grid;
    static WordList words;
    for (std::uint32_t i = 0; i < WORD_COUNT; ++i) {
        std::snprintf(words[i], MAX_WORD_LENGTH, "%s", WORDS[i]);
    }
    ASSERT_EQ(createGlyphgrid(grid, GRID_SIZE, words, WORD_COUNT), WORD_COUNT);
    std::vector<platform::ScriptedFrame> script;
    for (std::uint32_t i = 0; i < WORD_COUNT; ++i) {
        Vector2 first{};
        Vector2 last{};
        ASSERT_TRUE(locate(grid, WORDS[i], &first, &last)) << WORDS[i];
        addDrag(script, first, last);
        if (i == 0) {
            script.push_back({{0, 0}, false, {'z', 'e', 'q', 'a'}, false});
            script.push_back({{0, 0}, false, {}, false});
            script.push_back({{0, 0}, false, {'z', 'e', 'q', 'a'}, false});
        }
    }
    script.push_back({{0, 0}, false, {}, false});

    platform::useRecordingDevice(script);
    ASSERT_EQ(startGame(grid, GRID_SIZE, words, WORD_COUNT, WINDOW_SIZE), 1);

    bool isCheatDrawn = false;
    bool isWinDrawn = false;
    for (const platform::DrawCall& call : platform::recordedDrawCalls()) {
        isCheatDrawn = isCheatDrawn || (call.kind == platform::DrawKind::Rectangle &&
                                        call.color.r == 0 && call.color.g == 30 && call.color.b == 80);
        isWinDrawn = isWinDrawn ||
                     (call.kind == platform::DrawKind::Text && call.text == "Congratulations! You won!");
    }
    EXPECT_TRUE(isCheatDrawn);
    EXPECT_TRUE(isWinDrawn);
    EXPECT_EQ(platform::recordedFrameCount(), static_cast<int>(script.size()));
    EXPECT_TRUE(platform::recordedWindow().wasClosed);
}

}  // namespace
