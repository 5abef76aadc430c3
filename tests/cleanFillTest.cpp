// Tests of the clean fill: one square's draw again along the level's directions, the sweep of
// the bundled lists (no forbidden word over a fill square, the placement unchanged), --avoid's
// own words, the note of a fill that spells one, and the options that name it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "childProcess.h"
#include "cleanSweep.h"
#include "game.h"
#include "grid/cleanFill.h"
#include "puzzle/options.h"
#include "puzzle/puzzlePipeline.h"

namespace {

std::filesystem::path examplesDir() {
    const char* sourceDir = std::getenv("GLYPHGRID_SOURCE_DIR");
    return std::filesystem::path(sourceDir != nullptr ? sourceDir : ".") / "examples";
}

std::vector<std::string> bundledLists() {
    return bundledListPaths(examplesDir().string());
}

std::unique_ptr<WordSource> sourceOf(const std::string& path, const PuzzleChoice& choice) {
    auto source = std::make_unique<WordSource>();
    std::string message;
    EXPECT_EQ(readWordSource(path.c_str(), choice, EMPTY_LIST_PLAYED, source.get(), &message), 1)
        << message;
    return source;
}

// ---- One square ----------------------------------------------------------------------------

struct SquareCase {
    const char* name;
    std::vector<const char*> rows;  // '.' for an empty square
    std::uint32_t level;
    std::uint32_t row;              // the square drawn, holding 'S' first
    std::uint32_t column;
    bool isRedrawn;                 // whether its S must go
};

// A grid of 8 x 8 whose forbidden word is ASS: the square's S stays where no line of the
// level reads ASS through it over lettered squares.
TEST(CleanFill, ADrawnLetterGoesOnlyWhereALineOfTheLevelReadsAForbiddenWord) {
    const SquareCase cases[] = {
        {"across, level 1", {"AS"}, 1, 0, 2, true},
        {"down, level 1", {"A", "S"}, 1, 2, 0, true},
        {"an empty square between", {"A"}, 1, 0, 2, false},
        {"diagonal at level 1", {"A", ".S"}, 1, 2, 2, false},
        {"diagonal at level 2", {"A", ".S"}, 2, 2, 2, true},
        {"up-right at level 2", {"..A", ".S"}, 2, 2, 0, false},  // reads SSA upwards
        {"backwards at level 2", {".SA"}, 2, 0, 0, false},
        {"backwards at level 3", {".SA"}, 3, 0, 0, true},
        {"the middle letter", {"A.S"}, 1, 0, 1, true},
    };
    const ForbiddenWords base{{"ASS"}, 1};
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        LetterGrid grid{};
        for (std::uint32_t r = 0; r < c.rows.size(); ++r) {
            for (std::uint32_t k = 0; c.rows[r][k] != '\0'; ++k) {
                grid[r][k] = c.rows[r][k] == '.' ? '\0' : c.rows[r][k];
            }
        }
        ForbiddenWords forbidden = base;
        forbidden.level = c.level;
        grid[c.row][c.column] = 'S';
        const char* letters = "SAB";
        EXPECT_EQ(drawCleanLetter(grid, 8, c.row, c.column, 0, letters, 3, forbidden), 1);
        EXPECT_EQ(grid[c.row][c.column] != 'S', c.isRedrawn);
        EXPECT_EQ(spellsForbiddenThrough(grid, 8, c.row, c.column, forbidden), 0);
    }
}

