// The rules of one game: which squares a line touches and how it reads them, which word it
// finds, the keyboard's cursor and marked line, and the cheat's located squares.
#include "play/playModel.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// ---- Squares and lines -----------------------------------------------------------------------

std::uint32_t squareAt(const PlayState& state, std::int32_t row, std::int32_t column) {
    return static_cast<std::uint32_t>(row) * state.layout.side + static_cast<std::uint32_t>(column);
}

char letterOf(const PlayState& state, std::uint32_t square) {
    return state.grid[square / state.layout.side][square % state.layout.side];
}

// 1 while the marked square and the cursor's lie on one row, column or diagonal.
int isLineAligned(const PlayCursor& cursor) {
    const std::int32_t rows = cursor.row - cursor.startRow;
    const std::int32_t columns = cursor.column - cursor.startColumn;
    return rows == 0 || columns == 0 || rows == columns || rows == -columns ? 1 : 0;
}

// The keyboard's line, from the centre of the marked square to the centre of the cursor's:
// shown while marked and, at levels 2 and 3 where the cursor goes anywhere, aligned.
DragLine keyboardLine(const PlayState& state) {
    DragLine line{};
    const int isFree = state.level > 1 ? 1 : 0;
    line.isActive =
        state.cursor.isMarked != 0 && (isFree == 0 || isLineAligned(state.cursor) != 0) ? 1 : 0;
    if (line.isActive != 0) {
        line.start = squareCentreOf(state.layout,
                                    squareAt(state, state.cursor.startRow, state.cursor.startColumn));
        line.end = squareCentreOf(state.layout, squareAt(state, state.cursor.row, state.cursor.column));
    }
    return line;
}

// The squares `line` touches, at most LINE_CAPACITY of them, in index order; their number.
std::uint32_t touchedSquares(const PlayState& state, const DragLine& line,
                             std::uint32_t (&squares)[LINE_CAPACITY]) {
    if (state.layout.side == 0) {
        return 0;
    }
    return std::min(squaresTouched(state.layout, line.start, line.end, squares, LINE_CAPACITY),
                    LINE_CAPACITY);
}

// Puts `count` squares of `line`, in index order, into the order the line passes them from its
// start: how levels 2 and 3 read a line.
void orderSquaresAlong(const PlayState& state, const DragLine& line, std::uint32_t* squares,
                       std::uint32_t count) {
    // In squares from the grid's corner, where square (r, c) has its centre at (c + 0.5, r + 0.5).
    const auto size = static_cast<float>(state.layout.squareSize);
    const auto inSquares = [&](float pixels, float origin) {
        return static_cast<double>((pixels - origin) / size);
    };
    orderAlongLine(squares, count, state.layout.side, inSquares(line.start.x, state.layout.left),
                   inSquares(line.start.y, state.layout.top), inSquares(line.end.x, state.layout.left),
                   inSquares(line.end.y, state.layout.top));
}

// The squares of `line` in the order the level reads them; their number.
std::uint32_t readSquares(const PlayState& state, const DragLine& line,
                          std::uint32_t (&squares)[LINE_CAPACITY]) {
    const std::uint32_t count = touchedSquares(state, line, squares);
    if (state.level > 1 && count > 0) {
        orderSquaresAlong(state, line, squares, count);
    }
    return count;
}

// ---- Finding words ---------------------------------------------------------------------------

