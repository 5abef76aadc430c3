// The rules of play on the model alone, without a window: which word a line finds and where,
// each place counting once, the keyboard's cursor and marked line, the cheat's located squares
// and what each move tells a front end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "play/playModel.h"

namespace {

using Rows = std::vector<std::string>;

// A game of `rows` (a side x side grid, '.' spelling nothing) and `words`, squares of 40 pixels
// below a 54-pixel banner as on screen.
struct Play {
    LetterGrid grid{};
    WordList words{};
    std::unique_ptr<PlayState> state = std::make_unique<PlayState>();
    std::vector<PlayChange> changes;  // of every move applied

    Play(const Rows& rows, const std::vector<std::string>& list, std::uint32_t level = 1) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::memcpy(grid[r], rows[r].data(), rows[r].size());
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::strcpy(words[i], list[i].c_str());
        }
        startPlay(state.get(), grid, static_cast<std::uint32_t>(rows.size()), words,
                  static_cast<std::uint32_t>(list.size()), level, 0.0f, 54.0f, 40);
    }

    static PixelPoint centre(int row, int column) {
        return {40.0f * static_cast<float>(column) + 20.0f,
                54.0f + 40.0f * static_cast<float>(row) + 20.0f};
    }

    void move(PlayMoveKind kind, PixelPoint point = {}, int rowStep = 0, int columnStep = 0) {
        PlayMove move = moveOf(kind);
        move.point = point;
        move.rowStep = rowStep;
        move.columnStep = columnStep;
        changes.push_back(applyMove(state.get(), move));
    }

    // A drag from the centre of one square to the centre of another; gives the word it found.
    int drag(int fromRow, int fromColumn, int toRow, int toColumn) {
        move(MOVE_LINE_START, centre(fromRow, fromColumn));
        move(MOVE_LINE_EXTEND, centre(toRow, toColumn));
        move(MOVE_LINE_END);
        return changes.back().foundWord;
    }

    void keys(const std::string& presses) {
        for (const char key : presses) {
            switch (key) {
                case 'r': move(MOVE_CURSOR, {}, 0, 1); break;
                case 'l': move(MOVE_CURSOR, {}, 0, -1); break;
                case 'd': move(MOVE_CURSOR, {}, 1, 0); break;
                case 'u': move(MOVE_CURSOR, {}, -1, 0); break;
                case 'E': move(MOVE_MARK); break;
                case 'B': move(MOVE_UNMARK); break;
                default: FAIL() << "no key " << key;
            }
        }
    }

    // The squares found, as rows: 'g' found, '.' not.
    Rows found() const {
        const std::uint32_t side = state->layout.side;
        Rows rows(side, std::string(side, '.'));
        for (std::uint32_t square = 0; square < side * side; ++square) {
            if (state->isSquareFound[square] != 0) {
                rows[square / side][square % side] = 'g';
            }
        }
        return rows;
    }

    std::vector<int> wordsFound() const {
        return std::vector<int>(state->isWordFound, state->isWordFound + state->wordCount);
    }
};

std::vector<std::uint32_t> squaresOf(const std::uint32_t* squares, std::uint32_t count) {
    return std::vector<std::uint32_t>(squares, squares + count);
}

// ---- Finding words ---------------------------------------------------------------------------

struct LineCase {
    const char* name;
    std::uint32_t level;
    int fromRow, fromColumn, toRow, toColumn;
    int word;  // found, or -1
};

// CAT along row 0, DOG up column 4 from row 3 (read downwards: GOD), EMU up-left along the
// diagonal from (4, 2) to (2, 0).
TEST(PlayModel, ALineFindsTheWordItsSquaresSpellAsTheLevelReadsThem) {
    const Rows grid = {"CAT.G", "....O", "U...D", ".M...", "..E.."};
    const LineCase cases[] = {
        {"level 1: a row from its first letter", 1, 0, 0, 0, 2, 0},
        {"level 1: the same row drawn from its end reads in index order too", 1, 0, 2, 0, 0, 0},
        {"level 1: a column spelling the word upwards reads GOD", 1, 2, 4, 0, 4, -1},
        {"level 2: read from where the line starts", 2, 2, 4, 0, 4, 1},
        {"level 2: and from its other end", 2, 0, 4, 2, 4, 1},
        {"level 3: a diagonal upwards to the left", 3, 4, 2, 2, 0, 2},
        {"level 1: the diagonal reads UME in index order", 1, 4, 2, 2, 0, -1},
        {"a line one square too long finds nothing", 1, 0, 0, 0, 3, -1},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Play play(grid, {"CAT", "DOG", "EMU"}, c.level);
        EXPECT_EQ(play.drag(c.fromRow, c.fromColumn, c.toRow, c.toColumn), c.word);
        std::vector<int> found(3, 0);
        if (c.word >= 0) {
            found[static_cast<std::size_t>(c.word)] = 1;
        }
        EXPECT_EQ(play.wordsFound(), found);
        EXPECT_EQ(play.changes.back().foundCount, c.word >= 0 ? 3u : 0u);
    }
}

