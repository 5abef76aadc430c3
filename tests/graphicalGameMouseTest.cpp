// Tests finding words with mouse lines by running startGame on the recording device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicalGameTest.h"

namespace {

using namespace screenTest;

// CAT in row 3 with DOG below it, EEL down column 10.
Rows animalGrid() {
    Rows grid = gridOf({"", "", "", "..CAT", "..DOG"});
    place(grid, 8, 10, "EEL", /*isDown=*/true);
    return grid;
}

const std::vector<std::string> ANIMALS = {"CAT", "DOG", "CATDOG", "EEL"};

TEST(FindingWords, LinesOverTheGrid) {
    struct Case {
        const char* name;
        Vector2 from;
        Vector2 to;
        Squares found;               // green after the release
        std::vector<bool> struck;  // per listed word
    };
    const Case cases[] = {
        {"row word left to right", centre(3, 2), centre(3, 4),
         {{3, 2}, {3, 3}, {3, 4}}, {true, false, false, false}},
        {"row word right to left", centre(3, 4), centre(3, 2),
         {{3, 2}, {3, 3}, {3, 4}}, {true, false, false, false}},
        {"column word top to bottom", centre(8, 10), centre(10, 10),
         {{8, 10}, {9, 10}, {10, 10}}, {false, false, false, true}},
        {"column word bottom to top", centre(10, 10), centre(8, 10),
         {{8, 10}, {9, 10}, {10, 10}}, {false, false, false, true}},
        {"one square too far", centre(3, 2), centre(3, 5), {}, {false, false, false, false}},
        {"one square short", centre(3, 2), centre(3, 3), {}, {false, false, false, false}},
        // The border lies one radius from the centres of both rows, and touching counts:
        // the letters of both rows are read, in index order.
        {"along the border between two rows", {100, 214}, {180, 214},
         {{3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 3}, {4, 4}}, {false, false, true, false}},
        {"over no square", {100, 20}, {700, 30}, {}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runGame({animalGrid(), ANIMALS}, drag(c.from, c.to));
        EXPECT_TRUE(squaresMarked(1, 'g').empty());
        EXPECT_EQ(squaresMarked(2, 'g'), c.found);
        EXPECT_EQ(struckOf(2), c.struck);
    }
}

TEST(FindingWords, ReleaseEvaluatesTheLineOfTheFrameBefore) {
    struct Case {
        const char* name;
        Vector2 lastHeld;
        Vector2 release;
        bool isFound;
    };
    const Case cases[] = {
        {"pointer moves on before the release", centre(3, 4), centre(3, 6), true},
        {"pointer moves back before the release", centre(3, 6), centre(3, 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runGame({animalGrid(), ANIMALS}, {held(centre(3, 2)), held(c.lastHeld), up(c.release)});
        EXPECT_EQ(struckOf(2)[0], c.isFound);
        EXPECT_EQ(squaresMarked(2, 'g').size(), c.isFound ? 3u : 0u);
    }
}

TEST(FindingWords, ClickSelectsTheSquareWhoseCircleItHits) {
    struct Case {
        const char* name;
        std::uint32_t windowSize;
        Vector2 click;
        bool isFound;  // the Q in row 5, column 5
    };
    const Case cases[] = {
        {"centre", 800, centre(5, 5), true},
        {"inside the circle", 800, {200 + 6, 254 + 20}, true},
        {"corner outside the circle", 800, {200 + 3, 254 + 3}, false},
        // Squares of 41 pixels (corner 205, 259) get the radius 20, the integer half, so
        // the circle spans 0 to 40 of the square's 41 pixels.
        {"41-pixel square, near its left edge", 820, {205.5f, 279.5f}, true},
        {"41-pixel square, near its right edge", 820, {245.5f, 279.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows grid = gridOf({});
        grid[5][5] = 'Q';
        runGame({grid, {"Q"}, c.windowSize}, {held(c.click), up(c.click)});
        EXPECT_EQ(squaresMarked(1, 'g', GRID_SIZE, c.windowSize),
                  (c.isFound ? Squares{{5, 5}} : Squares{}));
        EXPECT_EQ(struckOf(1), std::vector<bool>{c.isFound});
    }
}

TEST(FindingWords, AccidentalSecondOccurrenceCountsToo) {
    Rows grid = animalGrid();
    place(grid, 12, 7, "CAT");
    runGame({grid, ANIMALS}, drag(centre(12, 7), centre(12, 9)));
    EXPECT_EQ(squaresMarked(2, 'g'), (Squares{{12, 7}, {12, 8}, {12, 9}}));
    EXPECT_EQ(struckOf(2), (std::vector<bool>{true, false, false, false}));
}

TEST(FindingWords, LongWordMatchesItsFullTextAndStrikesItsDisplayText) {
    const std::string word = "ABCDEFGHIJKLMNOPQ";  // shown as ABCDEFGHIJKL...
    Rows grid = gridOf({});
    place(grid, 6, 1, word);
    runGame({grid, {word, "CAT"}}, drag(centre(6, 1), centre(6, 17)));
    EXPECT_EQ(squaresMarked(2, 'g').size(), word.size());
    EXPECT_EQ(struckOf(2), (std::vector<bool>{true, false}));
    const int width = MeasureText("ABCDEFGHIJKL...", 18);
    EXPECT_TRUE(containsRun(linesOf(2), {"text \"ABCDEFGHIJKL...\" 5 869 18 ffffffff",
                                         "line 2 874 " + std::to_string(5 + width + 3) +
                                             " 874 00e430ff"}));
}

TEST(FindingWords, LastWordShowsTheWinInTheSameFrame) {
    const Script script = drag(centre(3, 2), centre(3, 4)) + drag(centre(4, 2), centre(4, 4)) +
                          Script{idle(), held({5, 5})};
    runGame({animalGrid(), {"CAT", "DOG"}}, script);
    EXPECT_FALSE(showsWin(2));  // CAT found
    EXPECT_FALSE(showsWin(4));
    EXPECT_TRUE(showsWin(5));  // DOG found by this release
    EXPECT_TRUE(showsWin(6));
    EXPECT_TRUE(showsWin(7));  // and it stays while new lines are drawn
}

TEST(FindingWords, FoundWordStaysFoundWhenMatchedAgain) {
    const Script script = drag(centre(3, 2), centre(3, 4)) + drag(centre(3, 4), centre(3, 2));
    runGame({animalGrid(), ANIMALS}, script);
    EXPECT_EQ(squaresMarked(5, 'g'), (Squares{{3, 2}, {3, 3}, {3, 4}}));
    EXPECT_EQ(struckOf(5), (std::vector<bool>{true, false, false, false}));
}

TEST(FindingWords, TwiceListedWordTakesTwoLinesAndCanBeWon) {
    Rows grid = gridOf({});
    place(grid, 3, 0, "CAT");
    place(grid, 12, 0, "CAT");
    place(grid, 16, 0, "CAT");
    const Script script = drag(centre(3, 0), centre(3, 2)) + drag(centre(12, 0), centre(12, 2)) +
                          drag(centre(16, 0), centre(16, 2));
    runGame({grid, {"CAT", "CAT"}}, script);
    EXPECT_EQ(struckOf(2), (std::vector<bool>{true, false}));
    EXPECT_FALSE(showsWin(2));
    EXPECT_EQ(struckOf(5), (std::vector<bool>{true, true}));
    EXPECT_TRUE(showsWin(5));
    // With both copies found the text still counts as a listed word.
    EXPECT_EQ(squaresMarked(8, 'g'),
              (Squares{{3, 0}, {3, 1}, {3, 2}, {12, 0}, {12, 1}, {12, 2}, {16, 0}, {16, 1},
                       {16, 2}}));
}

// A place counts once: the squares of the first CAT dragged again, from either end, leave the
// second copy unfound and the game unwon until the second CAT is dragged; at level 3 the
// palindrome ABA listed twice and placed once is found once, from either end.
TEST(FindingWords, ThePlaceOfAFoundWordFindsNothingMore) {
    Rows grid = gridOf({});
    place(grid, 3, 0, "CAT");
    place(grid, 12, 0, "CAT");
    const Script script = drag(centre(3, 0), centre(3, 2)) + drag(centre(3, 0), centre(3, 2)) +
                          drag(centre(3, 2), centre(3, 0)) + drag(centre(12, 0), centre(12, 2));
    runGame({grid, {"CAT", "CAT"}}, script);
    EXPECT_EQ(struckOf(8), (std::vector<bool>{true, false}));
    EXPECT_FALSE(showsWin(8));
    EXPECT_EQ(struckOf(11), (std::vector<bool>{true, true}));
    EXPECT_TRUE(showsWin(11));

    Rows palindrome = gridOf({});
    place(palindrome, 5, 5, "ABA", true);
    Game game{palindrome, {"ABA", "ABA"}};
    game.level = 3;
    runGame(game, drag(centre(5, 5), centre(7, 5)) + drag(centre(7, 5), centre(5, 5)));
    EXPECT_EQ(struckOf(5), (std::vector<bool>{true, false}));
    EXPECT_FALSE(showsWin(5));
}

TEST(FindingWords, LineReadsAtMost99Squares) {
    // Side 100 in 800 pixels: squares of 8. The line along the border of rows 0 and 1
    // touches all 200 squares of both rows; the first 99 in index order are read.
    const std::uint32_t side = 100;
    Rows grid(side, std::string(side, 'A'));
    runGame({grid, {std::string(99, 'A')}}, drag({4, 62}, {796, 62}));
    const Squares found = squaresMarked(2, 'g', side);
    ASSERT_EQ(found.size(), 99u);
    EXPECT_EQ(found.front(), (Square{0, 0}));
    EXPECT_EQ(found.back(), (Square{0, 98}));
    EXPECT_TRUE(showsWin(2));
}

}  // namespace