// The first word equal to `text` (`length` letters) whose found flag is `isFound`, or -1.
int wordFor(const PlayState& state, const char* text, std::uint32_t length, std::int32_t isFound) {
    for (std::uint32_t i = 0; i < state.wordCount; ++i) {
        if ((state.isWordFound[i] != 0) == (isFound != 0) &&
            std::strncmp(text, state.words[i], length) == 0 && state.words[i][length] == '\0') {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// 1 when `squares` (index order) are the place where a word reading `text` was found.
int isFoundPlace(const PlayState& state, const std::uint32_t* squares, std::uint32_t count,
                 const char* text) {
    for (std::uint32_t i = 0; i < state.wordCount; ++i) {
        const FoundPlace& place = state.places[i];
        if (state.isWordFound[i] != 0 && place.count == count &&
            std::equal(squares, squares + count, place.squares) &&
            std::strncmp(text, state.words[i], count) == 0 && state.words[i][count] == '\0') {
            return 1;
        }
    }
    return 0;
}

// Looks up the `count` letters `forward` and `backward` (either may be null): marks the
// first word not found yet that `forward` spells, else the first that `backward` spells, found
// at `squares` (index order), and tells it in `change`. Gives 1 when either text is a listed
// word, found before or not, else 0.
int isSolution(PlayState* state, const char* forward, const char* backward,
               const std::uint32_t* squares, std::uint32_t count, PlayChange* change) {
    const char* texts[] = {forward, backward};
    int isListed = 0;
    for (const char* text : texts) {
        const int word = text != nullptr ? wordFor(*state, text, count, 0) : -1;
        if (word >= 0) {
            state->isWordFound[word] = 1;
            FoundPlace& place = state->places[word];
            place.count = count;
            std::copy(squares, squares + count, place.squares);
            change->foundWord = word;
            change->isWon = isPlayWon(*state);
            return 1;
        }
        isListed |= text != nullptr && wordFor(*state, text, count, 1) >= 0 ? 1 : 0;
    }
    return isListed;
}

// Reads a finished line: when its letters spell a listed word (at levels 2 and 3 read from
// either end), the squares under it turn found, and the first such word not found yet is
// marked with them as its place. A reading that spells a word found at these very squares
// counts for nothing: each place counts once for each word it spells. Tells the word and the squares that turned found in
// `change`.
void updateSelectedSquares(PlayState* state, const DragLine& line, PlayChange* change) {
    std::uint32_t read[LINE_CAPACITY];
    const std::uint32_t count = readSquares(*state, line, read);
    char forward[LINE_CAPACITY + 1];
    char backward[LINE_CAPACITY + 1];
    for (std::uint32_t k = 0; k < count; ++k) {
        forward[k] = letterOf(*state, read[k]);
        backward[count - 1 - k] = forward[k];
    }
    forward[count] = '\0';
    backward[count] = '\0';
    const char* otherWay = state->level > 1 && count > 0 ? backward : nullptr;
    std::uint32_t squares[LINE_CAPACITY];
    std::copy(read, read + count, squares);
    std::sort(squares, squares + count);
    // A reading whose word was found at these very squares reads nothing.
    const int isForwardSeen = isFoundPlace(*state, squares, count, forward);
    const int isBackwardSeen =
        otherWay != nullptr ? isFoundPlace(*state, squares, count, otherWay) : 0;
    const char* oneWay = isForwardSeen == 0 ? forward : nullptr;
    if (isBackwardSeen != 0) {
        otherWay = nullptr;
    }
    const int isListed = isSolution(state, oneWay, otherWay, squares, count, change);
    if (change->foundWord >= 0) {
        change->lineEnd = LINE_FOUND;
    } else if (isListed != 0 || isForwardSeen != 0 || isBackwardSeen != 0) {
        change->lineEnd = LINE_FOUND_BEFORE;
    } else {
        change->lineEnd = LINE_NO_WORD;
    }
    if (isListed == 0) {
        return;
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        if (state->isSquareFound[squares[k]] == 0) {
            state->isSquareFound[squares[k]] = 1;
            if (change->foundWord >= 0) {
                change->found[change->foundCount++] = squares[k];
            }
        }
    }
}

// ---- The keyboard ----------------------------------------------------------------------------

// One arrow. While a line is marked at level 1 the cursor keeps to the row or the column of
// the marked square, whichever the first arrow after the mark goes along; it stops at the edges.
void moveCursor(PlayState* state, std::int32_t rowStep, std::int32_t columnStep) {
    PlayCursor& cursor = state->cursor;
    if (cursor.isShown == 0) {
        cursor.isShown = 1;
        return;
    }
    if (cursor.isMarked != 0 && state->level <= 1) {
        const LineAxis axis = rowStep != 0 ? AXIS_COLUMN : AXIS_ROW;
        if (cursor.axis == AXIS_OPEN) {
            cursor.axis = axis;
        } else if (cursor.axis != axis) {
            return;
        }
    }
    const auto side = static_cast<std::int32_t>(state->layout.side);
    const std::int32_t row = cursor.row + rowStep;
    const std::int32_t column = cursor.column + columnStep;
    if (row >= 0 && row < side && column >= 0 && column < side) {
        cursor.row = row;
        cursor.column = column;
    }
}

// Enter: marks the start, or reads the marked line when it is shown.
void markOrRead(PlayState* state, PlayChange* change) {
    PlayCursor& cursor = state->cursor;
    if (cursor.isShown == 0) {
        return;
    }
    if (cursor.isMarked == 0) {
        cursor.isMarked = 1;
        cursor.startRow = cursor.row;
        cursor.startColumn = cursor.column;
        cursor.axis = AXIS_OPEN;
        return;
    }
    const DragLine line = keyboardLine(*state);
    if (line.isActive != 0) {
        updateSelectedSquares(state, line, change);
        cursor.isMarked = 0;
    }
}

// ---- The cheat -------------------------------------------------------------------------------

void markCheatLine(const OccurrenceLine& line, void* context) {
    auto* state = static_cast<PlayState*>(context);
    for (std::uint32_t k = 0; k < line.count; ++k) {
        state->isCheatSquare[line.squares[k]] = 1;
    }
}

// Locates every run of every listed word along the level's directions (findAllWords).
void findAllWords(PlayState* state) {
    std::memset(state->isCheatSquare, 0, sizeof(state->isCheatSquare));
    visitOccurrences(state->grid, state->layout.side, state->words, state->wordCount, state->level,
                     LINES_IN_DIRECTIONS, markCheatLine, state);
}

// ---- Moves -----------------------------------------------------------------------------------

// Applies the move to the state alone; applyMove tells what changed.
void changeState(PlayState* state, const PlayMove& move, PlayChange* change) {
    const int isGrid = state->layout.side > 0 ? 1 : 0;
    // While a line is dragged the keys do nothing.
    const int isKeyFree = state->drag.isActive == 0 && isGrid != 0 ? 1 : 0;
    switch (move.kind) {
        case MOVE_LINE_START:
            state->drag = DragLine{move.point, move.point, 1};
            state->cursor.isMarked = 0;
            break;
        case MOVE_LINE_EXTEND:
            state->drag.end = move.point;
            break;
        case MOVE_LINE_END:
            // NOTE: The release reads the line as it stands, whether a press began it or not.
            updateSelectedSquares(state, state->drag, change);
            state->drag.isActive = 0;
            break;
        case MOVE_CURSOR:
            if (isKeyFree != 0) {
                moveCursor(state, move.rowStep, move.columnStep);
            }
            break;
        case MOVE_MARK:
            if (isKeyFree != 0) {
                markOrRead(state, change);
            }
            break;
        case MOVE_UNMARK:
            if (isKeyFree != 0 && state->cursor.isMarked != 0) {
                state->cursor.isMarked = 0;
                change->lineEnd = LINE_DROPPED;
            }
            break;
        case MOVE_DROP_LINES:
            if (state->drag.isActive != 0 || state->cursor.isMarked != 0) {
                change->lineEnd = LINE_DROPPED;
            }
            state->drag.isActive = 0;
            state->cursor.isMarked = 0;
            break;
        case MOVE_CHEAT:
            state->isCheatActive = state->isCheatActive == 0 ? 1 : 0;
            if (state->isCheatActive != 0) {
                findAllWords(state);
            }
            break;
        case MOVE_NEW_PUZZLE:
            state->isNewPuzzleAsked = 1;
            break;
    }
}

}  // namespace

void startPlay(PlayState* state, const char grid[][GRID_CAPACITY], std::uint32_t side,
               const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount, std::uint32_t level,
               float left, float top, std::uint32_t squareSize) {
    assert(side <= GRID_CAPACITY && wordCount <= MAX_WORDS);
    std::memset(state, 0, sizeof(*state));
    state->grid = grid;
    state->words = words;
    state->wordCount = wordCount;
    state->level = level;
    state->layout = SquareLayout{left, top, squareSize, side};
    state->cursor.axis = AXIS_OPEN;
}

PlayMove moveOf(PlayMoveKind kind) { return PlayMove{kind, {0.0f, 0.0f}, 0, 0}; }

DragLine currentLine(const PlayState& state) {
    return state.drag.isActive != 0 ? state.drag : keyboardLine(state);
}

int isPlayWon(const PlayState& state) {
    for (std::uint32_t i = 0; i < state.wordCount; ++i) {
        if (state.isWordFound[i] == 0) {
            return 0;
        }
    }
    return 1;
}

PlayChange applyMove(PlayState* state, const PlayMove& move) {
    PlayChange change{};
    change.foundWord = -1;
    const std::int32_t wasShown = state->cursor.isShown;
    const std::uint32_t cursorBefore = squareAt(*state, state->cursor.row, state->cursor.column);
    changeState(state, move, &change);
    const std::uint32_t cursor = squareAt(*state, state->cursor.row, state->cursor.column);
    if (state->cursor.isShown != 0 && (wasShown == 0 || cursor != cursorBefore)) {
        change.isCursorMoved = 1;
        change.cursor = cursor;
    }
    std::uint32_t line[LINE_CAPACITY];
    const DragLine shown = currentLine(*state);
    const std::uint32_t lineCount = shown.isActive != 0 ? readSquares(*state, shown, line) : 0;
    if (lineCount != state->lineCount || !std::equal(line, line + lineCount, state->line)) {
        std::copy(line, line + lineCount, state->line);
        state->lineCount = lineCount;
        change.isLineChanged = 1;
    }
    change.line = state->line;
    change.lineCount = state->lineCount;
    return change;
}