// A word listed twice needs its second place, a palindrome placed once counts once, and a word
// the fill spelled again elsewhere turns those squares found without finding anything.
TEST(PlayModel, EachPlaceCountsOnce) {
    {
        SCOPED_TRACE("CAT listed twice, in rows 0 and 2");
        Play play({"CAT", "...", "CAT"}, {"CAT", "DOG", "CAT"});
        EXPECT_EQ(play.drag(0, 0, 0, 2), 0);
        EXPECT_EQ(play.drag(0, 2, 0, 0), -1) << "the same squares again find nothing";
        EXPECT_EQ(play.wordsFound(), (std::vector<int>{1, 0, 0}));
        EXPECT_EQ(play.drag(2, 0, 2, 2), 2);
        EXPECT_EQ(play.wordsFound(), (std::vector<int>{1, 0, 1}));
    }
    {
        SCOPED_TRACE("the palindrome ABA listed twice but placed once, at level 3");
        Play play({"ABA", "...", "..."}, {"ABA", "ABA"}, 3);
        EXPECT_EQ(play.drag(0, 0, 0, 2), 0);
        EXPECT_EQ(play.drag(0, 2, 0, 0), -1) << "read the other way it is the same place";
        EXPECT_EQ(play.changes.back().lineEnd, LINE_FOUND_BEFORE);
        EXPECT_EQ(play.wordsFound(), (std::vector<int>{1, 0}));
        EXPECT_EQ(isPlayWon(*play.state), 0);
    }
    {
        SCOPED_TRACE("CAT listed once and spelled twice: the second place only turns found");
        Play play({"CAT", "...", "CAT"}, {"CAT", "DOG"});
        EXPECT_EQ(play.drag(0, 0, 0, 2), 0);
        EXPECT_EQ(play.drag(2, 0, 2, 2), -1);
        EXPECT_EQ(play.found(), (Rows{"ggg", "...", "ggg"}));
        EXPECT_EQ(play.changes.back().foundCount, 0u);
        EXPECT_EQ(play.changes.back().lineEnd, LINE_FOUND_BEFORE);
        EXPECT_EQ(play.drag(1, 0, 1, 2), -1);
        EXPECT_EQ(play.changes.back().lineEnd, LINE_NO_WORD);
    }
    {
        SCOPED_TRACE("CAT and TAC on the same squares at level 2: each reading is its own word");
        Play play({"CAT", "...", "..."}, {"CAT", "TAC"}, 2);
        EXPECT_EQ(play.drag(0, 0, 0, 2), 0);
        EXPECT_EQ(play.drag(0, 0, 0, 2), 1);
        EXPECT_EQ(play.changes.back().isWon, 1);
    }
}

// What each move tells: the line as it grows (once a change), the word with the squares that
// turned found with it, the win with the last word.
TEST(PlayModel, EachMoveTellsWhatItChanged) {
    Play play({"CAT.", "D...", "O...", "G..."}, {"CAT", "DOG"});
    play.move(MOVE_LINE_START, Play::centre(1, 0));
    EXPECT_EQ(squaresOf(play.changes.back().line, play.changes.back().lineCount),
              (std::vector<std::uint32_t>{4}));
    play.move(MOVE_LINE_EXTEND, {Play::centre(1, 0).x + 3.0f, Play::centre(1, 0).y});
    EXPECT_EQ(play.changes.back().isLineChanged, 0) << "the same square under the line";
    play.move(MOVE_LINE_EXTEND, Play::centre(3, 0));
    EXPECT_EQ(squaresOf(play.changes.back().line, play.changes.back().lineCount),
              (std::vector<std::uint32_t>{4, 8, 12}));
    // As many squares along another way are another line, and told.
    play.move(MOVE_LINE_EXTEND, Play::centre(1, 2));
    EXPECT_EQ(play.changes.back().isLineChanged, 1);
    EXPECT_EQ(squaresOf(play.changes.back().line, play.changes.back().lineCount),
              (std::vector<std::uint32_t>{4, 5, 6}));
    play.move(MOVE_LINE_EXTEND, Play::centre(3, 0));
    play.move(MOVE_LINE_END);
    const PlayChange& end = play.changes.back();
    EXPECT_EQ(end.isLineChanged, 1);
    EXPECT_EQ(end.lineCount, 0u);
    EXPECT_EQ(end.foundWord, 1);
    EXPECT_EQ(squaresOf(end.found, end.foundCount), (std::vector<std::uint32_t>{4, 8, 12}));
    EXPECT_EQ(end.isWon, 0);
    // CAT crosses nothing found; the line from (0, 0) down to (0, 2) finds it and wins.
    EXPECT_EQ(play.drag(0, 0, 0, 2), 0);
    EXPECT_EQ(play.changes.back().isWon, 1);
    EXPECT_EQ(isPlayWon(*play.state), 1);

    // A word across one found before tells only the squares that it turned found.
    Play crossing({"DOG.", "I...", "G...", "...."}, {"DOG", "DIG"});
    EXPECT_EQ(crossing.drag(0, 0, 0, 2), 0);
    EXPECT_EQ(crossing.drag(0, 0, 2, 0), 1);
    EXPECT_EQ(squaresOf(crossing.changes.back().found, crossing.changes.back().foundCount),
              (std::vector<std::uint32_t>{4, 8}));
}