// The draw again is the same for the same grid and draw, and where every letter completes a
// forbidden word the first draw's letter is kept and the square counted as not clean.
TEST(CleanFill, TheDrawAgainIsFixedAndSaysWhenNoLetterCanPass) {
    const ForbiddenWords forbidden{{"AS", "AT", "AU"}, 1};
    std::vector<char> drawn;
    for (int run = 0; run < 2; ++run) {
        LetterGrid grid{};
        grid[0][0] = 'A';
        grid[0][1] = 'S';
        EXPECT_EQ(drawCleanLetter(grid, 8, 0, 1, 7, "STUV", 4, forbidden), 1);
        EXPECT_EQ(grid[0][1], 'V');  // the one letter of no forbidden word
        LetterGrid full{};
        full[0][0] = 'A';
        full[0][1] = 'T';
        EXPECT_EQ(drawCleanLetter(full, 8, 0, 1, 7, "STU", 3, forbidden), 0);
        drawn.push_back(full[0][1]);
    }
    EXPECT_EQ(drawn[0], "STU"[7 % 3]);
    EXPECT_EQ(drawn[0], drawn[1]);
}

// ---- The bundled lists ---------------------------------------------------------------------

constexpr std::uint32_t FIRST_PUZZLE = 1767225600;  // 2027-01-01 00:00 UTC
constexpr std::uint32_t PUZZLE_STEP = 7919;
constexpr std::uint32_t PUZZLES_PER_LIST = 24;

// Level 3, every bundled list: a --clean fill spells no word of the built-in lists (read off
// the grid line by line), its words lie where today's do, and it differs from today's grid
// only on fill squares, only where today's fill spelled one.
TEST(CleanFill, NoCleanFillOfTheBundledListsSpellsAForbiddenWord) {
    std::uint32_t plainSpelling = 0;
    std::uint32_t puzzles = 0;
    for (const std::string& list : bundledLists()) {
        SCOPED_TRACE(list);
        PuzzleChoice choice;
        choice.level = 3;
        choice.size = 15;
        const auto plain = sourceOf(list, choice);
        choice.isClean = 1;
        const auto clean = sourceOf(list, choice);
        auto plainPuzzle = std::make_unique<Puzzle>();
        auto cleanPuzzle = std::make_unique<Puzzle>();
        for (std::uint32_t i = 0; i < PUZZLES_PER_LIST; ++i) {
            const std::uint32_t number = FIRST_PUZZLE + i * PUZZLE_STEP;
            SCOPED_TRACE(number);
            ASSERT_EQ(buildPuzzle(*plain, number, plainPuzzle.get()), 1);
            ASSERT_EQ(buildPuzzle(*clean, number, cleanPuzzle.get()), 1);
            EXPECT_EQ(cleanPuzzle->fillNote, "");
            bool isSamePlacement = false;
            const std::vector<std::uint8_t> isFill =
                exactFillSquares(*clean, *cleanPuzzle, &isSamePlacement);
            EXPECT_TRUE(isSamePlacement);
            const ForbiddenWords forbidden =
                forbiddenCodes(clean->avoid, cleanPuzzle->letters, choice.level);
            EXPECT_EQ(spelledInFill(*cleanPuzzle, choice.size, isFill, forbidden),
                      std::vector<std::string>{});
            const bool isPlainSpelling =
                !spelledInFill(*plainPuzzle, choice.size, isFill, forbidden).empty();
            plainSpelling += isPlainSpelling ? 1 : 0;
            ++puzzles;
            bool isSame = true;
            for (std::uint32_t square = 0; square < choice.size * choice.size; ++square) {
                const char before = plainPuzzle->grid[square / choice.size][square % choice.size];
                const char after = cleanPuzzle->grid[square / choice.size][square % choice.size];
                EXPECT_TRUE(before == after || isFill[square] != 0) << square;
                isSame = isSame && before == after;
            }
            EXPECT_EQ(isSame, !isPlainSpelling);
            // Today's puzzle says that its fill spells one, and names --clean.
            EXPECT_EQ(plainPuzzle->fillNote.find("--clean") != std::string::npos, isPlainSpelling)
                << plainPuzzle->fillNote;
        }
    }
    // Today's fill spells one in many of them, so the sweep has something to keep out.
    EXPECT_GT(plainSpelling, puzzles / 4);
}

