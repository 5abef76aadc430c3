// Tests of the puzzle pipeline on its own: reading the word bank, building a puzzle by its
// number, the next puzzle of a run (with the clock pinned) and the one shell quoting.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "childProcess.h"
#include "game.h"
#include "grid/placement.h"
#include "input.h"
#include "pinnedTime.h"
#include "puzzle/puzzlePipeline.h"
#include "words/wordPick.h"

namespace {

std::vector<std::string> rowsOf(const Puzzle& puzzle, std::uint32_t n) {
    std::vector<std::string> rows;
    for (std::uint32_t row = 0; row < n; ++row) {
        rows.emplace_back(puzzle.grid[row], n);
    }
    return rows;
}

std::vector<std::string> wordsOf(const Puzzle& puzzle) {
    return std::vector<std::string>(puzzle.words, puzzle.words + puzzle.wordCount);
}

// A source read from `text`, with `choice`; the test fails when it cannot be read.
std::unique_ptr<WordSource> sourceOf(const TempDir& dir, const std::string& text,
                                     const PuzzleChoice& choice = {}) {
    auto source = std::make_unique<WordSource>();
    std::string message;
    const std::string path = dir.write("words.txt", text);
    EXPECT_EQ(readWordSource(path.c_str(), choice, EMPTY_LIST_PLAYED, source.get(), &message), 1)
        << message;
    return source;
}

TEST(PuzzlePipeline, AWordFileThatCannotBeReadGivesItsOneMessage) {
    const TempDir dir;
    const std::string empty = dir.write("empty.txt", " ,\n");
    const std::string folder = dir.path().string();
    const std::string missing = folder + "/none.txt";
    const struct {
        std::string path;
        EmptyList emptyList;
        int isRead;
        std::string message;
    } cases[] = {
        {missing, EMPTY_LIST_PLAYED, 0, "Could not open file " + missing + " for reading ...\n"},
        {folder, EMPTY_LIST_PLAYED, 0, "Could not open file " + folder + " for reading ...\n"},
        {empty, EMPTY_LIST_PLAYED, 1, ""},
        {empty, EMPTY_LIST_REFUSED, 0,
         empty + " holds no words: write the words to find into it, separated by blanks, commas, "
                 "semicolons or line ends\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto source = std::make_unique<WordSource>();
        std::string message = "left over";
        EXPECT_EQ(readWordSource(c.path.c_str(), {}, c.emptyList, source.get(), &message),
                  c.isRead);
        EXPECT_EQ(message, c.message);
    }
}

// Without --pick the first 100 words are every puzzle's; with it a bank of up to 1000 is read.
TEST(PuzzlePipeline, TheBankHoldsWhatTheChoiceReads) {
    const TempDir dir;
    std::string text;
    for (int i = 0; i < 150; ++i) {
        text += "W" + std::to_string(i) + " ";
    }
    auto all = std::make_unique<WordSource>();
    std::string message;
    const std::string path = dir.write("many.txt", text);
    ASSERT_EQ(readWordSource(path.c_str(), {}, EMPTY_LIST_PLAYED, all.get(), &message), 1);
    EXPECT_EQ(all->count, 100u);
    EXPECT_NE(message.find("100"), std::string::npos) << message;  // the note of words left
    PuzzleChoice picking;
    picking.pick = 5;
    auto bank = std::make_unique<WordSource>();
    ASSERT_EQ(readWordSource(path.c_str(), picking, EMPTY_LIST_PLAYED, bank.get(), &message), 1);
    EXPECT_EQ(bank->count, 150u);
    EXPECT_EQ(message, "");
}

// A puzzle is its number's: the same words, fill and grid as the generator's own calls give,
// and again the same when built twice, whatever was built in between.
TEST(PuzzlePipeline, APuzzleIsTheGridItsNumberGives) {
    const TempDir dir;
    PuzzleChoice choice;
    choice.level = 3;
    choice.size = 12;
    choice.pick = 4;
    const auto source = sourceOf(dir, "cat dog emu fox gnu hen owl yak\n", choice);
    auto puzzle = std::make_unique<Puzzle>();
    ASSERT_EQ(buildPuzzle(*source, 77, puzzle.get()), 1);
    EXPECT_EQ(puzzle->number, 77u);
    EXPECT_EQ(puzzle->wordCount, 4u);
    EXPECT_EQ(puzzle->placed, 4u);

    auto expected = std::make_unique<Puzzle>();
    expected->wordCount = pickWords(source->bank, source->count, &source->letters, 4, 77,
                                    expected->words, &expected->letters);
    char fill[MAX_FILL_LETTERS + 1];
    setGlyphgridFill(fill, makeFillLetters(&expected->letters, expected->words,
                                           expected->wordCount, fill));
    seedGlyphgrid(77);
    ASSERT_EQ(buildGlyphgrid(expected->grid, 12, expected->words, expected->wordCount, 3), 4u);
    EXPECT_EQ(wordsOf(*puzzle), wordsOf(*expected));
    EXPECT_EQ(rowsOf(*puzzle, 12), rowsOf(*expected, 12));

    auto other = std::make_unique<Puzzle>();
    ASSERT_EQ(buildPuzzle(*source, 78, other.get()), 1);
    auto again = std::make_unique<Puzzle>();
    ASSERT_EQ(buildPuzzle(*source, 77, again.get()), 1);
    EXPECT_EQ(wordsOf(*again), wordsOf(*puzzle));
    EXPECT_EQ(rowsOf(*again, 12), rowsOf(*puzzle, 12));
}

TEST(PuzzlePipeline, TheNumberIsTheChoicesOrTheClocks) {
    PuzzleChoice choice;
    EXPECT_EQ(puzzleNumberOf(choice, 1734791234), 1734791234u);
    choice.number = 0;
    choice.hasNumber = 1;
    EXPECT_EQ(puzzleNumberOf(choice, 1734791234), 0u);
}

// The placement message's first line is the game's own; the second says why, by the verdict.
TEST(PuzzlePipeline, APuzzleThatCannotBePlacedSaysWhy) {
    const TempDir dir;
    PuzzleChoice choice;
    choice.size = 8;
    const auto source = sourceOf(dir, "cat elephants\n", choice);
    auto puzzle = std::make_unique<Puzzle>();
    ASSERT_EQ(buildPuzzle(*source, 1, puzzle.get()), 0);
    EXPECT_EQ(puzzle->placed, 1u);
    EXPECT_EQ(puzzle->verdict, PlacementVerdict::WORD_TOO_LONG);
    const std::string explanation =
        "This word is longer than the grid's 8 letters: ELEPHANTS (9); shorten or remove it\n";
    EXPECT_EQ(placementMessage(PLACEMENT_GERMAN, *puzzle, 8),
              "konnte nicht alle W\xC3\xB6rter platzieren 1 von 2 \n" + explanation);
    EXPECT_EQ(placementMessage(PLACEMENT_ENGLISH, *puzzle, 8),
              "Could only place 1 of 2 words. Possible solution is to choose a larger search "
              "field ...\n" + explanation);

    // The other verdicts, as a build gives them.
    Puzzle& other = *puzzle;
    other.number = 41;
    other.placed = 7;
    other.wordCount = 9;
    other.squaresNeeded = 70;
    const struct {
        PlacementVerdict verdict;
        std::uint32_t n;
        std::string line;
    } cases[] = {
        {PlacementVerdict::TOO_MANY_LETTERS, 8,
         "The 9 words need at least 70 squares however they cross, more than the grid's 64: use "
         "fewer or shorter words, or a larger grid (--size 9)\n"},
        {PlacementVerdict::TOO_MANY_LETTERS, 30,
         "The 9 words need at least 70 squares however they cross, more than the grid's 900: use "
         "fewer or shorter words\n"},
        {PlacementVerdict::NO_LAYOUT, 8,
         "No layout of the 9 words fits the grid's 64 squares (the search tried every one): use "
         "fewer or shorter words, or a larger grid (--size 9)\n"},
        {PlacementVerdict::NOT_FOUND, 20,
         "No layout of the 9 words in the grid's 400 squares was found within the search's "
         "bound, which does not prove there is none: try another puzzle number (--puzzle 42), "
         "or a larger grid (--size 21), or fewer words\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        other.verdict = c.verdict;
        EXPECT_EQ(placementMessage(PLACEMENT_GERMAN, other, c.n),
                  "konnte nicht alle W\xC3\xB6rter platzieren 7 von 9 \n" + c.line);
    }
}

// A class set is the puzzles of consecutive numbers, each its own number's; it stops at the
// last puzzle number and at the first puzzle that cannot be placed.
TEST(PuzzlePipeline, AClassSetIsThePuzzlesOfItsNumbersInTurn) {
    const TempDir dir;
    const auto source = sourceOf(dir, "cat dog emu fox\n");
    std::vector<Puzzle> set(3);
    std::string message = "left over";
    ASSERT_EQ(buildPuzzleSet(*source, 4294967293u, PLACEMENT_GERMAN, &set, &message), 1);
    EXPECT_EQ(message, "");
    for (std::uint32_t i = 0; i < 3; ++i) {
        auto alone = std::make_unique<Puzzle>();
        ASSERT_EQ(buildPuzzle(*source, 4294967293u + i, alone.get()), 1);
        EXPECT_EQ(set[i].number, 4294967293u + i);
        EXPECT_EQ(rowsOf(set[i], GRID_SIZE), rowsOf(*alone, GRID_SIZE));
    }
    std::vector<Puzzle> tooMany(4);
    EXPECT_EQ(buildPuzzleSet(*source, 4294967293u, PLACEMENT_GERMAN, &tooMany, &message), 0);
    EXPECT_EQ(message,
              "4 puzzles from puzzle 4294967293 go past the last puzzle number, 4294967295\n");

    PuzzleChoice small;
    small.size = 8;
    const auto unplaced = sourceOf(dir, "elephants\n", small);
    EXPECT_EQ(buildPuzzleSet(*unplaced, 1, PLACEMENT_ENGLISH, &set, &message), 0);
    EXPECT_TRUE(message.starts_with("Could only place 0 of 1 words.")) << message;
}

// The next puzzle is the clock's second, or the second after the run's latest number; it is
// built beside the one played, which stays whole.
TEST(PuzzlePipeline, TheNextPuzzleIsTheClocksSecondOrTheOneAfterTheLatest) {
    const TempDir dir;
    const auto source = sourceOf(dir, "cat dog emu\n");
    auto played = std::make_unique<Puzzle>();
    ASSERT_EQ(buildPuzzle(*source, 1000, played.get()), 1);
    const std::vector<std::string> playedRows = rowsOf(*played, GRID_SIZE);
    const struct {
        std::uint32_t started;  // the number the run started on
        std::time_t clock;
        std::uint32_t next[2];  // the numbers of two new puzzles in turn
    } cases[] = {
        {1000, 1000, {1001, 1002}},   // the clock has not moved on
        {1000, 5000, {5000, 5001}},   // it has
        {9000, 1000, {1000, 1001}},   // a number ahead of the clock holds nothing back
        {500, 1000, {1000, 1001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.started);
        pinTime(c.clock);
        PuzzleRun run = startPuzzleRun(c.started, 1000);
        for (const std::uint32_t expected : c.next) {
            auto next = std::make_unique<Puzzle>();
            std::string message = "left over";
            EXPECT_EQ(tryNextPuzzle(*source, played->number, 0, &run, next.get(), &message),
                      TRY_BUILT);
            EXPECT_EQ(message, "");
            EXPECT_EQ(next->number, expected);
            auto direct = std::make_unique<Puzzle>();
            ASSERT_EQ(buildPuzzle(*source, expected, direct.get()), 1);
            EXPECT_EQ(rowsOf(*next, GRID_SIZE), rowsOf(*direct, GRID_SIZE));
        }
    }
    unpinTime();
    EXPECT_EQ(rowsOf(*played, GRID_SIZE), playedRows);
}

// A number that cannot be placed is skipped; the last of the tries keeps the puzzle played.
TEST(PuzzlePipeline, NumbersThatCannotBePlacedAreSkippedThenThePuzzleStays) {
    const TempDir dir;
    PuzzleChoice choice;
    choice.size = 8;
    const auto source = sourceOf(dir, "elephants\n", choice);
    pinTime(2000);
    PuzzleRun run = startPuzzleRun(1500, 1500);
    auto next = std::make_unique<Puzzle>();
    std::string message;
    const char* skipped =
        " skipped: the words could not all be placed in it within the search's bound\n";
    for (std::uint32_t tried = 0; tried + 1 < NEW_PUZZLE_TRIES; ++tried) {
        EXPECT_EQ(tryNextPuzzle(*source, 1500, tried, &run, next.get(), &message), TRY_SKIPPED);
        EXPECT_EQ(message, "Puzzle " + std::to_string(2000 + tried) + skipped);
    }
    EXPECT_EQ(tryNextPuzzle(*source, 1500, NEW_PUZZLE_TRIES - 1, &run, next.get(), &message),
              TRY_KEPT);
    EXPECT_EQ(message, "Puzzle " + std::to_string(2000 + NEW_PUZZLE_TRIES - 1) + skipped +
                           "No new puzzle of these words could be placed; puzzle 1500 stays\n");
    unpinTime();
}

// Names a shell treats specially, each quoted into one word that names exactly that text.
const char* const SHELL_NAMES[] = {
    "words.txt",      "my words.txt",  "it's.txt",         "$(touch PWNED).txt",
    "`touch PWNED`",  "a\nb.txt",      "tab\there",        "-words.txt",
    "--help",         "\"quoted\"",    "a;b|c&d>e<f",      "w*rds?.[tx]t",
    "~/words",        "back\\slash",   "$HOME",            "W\xC3\xB6rter \xE2\x80\x93 3b.txt",
    "''",             "!event",        "",                 "#hash",
};

TEST(ShellWord, EachNameIsOneWordOfExactlyItsText) {
    const TempDir dir;
    for (const char* name : SHELL_NAMES) {
        SCOPED_TRACE(name);
        const std::string word = shellWord(name);
        // The word becomes the only argument (so an empty name is one empty argument), which
        // printf's fixed format then shows with their count.
        const ChildResult result = runChild(
            {"/bin/sh", "-c", "cd \"$0\" && set -- " + word + " && printf '%d[%s]' \"$#\" \"$1\"",
             dir.path().string()});
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.output, "1[" + std::string(name) + "]");
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "PWNED"));
    }
    // Plain names stay as they are, so that an ordinary command reads as typed.
    EXPECT_EQ(shellWord("animals.txt"), "animals.txt");
    EXPECT_EQ(shellWord("/usr/share/games/glyphgrid/animals.txt"),
              "/usr/share/games/glyphgrid/animals.txt");
}

// The replay command names a file that looks like an option by its folder.
TEST(ShellWord, TheReplayCommandKeepsAFileAFile) {
    PuzzleChoice choice;
    choice.level = 2;
    choice.size = 15;
    choice.pick = 10;
    choice.isLowercase = 1;
    EXPECT_EQ(replayCommand("glyphgrid", 9000, choice, "--help"),
              "glyphgrid --puzzle 9000 --level 2 --size 15 --pick 10 --lowercase ./--help");
    EXPECT_EQ(replayCommand("glyphgrid-sheet", 7, {}, "it's.txt"),
              "glyphgrid-sheet --puzzle 7 'it'\\''s.txt'");
}

}  // namespace
