// Tests finding words at each level by running startGame on the recording device: lines read
// along their length from either end at levels 2 and 3, and the keyboard's free line there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphicalGameTest.h"

namespace {

using namespace screenTest;

const std::string YELLOW_FRAME = "fdf900ff";

// A word of the levels' grid and the squares it lies on, from its first letter to its last.
struct LaidWord {
    const char* text;
    Square first;
    int rowStep;
    int columnStep;

    Square square(int k) const {
        return {first.first + k * rowStep, first.second + k * columnStep};
    }
    Square last() const { return square(static_cast<int>(std::string(text).size()) - 1); }
    // Its squares in index order, as squaresMarked gives them.
    Squares squares() const {
        Squares all;
        for (int k = 0; k < static_cast<int>(std::string(text).size()); ++k) {
            all.push_back(square(k));
        }
        std::sort(all.begin(), all.end());
        return all;
    }
};

// One word in each kind of direction.
const LaidWord LION{"LION", {2, 6}, 0, -1};   // right to left
const LaidWord EMU{"EMU", {10, 2}, -1, 1};    // up to the right
const LaidWord DOG{"DOG", {16, 8}, -1, 0};    // bottom to top
const LaidWord CAT{"CAT", {4, 15}, 1, -1};    // down to the left
const LaidWord FOX{"FOX", {12, 10}, 1, 1};    // down to the right
const LaidWord* const LAID[] = {&LION, &EMU, &DOG, &CAT, &FOX};
const std::vector<std::string> LEVEL_WORDS = {"LION", "EMU", "DOG", "CAT", "FOX"};

Rows levelGrid() {
    Rows grid = gridOf({});
    for (const LaidWord* word : LAID) {
        for (int k = 0; word->text[k] != '\0'; ++k) {
            const Square at = word->square(k);
            grid[at.first][at.second] = word->text[k];
        }
    }
    return grid;
}

// Struck through: only the word at `index` of LEVEL_WORDS, or none for -1.
std::vector<bool> struckOnly(int index) {
    std::vector<bool> struck(LEVEL_WORDS.size(), false);
    if (index >= 0) {
        struck[static_cast<std::size_t>(index)] = true;
    }
    return struck;
}

int indexOf(const LaidWord& word) {
    for (std::size_t i = 0; i < LEVEL_WORDS.size(); ++i) {
        if (LEVEL_WORDS[i] == word.text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST(LevelFinding, LinesAreReadAlongTheirLengthFromEitherEnd) {
    struct Case {
        const char* name;
        const LaidWord* word;
        std::uint32_t level;
        bool isFromLastLetter;
        bool isFound;
    };
    const Case cases[] = {
        {"backwards in a row, from its first letter", &LION, 3, false, true},
        {"backwards in a row, from its last letter", &LION, 3, true, true},
        {"up to the right, from its first letter", &EMU, 3, false, true},
        {"up to the right, from its last letter", &EMU, 3, true, true},
        {"bottom to top, from its last letter", &DOG, 3, true, true},
        {"down to the left, from its first letter", &CAT, 3, false, true},
        {"down to the right, from its last letter", &FOX, 3, true, true},
        // Level 2 reads every line from either end too.
        {"up to the right at level 2", &EMU, 2, false, true},
        {"backwards in a row at level 2", &LION, 2, true, true},
        // Level 1 reads in index order, as it always did: a line over a backwards or upwards
        // word spells it backwards, and one down to the right spells it.
        {"backwards in a row at level 1", &LION, 1, false, false},
        {"up to the right at level 1", &EMU, 1, true, false},
        {"down to the right at level 1", &FOX, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Square from = c.isFromLastLetter ? c.word->last() : c.word->first;
        const Square to = c.isFromLastLetter ? c.word->first : c.word->last();
        runGame({levelGrid(), LEVEL_WORDS, WINDOW_SIZE, c.level},
                drag(centre(from.first, from.second), centre(to.first, to.second)));
        EXPECT_EQ(squaresMarked(lastFrame(), 'g'), c.isFound ? c.word->squares() : Squares{});
        EXPECT_EQ(struckOf(lastFrame()), struckOnly(c.isFound ? indexOf(*c.word) : -1));
    }
}

TEST(LevelFinding, ADiagonalOneSquareTooLongFindsNothing) {
    const Square beyond = EMU.square(3);
    runGame({levelGrid(), LEVEL_WORDS, WINDOW_SIZE, 3},
            drag(centre(EMU.first.first, EMU.first.second), centre(beyond.first, beyond.second)));
    EXPECT_EQ(squaresMarked(lastFrame(), 'g'), Squares{});
    EXPECT_EQ(struckOf(lastFrame()), struckOnly(-1));
}

// ---- Keyboard -----------------------------------------------------------------------------------

Script tap(int raylibKey) {
    ScriptedFrame frame;
    frame.keysTapped = {raylibKey};
    return {frame, idle()};
}

// The first arrow (which shows the cursor on the top-left square), then the arrows to `square`.
Script cursorTo(Square square) {
    Script script = tap(KEY_DOWN);
    for (int row = 0; row < square.first; ++row) {
        script = script + tap(KEY_DOWN);
    }
    for (int column = 0; column < square.second; ++column) {
        script = script + tap(KEY_RIGHT);
    }
    return script;
}

std::vector<std::string> whiteLines(int frame) {
    std::vector<std::string> lines;
    for (const DrawCall& call : callsOf(frame)) {
        if (call.kind == DrawKind::Line && hex(call.color) == WHITE_LINE) {
            lines.push_back(platform::toString(call));
        }
    }
    return lines;
}

std::vector<std::string> lineFrom(Square from, Square to) {
    const Vector2 start = centre(from.first, from.second);
    const Vector2 end = centre(to.first, to.second);
    return {"line " + std::to_string(static_cast<int>(start.x)) + " " +
            std::to_string(static_cast<int>(start.y)) + " " +
            std::to_string(static_cast<int>(end.x)) + " " +
            std::to_string(static_cast<int>(end.y)) + " " + WHITE_LINE};
}

int lastOf(const Script& script) { return static_cast<int>(script.size()) - 1; }

TEST(LevelKeys, TheLineFollowsTheCursorAlongARowBackwards) {
    Script script = cursorTo(LION.first) + tap(KEY_ENTER) + tap(KEY_LEFT) + tap(KEY_LEFT);
    const int partWay = lastOf(script);
    script = script + tap(KEY_LEFT) + tap(KEY_ENTER);
    runGame({levelGrid(), LEVEL_WORDS, WINDOW_SIZE, 3}, script);
    EXPECT_EQ(whiteLines(partWay), lineFrom(LION.first, LION.square(2)));
    EXPECT_EQ(squaresMarked(lastFrame(), 'g'), LION.squares());
    EXPECT_EQ(struckOf(lastFrame()), struckOnly(indexOf(LION)));
    EXPECT_EQ(whiteLines(lastFrame()), std::vector<std::string>{});
}

// From E up to the right: Up leaves the diagonal for the column, Right comes back to it, Up
// again leaves every line of the start (no line, and Enter does nothing), Right ends on U.
TEST(LevelKeys, TheCursorMovesFreelyAndOnlyAnAlignedLineShowsAndCounts) {
    Script script = cursorTo(EMU.first) + tap(KEY_ENTER) + tap(KEY_UP);
    const int inTheColumn = lastOf(script);
    script = script + tap(KEY_RIGHT);
    const int onTheDiagonal = lastOf(script);
    script = script + tap(KEY_UP) + tap(KEY_ENTER);
    const int offEveryLine = lastOf(script);
    script = script + tap(KEY_RIGHT);
    const int atTheEnd = lastOf(script);
    script = script + tap(KEY_ENTER);
    runGame({levelGrid(), LEVEL_WORDS, WINDOW_SIZE, 2}, script);

    EXPECT_EQ(whiteLines(inTheColumn), lineFrom(EMU.first, {9, 2}));
    EXPECT_EQ(whiteLines(onTheDiagonal), lineFrom(EMU.first, EMU.square(1)));
    EXPECT_EQ(whiteLines(offEveryLine), std::vector<std::string>{});
    EXPECT_EQ(struckOf(offEveryLine), struckOnly(-1));
    EXPECT_EQ(whiteLines(atTheEnd), lineFrom(EMU.first, EMU.last()));
    EXPECT_EQ(squaresMarked(lastFrame(), 'g'), EMU.squares());
    EXPECT_EQ(struckOf(lastFrame()), struckOnly(indexOf(EMU)));
}

// At level 1 the first arrow after the mark still picks the row or column: Right then Down
// leaves the cursor in the row.
TEST(LevelKeys, Level1KeepsTheCursorOnTheMarkedRow) {
    runGame({levelGrid(), LEVEL_WORDS, WINDOW_SIZE, 1},
            cursorTo({12, 10}) + tap(KEY_ENTER) + tap(KEY_RIGHT) + tap(KEY_DOWN));
    EXPECT_EQ(whiteLines(lastFrame()), lineFrom({12, 10}, {12, 11}));
}

}  // namespace