// --avoid adds a list of one's own to the built-in ones, and its file is read as a word file.
TEST(CleanFill, AvoidKeepsOnesOwnWordsOutAndRefusesAFileItCannotRead) {
    const TempDir dir;
    const std::string avoid = dir.write("my words.txt", "eat tea\n");
    const std::string list = (examplesDir() / "kitchen.txt").string();
    PuzzleChoice choice;
    choice.level = 3;
    const auto plain = sourceOf(list, choice);
    choice.avoidPath = avoid.c_str();
    choice.isClean = 1;
    const auto clean = sourceOf(list, choice);
    auto puzzle = std::make_unique<Puzzle>();
    std::uint32_t plainSpelling = 0;
    for (std::uint32_t number = 1; number <= 40; ++number) {
        const ForbiddenWords own{{"EAT", "TEA"}, 3};
        ASSERT_EQ(buildPuzzle(*plain, number, puzzle.get()), 1);
        bool isSamePlacement = false;
        std::vector<std::uint8_t> isFill = exactFillSquares(*plain, *puzzle, &isSamePlacement);
        plainSpelling += spelledInFill(*puzzle, choice.size, isFill, own).empty() ? 0 : 1;
        ASSERT_EQ(buildPuzzle(*clean, number, puzzle.get()), 1);
        isFill = exactFillSquares(*clean, *puzzle, &isSamePlacement);
        EXPECT_EQ(spelledInFill(*puzzle, choice.size, isFill, own), std::vector<std::string>{})
            << number;
    }
    EXPECT_GT(plainSpelling, 0u);
    EXPECT_EQ(replayCommand("glyphgrid", 5, clean->choice, "kitchen.txt"),
              "glyphgrid --puzzle 5 --level 3 --avoid '" + avoid + "' kitchen.txt");

    choice.avoidPath = "/nonexistent/avoid.txt";
    WordSource refused;
    std::string message;
    EXPECT_EQ(readWordSource(list.c_str(), choice, EMPTY_LIST_PLAYED, &refused, &message), 0);
    EXPECT_NE(message.find("/nonexistent/avoid.txt"), std::string::npos) << message;
}

// --clean and --avoid FILE reach the choice of the game and the sheet, and the puzzle's
// identity names them; without them it is today's.
TEST(CleanFill, TheOptionsReachTheChoiceAndThePuzzlesIdentity) {
    for (const OptionProgram program : {PROGRAM_GAME, PROGRAM_SHEET}) {
        char clean[] = "--clean";
        char avoid[] = "--avoid=list.txt";
        char empty[] = "--avoid=";
        char* argv[] = {clean, avoid, empty};
        ProgramChoice choice;
        char message[OPTION_MESSAGE_SIZE];
        int i = 0;
        ASSERT_EQ(readOption(program, 3, argv, &i, &choice, message), OPTION_TAKEN);
        EXPECT_EQ(choice.puzzle.isClean, 1);
        EXPECT_EQ(replayCommand("glyphgrid", 7, choice.puzzle, "w.txt"),
                  "glyphgrid --puzzle 7 --clean w.txt");
        EXPECT_EQ(puzzleName(7, choice.puzzle), "Puzzle 7 (clean)");
        ProgramChoice avoided;
        i = 1;
        ASSERT_EQ(readOption(program, 3, argv, &i, &avoided, message), OPTION_TAKEN);
        EXPECT_EQ(avoided.puzzle.isClean, 1);
        EXPECT_STREQ(avoided.puzzle.avoidPath, "list.txt");
        EXPECT_EQ(replayCommand("glyphgrid-sheet", 7, avoided.puzzle, "w.txt"),
                  "glyphgrid-sheet --puzzle 7 --avoid list.txt w.txt");
        i = 2;
        EXPECT_EQ(readOption(program, 3, argv, &i, &avoided, message), OPTION_REFUSED);
    }
    EXPECT_EQ(replayCommand("glyphgrid", 7, {}, "w.txt"), "glyphgrid --puzzle 7 w.txt");
    EXPECT_EQ(puzzleName(7, {}), "Puzzle 7");
}

}  // namespace
