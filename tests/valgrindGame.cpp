// A whole game on the recording device, for valgrind: every word found by a dragged line, the
// cheat mode switched on and off, and the win.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game.h"
#include "graphicalGame+Cheats.h"
#include "gridHelpers.h"
#include "testing/testInterface.h"

namespace {

// Plays a whole game from a script of frames on the recording device. The test builds a grid of
// four words, looks up where each one landed and scripts a drag from its first square to its last,
// then lets startGame run through the script. The recorded draw calls, frame count and window
// state are checked afterwards.
constexpr const char* WORDS[] = {"CAT", "DOG", "BIRD", "HORSE"};
constexpr std::uint32_t WORD_COUNT = 4;
constexpr int SQUARE = 40;
constexpr int GRID_TOP = 54;

// The centre of the square in `row` and `column`, in window pixels.
Vector2 squareCentre(int row, int column) {
    // Row 2, column 3 gives x = 3 * 40 + 20 = 140 and y = 54 + 2 * 40 + 20 = 154.
    return {column * SQUARE + SQUARE / 2.0f, GRID_TOP + row * SQUARE + SQUARE / 2.0f};
}

// The button is up in the first and last frames, so press and release each show as a change
// between two frames, even when drags follow one another.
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
        Placement place;
        ASSERT_TRUE(locate(grid, static_cast<int>(GRID_SIZE), WORDS[i], &place)) << WORDS[i];
        // A vertical word of length 4 starting in row 5 ends in row 8, as the first square counts;
        // its column stays the same.
        const int lastRow = place.isVertical ? place.row + place.length - 1 : place.row;
        const int lastColumn = place.isVertical ? place.column : place.column + place.length - 1;
        addDrag(script, squareCentre(place.row, place.column), squareCentre(lastRow, lastColumn));
        if (i == 0) {
            // The same keys come twice, with a frame without keys between them. The pointer waits
            // at (0, 0), above the grid's top edge.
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
        // One matching call anywhere in the recording is enough; this rectangle colour stands for
        // the cheat mode.
        isCheatDrawn = isCheatDrawn || (call.kind == platform::DrawKind::Rectangle &&
                                        call.color.r == 0 && call.color.g == 30 && call.color.b == 80);
        isWinDrawn = isWinDrawn ||
                     (call.kind == platform::DrawKind::Text && call.text == "Congratulations! You won!");
    }
    EXPECT_TRUE(isCheatDrawn);
    EXPECT_TRUE(isWinDrawn);
    // Equal counts mean the game neither stopped before the script's end nor ran past it.
    EXPECT_EQ(platform::recordedFrameCount(), static_cast<int>(script.size()));
    EXPECT_TRUE(platform::recordedWindow().wasClosed);
}

}  // namespace
