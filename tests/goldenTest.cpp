// The golden table through the program entry and through the placement: every puzzle number
// of every golden list must give exactly its pinned grid, and the placement must reach it the
// same way within the pinned amount of work.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "childProcess.h"
#include "game.h"
#include "goldenTable.h"
#include "input.h"
#include "puzzle/options.h"
#include "puzzle/puzzlePipeline.h"
#include "grid/placement.h"

namespace {

// A searched grid may take at most this many times its pinned steps: a change that makes the
// search many times slower fails here without timing anything.
constexpr std::uint64_t STEP_ALLOWANCE = 2;

const std::vector<GoldenList>& goldenLists() {
    static const std::vector<GoldenList> lists = readGoldenTable(GLYPHGRID_GOLDEN_DIR);
    return lists;
}

std::string sourcePath(const std::string& relativePath) {
    return std::string(GLYPHGRID_SOURCE_TREE) + "/" + relativePath;
}


// What the startGame double was handed in its first call: the puzzle line, words and rows.
struct HandedGame {
    std::string puzzleLine;
    std::vector<std::string> words;
    std::vector<std::string> rows;
};

HandedGame handedGameOf(const std::string& log) {
    HandedGame game;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("puzzleLine ")) {
            game.puzzleLine = line.substr(11);
        } else if (line.starts_with("word ")) {
            game.words.push_back(line.substr(5));
        } else if (line.starts_with("row ")) {
            game.rows.push_back(line.substr(4));
        }
    }
    return game;
}

class GoldenTest : public testing::TestWithParam<GoldenList> {};

// The real main, with its reader and placement, hands each puzzle's golden grid to the game.
TEST_P(GoldenTest, TheEntryHandsTheGameTheGoldenGrid) {
    const GoldenList& list = GetParam();
    const TempDir dir;
    const std::string log = (dir.path() / "startGame.log").string();
    for (const GoldenPuzzle& puzzle : list.puzzles) {
        const std::string number = std::to_string(puzzle.number);
        SCOPED_TRACE("puzzle " + number + " (" + puzzle.path + ")");
        std::vector<std::string> argv = {siblingProgram("glyphgrid-entry-double-de"), "--puzzle",
                                         number};
        const std::vector<std::string> shape = goldenShapeOptions(list);
        argv.insert(argv.end(), shape.begin(), shape.end());
        argv.push_back(sourcePath(list.listPath));
        const ChildResult result = runChild(argv, {"GLYPHGRID_START_GAME_LOG=" + log});
        ASSERT_EQ(result.status, 0) << result.errors;
        const HandedGame game = handedGameOf(readFile(log));
        PuzzleChoice choice;
        choice.level = list.level;
        choice.size = list.size;
        EXPECT_EQ(game.puzzleLine,
                  puzzleName(puzzle.number, choice) + ": " +
                      replayCommand("glyphgrid", puzzle.number, choice,
                                    sourcePath(list.listPath).c_str()));
        EXPECT_EQ(game.words, list.words);
        const std::string difference = goldenGridDifference(puzzle.rows, game.rows);
        EXPECT_TRUE(difference.empty()) << difference;
    }
}

// The placement gives the golden grid the pinned way, and its search stays within the bound.
TEST_P(GoldenTest, ThePlacementReachesTheGoldenGridWithinItsSteps) {
    const GoldenList& list = GetParam();
    static WordList words;
    static LetterTable letters;
    std::FILE* file = std::fopen(sourcePath(list.listPath).c_str(), "r");
    ASSERT_NE(file, nullptr) << list.listPath;
    const std::uint32_t count = readWordFile(file, words, MAX_WORDS, &letters).count;
    std::fclose(file);
    std::vector<std::string> shownWords;
    for (std::uint32_t i = 0; i < count; ++i) {
        shownWords.push_back(wordText(&letters, words[i], MAX_WORD_LENGTH, 0));
    }
    ASSERT_EQ(shownWords, list.words);
    // The game's own fill for the list (A-Z for a list of A-Z words).
    char fill[MAX_FILL_LETTERS + 1];
    setGlyphgridFill(fill, makeFillLetters(&letters, words, count, fill));
    for (const GoldenPuzzle& puzzle : list.puzzles) {
        SCOPED_TRACE("puzzle " + std::to_string(puzzle.number) + " (" + puzzle.path + ")");
        static LetterGrid grid;
        PlacementStats stats;
        seedGlyphgrid(puzzle.number);
        ASSERT_EQ(buildGlyphgridWithin(grid, list.size, words, count, SEARCH_STEP_LIMIT, &stats,
                                       list.level),
                  count);
        std::vector<std::string> rows;
        for (std::uint32_t row = 0; row < list.size; ++row) {
            const std::string cells(grid[row], list.size);
            rows.push_back(wordText(&letters, cells.c_str(), list.size, 0));
        }
        const std::string difference = goldenGridDifference(puzzle.rows, rows);
        EXPECT_TRUE(difference.empty()) << difference;
        EXPECT_EQ(placementPathName(stats.path), puzzle.path);
        EXPECT_EQ(stats.builds, puzzle.builds);
        EXPECT_LE(stats.searchSteps, puzzle.searchSteps * STEP_ALLOWANCE)
            << "pinned: " << puzzle.searchSteps << " steps";
    }
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenTest, testing::ValuesIn(goldenLists()),
                         [](const testing::TestParamInfo<GoldenList>& listInfo) {
                             return listInfo.param.name;
                         });

}  // namespace
