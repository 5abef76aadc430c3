// The rules of one game, apart from any window: the state of a game (its grid and words, the
// places found, the line being drawn, the keyboard's cursor, the cheat) and the moves that
// change it, applied by applyMove alone. The screen turns input into moves and draws the state.
#pragma once

#include <cstdint>

#include "glyphgrid.h"
#include "grid/occurrences.h"

// Squares a line collects at most: a word has at most 99 letters.
constexpr std::uint32_t LINE_CAPACITY = MAX_WORD_LENGTH - 1;

// What a player can do.
enum PlayMoveKind : std::uint8_t {
    MOVE_LINE_START,   // the pointer went down at `point`: a line starts and ends there; a line
                       // marked with the keyboard is dropped
    MOVE_LINE_EXTEND,  // the pointer is held at `point`: the line's end follows it
    MOVE_LINE_END,     // the pointer went up: the line as last extended is read, and finds the
                       // word it spells
    MOVE_CURSOR,       // an arrow, `rowStep` and `columnStep` squares (one of them 0, the other
                       // -1 or 1): the first shows the cursor on square (0, 0), later ones move it
    MOVE_MARK,         // Enter: marks the cursor's square as a line's start, or, when one is
                       // marked, reads the line from there to the cursor
    MOVE_UNMARK,       // Backspace: drops the marked line
    MOVE_DROP_LINES,   // the line being dragged and the marked one end unread (the F1 box)
    MOVE_CHEAT,        // the cheat code was typed: the cheat mode switches on or off
    MOVE_NEW_PUZZLE,   // the player asks for a new puzzle
};

struct PlayMove {
    PlayMoveKind kind;
    PixelPoint point;  // MOVE_LINE_START and MOVE_LINE_EXTEND: window pixels
    std::int32_t rowStep;  // MOVE_CURSOR
    std::int32_t columnStep;
};

// The line's direction while the keyboard marks one at level 1: open until the first arrow
// after the mark picks the row or the column of the marked square.
enum LineAxis : std::int32_t { AXIS_OPEN = 0, AXIS_ROW = 1, AXIS_COLUMN = 2 };

// The line dragged with the pointer, in window pixels.
struct DragLine {
    PixelPoint start;  // where the button went down
    PixelPoint end;    // where it was held last
    std::int32_t isActive;  // 1 from the press to the release
};

// The keyboard's cursor and the line it marks, in squares.
struct PlayCursor {
    std::int32_t isShown;  // 0 until the first arrow
    std::int32_t row;
    std::int32_t column;
    std::int32_t isMarked;  // 1 from the Enter that marks the start to the end of the line
    std::int32_t startRow;  // the marked square
    std::int32_t startColumn;
    LineAxis axis;  // at level 1: the row or column the line keeps to
};

// A set of squares found for a word, in index order.
struct FoundPlace {
    std::uint16_t squares[LINE_CAPACITY];
    std::uint32_t count;
};

// One game. The grid and the words are the caller's and must outlive the state; everything
// else is the state's own, so two games never share anything.
struct PlayState {
    const char (*grid)[GRID_CAPACITY];
    const char (*words)[MAX_WORD_LENGTH];
    std::uint32_t wordCount;
    std::uint32_t level;  // 1: lines read in index order; 2 and 3: along the line, either way
    SquareLayout layout;  // where the squares lie in the window; layout.side squares a side
    DragLine drag;
    PlayCursor cursor;
    std::uint8_t isSquareFound[GRID_CAPACITY * GRID_CAPACITY];
    std::int32_t isWordFound[MAX_WORDS];
    FoundPlace places[MAX_WORDS];  // word i's place, once it is found
    std::int32_t isCheatActive;
    // Square i belongs to a run of a listed word along the level's directions, as located at
    // the latest switch-on.
    std::uint8_t isCheatSquare[GRID_CAPACITY * GRID_CAPACITY];
    std::int32_t isNewPuzzleAsked;
    std::uint32_t line[LINE_CAPACITY];  // the squares under the line being drawn, as read
    std::uint32_t lineCount;
};

// How a move ended the line being drawn, if it did.
enum PlayLineEnd : std::int32_t {
    LINE_NOT_ENDED = 0,   // no line was read or dropped
    LINE_NO_WORD,         // a line was read and spells no word of the list
    LINE_FOUND,           // a line was read and found a word (PlayChange::foundWord)
    LINE_FOUND_BEFORE,    // a line was read and spells only words found before
    LINE_DROPPED,         // the marked or dragged line ended unread (Backspace, the F1 box)
};

// What one move changed, for whoever mirrors the game (playReport.h).
struct PlayChange {
    std::int32_t isCursorMoved;  // the cursor showed or moved, to square `cursor`
    std::uint32_t cursor;
    std::int32_t isLineChanged;  // the line being drawn now touches state.line (none: count 0)
    const std::uint32_t* line;
    std::uint32_t lineCount;
    std::int32_t foundWord;  // the word found by the move, or -1
    std::uint32_t found[LINE_CAPACITY];  // the squares that turned found with it, index order
    std::uint32_t foundCount;
    std::int32_t isWon;  // the move found the last word not yet found
    PlayLineEnd lineEnd;  // whether the move read or dropped a line, and what the reading gave
};

// Starts a game of `side` x `side` squares of `grid` (side 0: no squares) and words 0 to
// wordCount - 1 of `words` at `level`, with squares of `squareSize` pixels whose top-left
// corner lies at (left, top) of the window: nothing found, no line, no cursor, the cheat off.
// side <= GRID_CAPACITY, wordCount <= MAX_WORDS.
void startPlay(PlayState* state, const char grid[][GRID_CAPACITY], std::uint32_t side,
               const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount, std::uint32_t level,
               float left, float top, std::uint32_t squareSize);

// Applies `move` to `state` and tells what changed.
PlayChange applyMove(PlayState* state, const PlayMove& move);

// The move of `kind` without a point or steps.
PlayMove moveOf(PlayMoveKind kind);

// The line being drawn: the dragged one while the button is held, else the marked one while it
// is shown (at level 1 always, at levels 2 and 3 while the marked square and the cursor's lie on
// one row, column or diagonal, from the centre of the one to the centre of the other).
// isActive 0: no line.
DragLine currentLine(const PlayState& state);

// 1 when every word is found (a game without words is won from the start).
int isPlayWon(const PlayState& state);