// ---- The keyboard ----------------------------------------------------------------------------

struct KeysCase {
    const char* name;
    std::uint32_t level;
    std::string keys;
    int row, column;  // where the cursor ends
    int word;         // found by the last key, or -1
};

TEST(PlayModel, TheKeyboardMarksALineFromItsStartToTheCursor) {
    const Rows grid = {"CAT.", "OO..", "W.X.", "...."};
    const KeysCase cases[] = {
        {"the first arrow shows the cursor on the corner and moves nothing", 1, "r", 0, 0, -1},
        {"Enter, two steps right, Enter finds CAT", 1, "rErrE", 0, 2, 0},
        {"at level 1 the line keeps to the row its first arrow took", 1, "rErrdE", 0, 2, 0},
        {"the cursor stops at the edges", 1, "rllluuu", 0, 0, -1},
        {"Backspace drops the mark: Enter then only marks anew", 1, "rErrBE", 0, 2, -1},
        {"at level 3 a diagonal line finds COX", 3, "rEdrdrE", 2, 2, 2},
        {"at level 3 an unaligned line is no line: Enter does nothing", 3, "rEdrrE", 1, 2, -1},
    };
    for (const KeysCase& c : cases) {
        SCOPED_TRACE(c.name);
        Play play(grid, {"CAT", "COW", "COX"}, c.level);
        play.keys(c.keys);
        EXPECT_EQ(play.state->cursor.row, c.row);
        EXPECT_EQ(play.state->cursor.column, c.column);
        EXPECT_EQ(play.changes.back().foundWord, c.word);
    }
}

TEST(PlayModel, ADragTakesTheGridFromTheKeys) {
    Play play({"CAT", "...", "..."}, {"CAT"});
    play.keys("rE");
    ASSERT_EQ(play.state->cursor.isMarked, 1);
    play.move(MOVE_LINE_START, Play::centre(2, 2));
    EXPECT_EQ(play.state->cursor.isMarked, 0) << "the press drops the marked line";
    play.keys("rr");
    EXPECT_EQ(play.state->cursor.column, 0) << "while the drag lasts the keys do nothing";
    play.move(MOVE_LINE_END);
    play.keys("r");
    EXPECT_EQ(play.state->cursor.column, 1);
    EXPECT_TRUE(play.changes.back().isCursorMoved);
    play.move(MOVE_DROP_LINES);
    EXPECT_EQ(currentLine(*play.state).isActive, 0);
}

// ---- The cheat and the game's own state ------------------------------------------------------

TEST(PlayModel, TheCheatLocatesTheRunsAtSwitchOnAndEachGameHasItsOwn) {
    Play first({"CAT", "..A", "TAC"}, {"CAT"}, 1);
    Play second({"CAT", "..A", "TAC"}, {"CAT"}, 3);
    first.move(MOVE_CHEAT);
    second.move(MOVE_CHEAT);
    second.move(MOVE_CHEAT);
    EXPECT_EQ(first.state->isCheatActive, 1);
    EXPECT_EQ(second.state->isCheatActive, 0);
    const auto located = [](const Play& play) {
        Rows rows(3, "...");
        for (std::uint32_t square = 0; square < 9; ++square) {
            if (play.state->isCheatSquare[square] != 0) {
                rows[square / 3][square % 3] = 'c';
            }
        }
        return rows;
    };
    EXPECT_EQ(located(first), (Rows{"ccc", "...", "..."})) << "level 1: along rows and columns";
    EXPECT_EQ(located(second), (Rows{"ccc", "..c", "ccc"})) << "level 3: every way, kept while off";
    EXPECT_EQ(first.wordsFound(), (std::vector<int>{0})) << "the cheat finds nothing";
    first.move(MOVE_NEW_PUZZLE);
    EXPECT_EQ(first.state->isNewPuzzleAsked, 1);
}

}  // namespace
