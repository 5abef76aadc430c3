// Tests the cheat mode of the game screen by running startGame on the recording device.
//
// The cheat state is process-wide; each game starts with the mode off and nothing of the code
// typed. Every script here still starts by typing four neutral characters, checks that the
// mode is off at its start, and leaves the mode off.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphicalGameTest.h"
#include "grid/occurrences.h"

namespace {

using namespace screenTest;

const Rows ALL_BLUE = gridOf({});

// CHEAT_GRID's located squares: every occurrence along a row or down a column.
const Rows CHEAT_GRID_LOCATED = {
    "............c.......",  // 0
    "............c.......",
    ".ccc........c.......",
    "....................",
    "....................",
    ".................ccc",  // 5
    "....................",
    ".......c............",
    "....................",
    ".....ccc............",
    "....................",  // 10
    "....................",
    "....................",
    "....................",
    "...c................",
    "....................",  // 15
    "....................",
    "c...................",
    "c...................",
    "c...................",
};

ScriptedFrame flush() { return typing(U"----"); }

TEST(CheatMode, CodeToggles) {
    struct Case {
        const char* name;
        std::vector<std::u32string> typed;  // one entry per frame
        bool isOn;
    };
    const Case cases[] = {
        {"the code", {U"zeqa"}, true},
        {"after other characters", {U"xyzzeqa"}, true},
        {"across frames", {U"ze", U"", U"qa"}, true},
        {"in capitals", {U"ZEQA"}, false},
        {"with one capital", {U"zeqA"}, false},
        {"with a character between its letters", {U"zexqa"}, false},
        {"with a character between, then again", {U"zexqa", U"zeqa"}, true},
        {"twice in one frame", {U"zeqazeqa"}, false},
        {"three times in one frame", {U"zeqazeqazeqa"}, true},
        {"ending in U+0161, whose low byte is a", {U"zeq\u0161"}, true},
        {"with U+0141, whose low byte is A, between", {U"ze\u0141qa"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script = {flush()};
        for (const std::u32string& text : c.typed) {
            script.push_back(typing(text));
        }
        script.push_back(idle());
        if (c.isOn) {
            script.push_back(typing(U"zeqa"));
        }
        runGame({CHEAT_GRID, CHEAT_WORDS}, script);
        ASSERT_EQ(fillsOf(0), ALL_BLUE) << "the mode was on before the test";
        const int afterTyping = static_cast<int>(c.typed.size());
        EXPECT_EQ(fillsOf(afterTyping), c.isOn ? CHEAT_GRID_LOCATED : ALL_BLUE);
        EXPECT_EQ(fillsOf(afterTyping + 1), c.isOn ? CHEAT_GRID_LOCATED : ALL_BLUE);
        EXPECT_EQ(fillsOf(lastFrame()), ALL_BLUE);
        EXPECT_FALSE(showsWin(lastFrame()));
    }
}

TEST(CheatMode, LocatesAgainAtEachSwitchOn) {
    runGame({CHEAT_GRID, CHEAT_WORDS}, {flush(), typing(U"zeqa"), typing(U"zeqa")});
    ASSERT_EQ(fillsOf(0), ALL_BLUE);
    EXPECT_EQ(fillsOf(1), CHEAT_GRID_LOCATED);
    // A new game with another grid: the marks of the first are gone.
    runGame({gridOf({"", "DOG"}), {"DOG"}}, {flush(), typing(U"zeqa"), typing(U"zeqa")});
    ASSERT_EQ(fillsOf(0), ALL_BLUE);
    EXPECT_EQ(squaresMarked(1, 'c'), (Squares{{1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(fillsOf(2), ALL_BLUE);
}

TEST(CheatMode, FoundSquaresKeepTheirColoursAndNothingIsWon) {
    Script script = {flush(), typing(U"zeqa")};
    script = script + drag(centre(2, 1), centre(2, 3)) + drag(centre(7, 7), centre(7, 7)) +
             Script{typing(U"zeqa")};
    runGame({CHEAT_GRID, CHEAT_WORDS}, script);
    ASSERT_EQ(fillsOf(0), ALL_BLUE);
    Rows located = CHEAT_GRID_LOCATED;
    located[2] = ".ggg........c.......";
    located[7] = ".......g............";
    EXPECT_EQ(fillsOf(7), located);
    // Found squares keep their letters' colour too: black on green, gray on the mark.
    EXPECT_TRUE(containsRun(linesOf(7), {"text \"C\" 50 144 30 000000ff"}));
    EXPECT_TRUE(containsRun(linesOf(7), {"text \"C\" 490 64 30 c8c8c8ff"}));
    // CAT and Q are found, DOG and EMU only located: the game is not won.
    EXPECT_EQ(struckOf(7), (std::vector<bool>{true, false, false, true}));
    for (int frame = 0; frame <= lastFrame(); ++frame) {
        EXPECT_FALSE(showsWin(frame)) << "frame " << frame;
    }
    Rows off = ALL_BLUE;
    off[2] = ".ggg................";
    off[7] = ".......g............";
    EXPECT_EQ(fillsOf(8), off);
}

TEST(CheatMode, LocatesUpToTheLastRowAndColumnOfTheLargestGrid) {
    // 100 words in a grid of side 100, the code typed in the first frame.
    const std::uint32_t side = 100;
    Rows grid(side, std::string(side, '.'));
    place(grid, 99, 97, "RIM");
    place(grid, 97, 99, "HEM", /*isDown=*/true);
    std::vector<std::string> words = {"RIM", "HEM"};
    for (int i = 0; words.size() < 100; ++i) {
        words.push_back(std::string("W").append(std::to_string(i)));
    }
    runGame({grid, words}, {typing(U"----zeqa"), typing(U"zeqa")});
    EXPECT_EQ(squaresMarked(0, 'c', side),
              (Squares{{97, 99}, {98, 99}, {99, 97}, {99, 98}, {99, 99}}));
    EXPECT_TRUE(squaresMarked(1, 'c', side).empty());
}

TEST(CheatMode, NewPuzzleStartsWithTheModeOffAndNothingTyped) {
    ScriptedFrame controlN;
    controlN.keysDown = {KEY_LEFT_CONTROL, KEY_N};
    // On in the first game, with "ze" typed towards another switch; then Ctrl+N.
    ASSERT_EQ(runGame({CHEAT_GRID, CHEAT_WORDS},
                      {flush(), typing(U"zeqaze"), controlN, typing(U"qa"), idle()}),
              GAME_NEW_PUZZLE);
    EXPECT_EQ(fillsOf(1), CHEAT_GRID_LOCATED);
    EXPECT_EQ(continueGame({CHEAT_GRID, CHEAT_WORDS}), GAME_CLOSED);
    // "qa" does not complete the code begun in the earlier game, which ends with N's press in
    // frame 3 (Control's came first, in frame 2).
    for (int frame = 3; frame <= lastFrame(); ++frame) {
        EXPECT_EQ(fillsOf(frame), ALL_BLUE) << "frame " << frame;
    }
}

// At each level the mode shades the runs along the level's directions, as the one locator
// gives them: level 2 adds CHEAT_GRID's CAT down to the right, level 3 also its TAC, CAT read
// right to left.
TEST(CheatMode, ShadesTheOccurrencesAlongTheLevelsDirections) {
    static LetterGrid grid;
    static WordList words;
    for (std::size_t r = 0; r < CHEAT_GRID.size(); ++r) {
        std::memcpy(grid[r], CHEAT_GRID[r].data(), CHEAT_GRID[r].size());
    }
    for (std::size_t i = 0; i < CHEAT_WORDS.size(); ++i) {
        std::snprintf(words[i], MAX_WORD_LENGTH, "%s", CHEAT_WORDS[i].c_str());
    }
    Rows atLevel2 = CHEAT_GRID_LOCATED;
    atLevel2[15][10] = atLevel2[16][11] = atLevel2[17][12] = 'c';
    Rows atLevel3 = atLevel2;
    atLevel3[11].replace(0, 3, "ccc");
    const Rows expected[] = {CHEAT_GRID_LOCATED, atLevel2, atLevel3};
    const auto count = static_cast<std::uint32_t>(CHEAT_WORDS.size());
    for (std::uint32_t level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Rows located = ALL_BLUE;
        for (const Occurrence& occurrence :
             locateOccurrences(grid, GRID_SIZE, words, count, level, LINES_IN_DIRECTIONS)) {
            for (const std::uint32_t square : occurrence.squares) {
                located[square / GRID_SIZE][square % GRID_SIZE] = 'c';
            }
        }
        EXPECT_EQ(located, expected[level - 1]);
        runGame({CHEAT_GRID, CHEAT_WORDS, WINDOW_SIZE, level},
                {flush(), typing(U"zeqa"), typing(U"zeqa")});
        EXPECT_EQ(fillsOf(1), located);
        EXPECT_EQ(fillsOf(2), ALL_BLUE);
    }
}

}  // namespace
