// Runs the game screen: builds the screen records, runs the frame loop that draws them, turns
// dragged mouse lines and lines marked with the keyboard into found words and, unless built
// plain, keeps the cheat mode.
#include "graphicalGame+Cheats.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "grid/occurrences.h"
#include "play/playReport.h"
#include "raylib.h"

namespace {

// ---- Constants -------------------------------------------------------------------------------

constexpr std::uint32_t TEXT_SIZE = 256;             // bytes of a banner or win message text
constexpr std::uint32_t SEARCH_WORD_TEXT_SIZE = 100;  // bytes of a word's display text buffer
constexpr std::uint32_t DISPLAY_TEXT_LENGTH = 15;     // characters of a display text, at most
constexpr std::uint32_t SHORTENED_LENGTH = 12;        // characters kept before "..."
constexpr std::uint32_t SELECTION_TEXT_SIZE = 100;    // bytes of the text a line collects
constexpr std::uint32_t BANNER_FONT_SIZE = 18;
constexpr std::int32_t WORD_FONT_SIZE = 18;
constexpr std::uint32_t WIN_FONT_SIZE = 30;
constexpr std::uint32_t WORD_START_X = 5;    // layout cursor of the word list, panel pixels
constexpr std::uint32_t WORD_START_Y = 15;
constexpr std::uint32_t WORD_STEP_X = 205;   // from one word to the next in a row
constexpr std::uint32_t WORD_STEP_Y = 26;    // from one row of words to the next
constexpr int TARGET_FPS = 60;
constexpr int CURSOR_WIDTH = 3;  // of the keyboard cursor's frame, pixels
constexpr std::uint32_t HELP_LINE_COUNT = 24;   // lines of the F1 box, at most
constexpr std::uint32_t HELP_LINE_SIZE = 256;   // bytes of one of its lines
constexpr std::int32_t HELP_FONT_SIZE = 16;  // apart from the list's 18
constexpr float HELP_MARGIN = 20.0f;   // from the window's sides and the grid's top to the box
constexpr float HELP_PADDING = 16.0f;  // from the box's edge to its text
constexpr float HELP_LINE_STEP = 23.0f;

constexpr const char* WINDOW_TITLE = "Glyphgrid";
constexpr const char* HELPER_TEXT =
    "Please search below for the words located at the bottom \n"
    "and draw a line exactly on the desired characters ...";
constexpr const char* WIN_TEXT = "Congratulations! You won!";

// ---- Screen records --------------------------------------------------------------------------

// One letter square of the grid.
struct CharSquare {
    Vector2 position;   // top-left corner relative to the panel's bounds, pixels
    char character[2];  // the letter code and a 0 byte: what lines and the cheat compare
    char text[LETTER_TEXT_SIZE];  // the letter as drawn (UTF-8)
    std::int32_t isFound;
};

// The letter grid on screen. Copies share `squares`; only startGame's copy releases it.
struct CharSquarePanel {
    CharSquare* squares;      // n x n squares, row-major: row r, column c at r * n + c
    std::uint32_t count;      // n * n, or 0 when the array could not be allocated
    std::uint32_t squareSize;  // side of every square, pixels
    std::uint32_t fontSize;   // size of the letters
    Rectangle bounds;         // the panel's area in the window
};

// One entry of the list of words to find.
struct SearchWord {
    char text[SEARCH_WORD_TEXT_SIZE];  // display text: at most 15 characters and a 0 byte
    char* word;                        // the complete word, owned, compared with lines
    Vector2 position;                  // top-left corner of the text relative to the panel
    std::int32_t isFound;
};

// The list of words to find. Copies share `words` and the word copies.
struct SearchWordPanel {
    SearchWord* words;   // one entry per word in list order; null without words
    std::uint32_t count;
    std::int32_t fontSize;
    Rectangle bounds;    // the panel's area in the window
};

// The instruction banner at the top of the window.
struct HelperMessage {
    char text[TEXT_SIZE];
    Rectangle bounds;
    std::uint32_t fontSize;
};

// The message shown once every word is found.
struct WinMessage {
    char text[TEXT_SIZE];
    Vector2 position;  // top-left corner of the text in the window
    std::uint32_t fontSize;
};

// The box that F1 shows over the grid, with the options' help text wrapped to its width.
struct HelpBox {
    char lines[HELP_LINE_COUNT][HELP_LINE_SIZE];
    std::uint32_t lineCount;
    Rectangle bounds;            // window pixels
    std::int32_t isShown;
    std::int32_t isMouseBlocked;  // 1 after the box closed, until the left button is up
};

// The line the player drags, in window pixels.
struct MouseSelection {
    Vector2 start;  // where the button went down
    Vector2 end;    // pointer in the latest frame the button was held
    std::int32_t isActive;  // 1 from the press to the release
};

// The line's direction while the keyboard marks one: open until the first arrow key after the
// mark picks the row or the column of the marked square.
enum LineAxis : std::int32_t { AXIS_OPEN = 0, AXIS_ROW = 1, AXIS_COLUMN = 2 };

// The keyboard's cursor and the line it marks, in squares.
struct KeyboardSelection {
    std::int32_t isShown;  // 0 until the first arrow key; nothing is drawn before
    std::int32_t row;      // the cursor's square
    std::int32_t column;
    std::int32_t isMarked;  // 1 from the Enter that marks the start to the end of the line
    std::int32_t startRow;  // the marked square
    std::int32_t startColumn;
    LineAxis axis;         // at level 1: the row or column the line keeps to
    std::int32_t isFree;   // 1 at levels 2 and 3: the cursor goes anywhere after the mark, and
                           // the line shows while the two squares share a row, column or diagonal
};

// ---- Conversions -----------------------------------------------------------------------------

// raylib takes integer pixels; every sum is formed in float first and cut toward zero here.
int toPixel(float value) { return static_cast<int>(value); }

// The window position of a square's top-left corner. Drawing and hit-testing both use it, so
// a line is tested against the squares exactly where they are seen.
Vector2 squareCorner(const CharSquarePanel& panel, const CharSquare& square) {
    return {panel.bounds.x + square.position.x, panel.bounds.y + square.position.y};
}

// The number of squares along a side of the panel, which holds side x side squares or none.
std::uint32_t gridSide(const CharSquarePanel& panel) {
    std::uint32_t side = 0;
    while (side * side < panel.count) {
        ++side;
    }
    assert(side * side == panel.count && side <= GRID_CAPACITY);
    return side;
}

// The window position of the top-left corner of the square in `row` and `column`.
Vector2 squareCornerAt(const CharSquarePanel& panel, std::int32_t row, std::int32_t column) {
    const std::uint32_t index = static_cast<std::uint32_t>(row) * gridSide(panel) +
                                static_cast<std::uint32_t>(column);
    return squareCorner(panel, panel.squares[index]);
}

// Half the side of a square in whole pixels: the radius of the circle the hit test takes, and
// how far its centre lies from the square's corner.
// NOTE: At an odd side (53 pixels in a 15 x 15 grid) the circle is half a pixel smaller than
// the square's, and neighbouring circles do not quite meet; the answer key reckons with it.
float halfSquare(const CharSquarePanel& panel) {
    return static_cast<float>(panel.squareSize / 2);
}

// The window position of the centre of the square in `row` and `column`.
Vector2 squareCentre(const CharSquarePanel& panel, std::int32_t row, std::int32_t column) {
    const Vector2 corner = squareCornerAt(panel, row, column);
    const float half = halfSquare(panel);
    return {corner.x + half, corner.y + half};
}

// ---- Building the screen ---------------------------------------------------------------------

HelperMessage createHelperMessage(std::uint32_t windowSize) {
    HelperMessage banner{};
    banner.bounds = {0.0f, 0.0f, static_cast<float>(windowSize), 0.0f};
    banner.fontSize = BANNER_FONT_SIZE;
    std::strncpy(banner.text, HELPER_TEXT, TEXT_SIZE);
    banner.text[TEXT_SIZE - 1] = '\0';
    // Three lines of height: the two lines of text and the space around them.
    banner.bounds.height = static_cast<float>(3 * banner.fontSize);
    return banner;
}

CharSquare createSquare(std::int32_t row, std::int32_t column, char letter,
                        std::uint32_t squareSize, const GameOptions& options) {
    CharSquare square{};
    square.position = {static_cast<float>(static_cast<std::uint32_t>(column) * squareSize),
                       static_cast<float>(static_cast<std::uint32_t>(row) * squareSize)};
    square.character[0] = letter;
    square.character[1] = '\0';
    std::strncpy(square.text,
                 letterText(options.letters, static_cast<unsigned char>(letter),
                            options.isLowercase),
                 LETTER_TEXT_SIZE);
    square.text[LETTER_TEXT_SIZE - 1] = '\0';
    square.isFound = 0;
    return square;
}

// The grid's squares share the window's width whatever their number, so a small grid has
// large squares; what whole pixels leave over stays empty, right of and below the squares.
CharSquarePanel createCharSquarePanel(const char grid[][GRID_CAPACITY], std::uint32_t n,
                                      std::uint32_t windowSize, const GameOptions& options) {
    CharSquarePanel panel{};
    const std::uint64_t byteCount = std::uint64_t{n} * n * sizeof(CharSquare);
    panel.squares = static_cast<CharSquare*>(std::malloc(byteCount));
    panel.count = 0;
    // A grid without squares gets no size rather than an infinite one.
    panel.squareSize =
        n == 0 ? 0 : static_cast<std::uint32_t>(static_cast<double>(windowSize) / n);
    panel.fontSize = static_cast<std::uint32_t>(panel.squareSize * 0.75);
    panel.bounds = {0.0f, 0.0f, static_cast<float>(windowSize), static_cast<float>(windowSize)};
    if (panel.squares == nullptr) {
        return panel;
    }
    for (std::uint32_t row = 0; row < n; ++row) {
        for (std::uint32_t col = 0; col < n; ++col) {
            panel.squares[panel.count] = createSquare(static_cast<std::int32_t>(row),
                                                      static_cast<std::int32_t>(col),
                                                      grid[row][col], panel.squareSize,
                                                      options);
            ++panel.count;
        }
    }
    return panel;
}

void freeCharSquarePanel(CharSquarePanel* panel) {
    std::free(panel->squares);
    panel->squares = nullptr;
    panel->count = 0;
}

void freeSearchWordPanel(SearchWordPanel* panel) {
    if (panel->words != nullptr) {
        for (std::uint32_t i = 0; i < panel->count; ++i) {
            std::free(panel->words[i].word);
        }
        std::free(panel->words);
    }
    panel->words = nullptr;
    panel->count = 0;
    panel->bounds.width = 0.0f;
    panel->bounds.height = 0.0f;
}

SearchWordPanel createSearchWordPanel(const char words[][MAX_WORD_LENGTH],
                                      std::uint32_t wordCount, std::uint32_t windowSize,
                                      const GameOptions& options) {
    SearchWordPanel panel{};
    panel.words = nullptr;
    panel.count = 0;
    panel.fontSize = WORD_FONT_SIZE;
    panel.bounds = {0.0f, static_cast<float>(windowSize), static_cast<float>(windowSize), 0.0f};
    std::uint32_t x = WORD_START_X;
    std::uint32_t y = WORD_START_Y;
    if (wordCount > 0) {
        panel.words = static_cast<SearchWord*>(std::malloc(wordCount * sizeof(SearchWord)));
    }
    if (panel.words == nullptr) {
        return panel;
    }
    for (std::uint32_t i = 0; i < wordCount; ++i) {
        SearchWord entry{};
        // One letter a byte: a word of more than DISPLAY_TEXT_LENGTH letters shows its first
        // SHORTENED_LENGTH and "...".
        const std::size_t length = std::strlen(words[i]);
        const std::string shown =
            length > DISPLAY_TEXT_LENGTH
                ? wordText(options.letters, words[i], SHORTENED_LENGTH, options.isLowercase) + "..."
                : wordText(options.letters, words[i], DISPLAY_TEXT_LENGTH, options.isLowercase);
        std::strncpy(entry.text, shown.c_str(), SEARCH_WORD_TEXT_SIZE);
        entry.text[SEARCH_WORD_TEXT_SIZE - 1] = '\0';
        entry.word = static_cast<char*>(std::malloc(length + 1));
        if (entry.word == nullptr) {
            // Entries 0 to i - 1 hold their copies; the panel is emptied as a whole.
            panel.count = i;
            freeSearchWordPanel(&panel);
            return panel;
        }
        std::memcpy(entry.word, words[i], length + 1);
        entry.isFound = 0;
        entry.position = {static_cast<float>(x), static_cast<float>(y)};
        panel.words[i] = entry;
        x += WORD_STEP_X;
        if (x > windowSize) {  // a word may start exactly at the window's width
            x = WORD_START_X;
            y += WORD_STEP_Y;
        }
    }
    panel.count = wordCount;
    panel.bounds.height = panel.words[panel.count - 1].position.y + WORD_STEP_Y;
    return panel;
}

WinMessage createWinMessage(std::uint32_t windowSize) {
    WinMessage message{};
    std::strncpy(message.text, WIN_TEXT, TEXT_SIZE);
    message.text[TEXT_SIZE - 1] = '\0';
    message.fontSize = WIN_FONT_SIZE;
    // NOTE: 0.52 of the font size per letter is an estimate of the drawn width, so the text
    // is only roughly centred across the window.
    const std::uint32_t letterUnits =
        static_cast<std::uint32_t>(std::strlen(message.text)) * message.fontSize;
    message.position.x = static_cast<float>((windowSize - letterUnits * 0.52) / 2);
    message.position.y = static_cast<float>(windowSize / 2);
    return message;
}

// ---- Cheat mode ------------------------------------------------------------------------------

#ifndef GLYPHGRID_PLAIN

constexpr const char* CHEAT_CODE = "zeqa";
constexpr Color CHEAT_FILL = {0, 30, 80, 255};  // unfound squares of located words

// 1 while the cheat mode is on. Lives for the whole process; each game starts with it off.
int isCheatActive = 0;
// Entry i is 1 when square i belongs to an occurrence of a listed word located at the latest
// switch-on. Room for the largest grid; only the first side x side entries are used.
int isCheatSquare[GRID_CAPACITY * GRID_CAPACITY] = {};

// The grid's letters and the words as the locator reads them, copied at each switch-on.
LetterGrid cheatGrid = {};
WordList cheatWords = {};

void markCheatLine(const OccurrenceLine& line, void* /*context*/) {
    for (std::uint32_t k = 0; k < line.count; ++k) {
        isCheatSquare[line.squares[k]] = 1;
    }
}

// Locates every occurrence of every listed word along the level's directions.
void findAllWords(CharSquarePanel squarePanel, SearchWordPanel wordPanel, std::uint32_t level) {
    const std::uint32_t side = gridSide(squarePanel);
    std::memset(isCheatSquare, 0, sizeof(isCheatSquare));
    for (std::uint32_t i = 0; i < squarePanel.count; ++i) {
        cheatGrid[i / side][i % side] = squarePanel.squares[i].character[0];
    }
    for (std::uint32_t i = 0; i < wordPanel.count; ++i) {
        std::strncpy(cheatWords[i], wordPanel.words[i].word, MAX_WORD_LENGTH - 1);
        cheatWords[i][MAX_WORD_LENGTH - 1] = '\0';
    }
    visitOccurrences(cheatGrid, side, cheatWords, wordPanel.count, level, LINES_IN_DIRECTIONS,
                     markCheatLine, nullptr);
}

// The low bytes of the last four characters typed, oldest first.
char typedCode[5] = {};

// Turns the mode off and forgets what was typed, so a new game starts without either.
void resetCheats() {
    isCheatActive = 0;
    std::memset(typedCode, 0, sizeof(typedCode));
}

// Feeds the characters typed since the last frame into the code and toggles the mode on
// every completed code.
void handleCheatInput(CharSquarePanel squarePanel, SearchWordPanel wordPanel,
                      std::uint32_t level) {
    for (int c = GetCharPressed(); c > 0; c = GetCharPressed()) {
        typedCode[0] = typedCode[1];
        typedCode[1] = typedCode[2];
        typedCode[2] = typedCode[3];
        typedCode[3] = static_cast<char>(c & 0xFF);
        typedCode[4] = '\0';
        if (std::strcmp(typedCode, CHEAT_CODE) == 0) {
            isCheatActive = isCheatActive == 0 ? 1 : 0;
            if (isCheatActive != 0) {
                findAllWords(squarePanel, wordPanel, level);
            }
            // A 0 byte in front keeps the code's last letters from matching again.
            typedCode[0] = '\0';
        }
    }
}

#endif

// ---- Finding words ---------------------------------------------------------------------------

// Marks the first listed word equal to `text` that is not found yet. Gives 1 when `text`
// equals a listed word, found before or not, else 0.
int isSolution(const char* text, SearchWordPanel wordPanel) {
    int isListed = 0;
    for (std::uint32_t i = 0; i < wordPanel.count; ++i) {
        if (std::strcmp(text, wordPanel.words[i].word) == 0) {
            isListed = 1;
            if (wordPanel.words[i].isFound == 0) {
                wordPanel.words[i].isFound = 1;
                return 1;
            }
        }
    }
    return isListed;
}

// Collects the squares whose inscribed circles the line touches, in index order, at most
// SELECTION_TEXT_SIZE - 1 of them: their letters into `text` (0-terminated) and their indices
// into `indices`. Gives the number collected.
std::uint32_t collectTouchedSquares(const MouseSelection& selection,
                                    const CharSquarePanel& squarePanel,
                                    char (&text)[SELECTION_TEXT_SIZE], std::uint32_t* indices) {
    const float radius = halfSquare(squarePanel);
    std::uint32_t selectedCount = 0;
    for (std::uint32_t i = 0; i < squarePanel.count && selectedCount < SELECTION_TEXT_SIZE - 1;
         ++i) {
        const Vector2 corner = squareCorner(squarePanel, squarePanel.squares[i]);
        const Vector2 centre = {corner.x + radius, corner.y + radius};
        if (CheckCollisionCircleLine(centre, radius, selection.start, selection.end)) {
            text[selectedCount] = squarePanel.squares[i].character[0];
            indices[selectedCount] = i;
            ++selectedCount;
        }
    }
    text[selectedCount] = '\0';
    return selectedCount;
}

// The first listed word equal to `text` that is not found yet, or -1.
int unfoundWordFor(const char* text, SearchWordPanel wordPanel) {
    for (std::uint32_t i = 0; i < wordPanel.count; ++i) {
        if (wordPanel.words[i].isFound == 0 && std::strcmp(text, wordPanel.words[i].word) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// isSolution for a line read from either end: the letters `forward` from where the line
// started, `backward` from where it ended. A word not found yet is marked first, the one read
// forward before the one read backward. Gives 1 when either reading is a listed word.
int isSolutionEitherWay(const char* forward, const char* backward, SearchWordPanel wordPanel) {
    int word = unfoundWordFor(forward, wordPanel);
    word = word >= 0 ? word : unfoundWordFor(backward, wordPanel);
    if (word >= 0) {
        wordPanel.words[word].isFound = 1;
        return 1;
    }
    return isSolution(forward, wordPanel) != 0 || isSolution(backward, wordPanel) != 0 ? 1 : 0;
}

// The line's squares, collected in index order, put in the order the line passes them, from
// its start; `text` gets their letters in that order.
void readAlongLine(const MouseSelection& selection, const CharSquarePanel& squarePanel,
                   std::uint32_t* indices, std::uint32_t count, char* text) {
    // In squares from the grid's corner, where square (r, c) has its centre at (c + 0.5, r + 0.5).
    const auto size = static_cast<float>(squarePanel.squareSize);
    const auto inSquares = [&](float pixels, float origin) {
        return static_cast<double>((pixels - origin) / size);
    };
    orderAlongLine(indices, count, gridSide(squarePanel),
                   inSquares(selection.start.x, squarePanel.bounds.x),
                   inSquares(selection.start.y, squarePanel.bounds.y),
                   inSquares(selection.end.x, squarePanel.bounds.x),
                   inSquares(selection.end.y, squarePanel.bounds.y));
    for (std::uint32_t k = 0; k < count; ++k) {
        text[k] = squarePanel.squares[indices[k]].character[0];
    }
    text[count] = '\0';
}

// Evaluates a finished line: when its letters spell a listed word, that word and the
// squares under the line are marked found. At level 1 the letters are read in index order; at
// levels 2 and 3 along the line, from either end.
void updateSelectedSquares(MouseSelection selection, CharSquarePanel squarePanel,
                           SearchWordPanel wordPanel, std::uint32_t level) {
    char text[SELECTION_TEXT_SIZE];
    std::uint32_t indices[GRID_CAPACITY * GRID_CAPACITY];
    assert(squarePanel.count <= GRID_CAPACITY * GRID_CAPACITY);
    const std::uint32_t selectedCount =
        collectTouchedSquares(selection, squarePanel, text, indices);
    int isWord = 0;
    if (level <= 1 || selectedCount == 0) {
        isWord = isSolution(text, wordPanel);
    } else {
        readAlongLine(selection, squarePanel, indices, selectedCount, text);
        char backward[SELECTION_TEXT_SIZE];
        for (std::uint32_t k = 0; k < selectedCount; ++k) {
            backward[k] = text[selectedCount - 1 - k];
        }
        backward[selectedCount] = '\0';
        isWord = isSolutionEitherWay(text, backward, wordPanel);
    }
    if (isWord == 0) {
        return;
    }
    for (std::uint32_t k = 0; k < selectedCount; ++k) {
        squarePanel.squares[indices[k]].isFound = 1;
    }
}

// Follows the left button: a press starts the line, holding moves its end, the release
// evaluates the line as it was drawn in the frame before.
void handleMouseInput(MouseSelection* selection, CharSquarePanel squarePanel,
                      SearchWordPanel wordPanel, std::uint32_t level) {
    if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) {
        selection->start = GetMousePosition();
        selection->end = selection->start;
        selection->isActive = 1;
    } else if (IsMouseButtonReleased(MOUSE_BUTTON_LEFT)) {
        updateSelectedSquares(*selection, squarePanel, wordPanel, level);
        selection->isActive = 0;
    } else if (IsMouseButtonDown(MOUSE_BUTTON_LEFT)) {
        selection->end = GetMousePosition();
    }
}

// 1 while the marked square and the cursor's lie on one row, column or diagonal.
int isLineAligned(const KeyboardSelection& keys) {
    const std::int32_t rows = keys.row - keys.startRow;
    const std::int32_t columns = keys.column - keys.startColumn;
    return rows == 0 || columns == 0 || rows == columns || rows == -columns ? 1 : 0;
}

// The keyboard's line as a mouse line: from the centre of the marked square to the centre of
// the cursor's square, active while marked and, when the cursor is free, aligned. It is drawn
// and tested as a dragged line is.
MouseSelection keyboardLine(const KeyboardSelection& keys, const CharSquarePanel& squarePanel) {
    MouseSelection line{};
    line.isActive = keys.isMarked != 0 && (keys.isFree == 0 || isLineAligned(keys) != 0) ? 1 : 0;
    if (line.isActive != 0) {
        line.start = squareCentre(squarePanel, keys.startRow, keys.startColumn);
        line.end = squareCentre(squarePanel, keys.row, keys.column);
    }
    return line;
}

// One arrow key: the first shows the cursor on square (0, 0); later ones move it one square,
// stopping at the edges. While a line is marked at level 1 the cursor keeps to the row or the
// column of the marked square, whichever the first arrow after the mark goes along.
void moveCursor(KeyboardSelection* keys, std::int32_t rowStep, std::int32_t columnStep,
                std::int32_t side) {
    if (keys->isShown == 0) {
        keys->isShown = 1;
        return;
    }
    if (keys->isMarked != 0 && keys->isFree == 0) {
        const LineAxis axis = rowStep != 0 ? AXIS_COLUMN : AXIS_ROW;
        if (keys->axis == AXIS_OPEN) {
            keys->axis = axis;
        } else if (keys->axis != axis) {
            return;
        }
    }
    const std::int32_t row = keys->row + rowStep;
    const std::int32_t column = keys->column + columnStep;
    if (row >= 0 && row < side && column >= 0 && column < side) {
        keys->row = row;
        keys->column = column;
    }
}

bool isArrowTaken(int key) { return IsKeyPressed(key) || IsKeyPressedRepeat(key); }

// Follows the arrows, Enter and Backspace; runs after handleMouseInput. A drag takes the
// grid: while it lasts the keys do nothing and a marked line is dropped. In one frame the
// arrows come first, then Enter, then Backspace.
void handleKeyboardInput(KeyboardSelection* keys, const MouseSelection& drag,
                         CharSquarePanel squarePanel, SearchWordPanel wordPanel,
                         std::uint32_t level) {
    if (drag.isActive != 0) {
        keys->isMarked = 0;
        return;
    }
    if (squarePanel.count == 0) {
        return;
    }
    const auto side = static_cast<std::int32_t>(gridSide(squarePanel));
    struct Arrow {
        int key;
        std::int32_t rowStep;
        std::int32_t columnStep;
    };
    constexpr Arrow ARROWS[] = {
        {KEY_RIGHT, 0, 1}, {KEY_LEFT, 0, -1}, {KEY_DOWN, 1, 0}, {KEY_UP, -1, 0}};
    for (const Arrow& arrow : ARROWS) {
        if (isArrowTaken(arrow.key)) {
            moveCursor(keys, arrow.rowStep, arrow.columnStep, side);
        }
    }
    if (keys->isShown != 0 && (IsKeyPressed(KEY_ENTER) || IsKeyPressed(KEY_KP_ENTER))) {
        if (keys->isMarked == 0) {
            keys->isMarked = 1;
            keys->startRow = keys->row;
            keys->startColumn = keys->column;
            keys->axis = AXIS_OPEN;
        } else if (keyboardLine(*keys, squarePanel).isActive != 0) {
            updateSelectedSquares(keyboardLine(*keys, squarePanel), squarePanel, wordPanel, level);
            keys->isMarked = 0;
        }
    }
    if (IsKeyPressed(KEY_BACKSPACE)) {
        keys->isMarked = 0;
    }
}

// ---- Drawing ---------------------------------------------------------------------------------

int allWordsFound(SearchWordPanel wordPanel) {
    for (std::uint32_t i = 0; i < wordPanel.count; ++i) {
        if (wordPanel.words[i].isFound == 0) {
            return 0;
        }
    }
    return 1;
}

void drawHelperMessage(HelperMessage banner) {
    DrawRectangle(toPixel(banner.bounds.x), toPixel(banner.bounds.y),
                  toPixel(banner.bounds.width), toPixel(banner.bounds.height), BLACK);
    DrawText(banner.text, toPixel(banner.bounds.x + 5.0f), toPixel(banner.bounds.y + 5.0f),
             static_cast<int>(banner.fontSize), WHITE);
}

void drawSquares(CharSquarePanel squarePanel) {
    const auto offset = static_cast<float>(squarePanel.squareSize / 4);
    const auto size = static_cast<int>(squarePanel.squareSize);
    for (std::uint32_t i = 0; i < squarePanel.count; ++i) {
        const CharSquare& square = squarePanel.squares[i];
        const Vector2 corner = squareCorner(squarePanel, square);
        Color fill = DARKBLUE;
        Color letterColour = LIGHTGRAY;
        if (square.isFound != 0) {
            fill = GREEN;
            letterColour = BLACK;
        }
#ifndef GLYPHGRID_PLAIN
        else if (isCheatActive != 0 && isCheatSquare[i] != 0) {
            fill = CHEAT_FILL;
        }
#endif
        const int x = toPixel(corner.x);
        const int y = toPixel(corner.y);
        DrawRectangle(x, y, size, size, fill);
        for (int j = 1; j <= 3; ++j) {
            DrawRectangleLines(x, y, size - j, size - j, LIGHTGRAY);
        }
        DrawText(square.text, toPixel(corner.x + offset), toPixel(corner.y + offset),
                 static_cast<int>(squarePanel.fontSize), letterColour);
    }
}

// A yellow frame inside the outlines of the cursor's square. The outlines take the square's
// first column and row and the three before its last, so the frame's outer edge spans the
// side - 5 pixels between them.
void drawCursor(KeyboardSelection keys, CharSquarePanel squarePanel) {
    if (keys.isShown == 0) {
        return;
    }
    const Vector2 corner = squareCornerAt(squarePanel, keys.row, keys.column);
    const int side = static_cast<int>(squarePanel.squareSize) - 5;
    for (int i = 0; i < CURSOR_WIDTH; ++i) {
        DrawRectangleLines(toPixel(corner.x) + 1 + i, toPixel(corner.y) + 1 + i, side - 2 * i,
                           side - 2 * i, YELLOW);
    }
}

void drawSearchWordPanel(SearchWordPanel wordPanel) {
    for (std::uint32_t i = 0; i < wordPanel.count; ++i) {
        const SearchWord& entry = wordPanel.words[i];
        const float x = entry.position.x + wordPanel.bounds.x;
        const float y = entry.position.y + wordPanel.bounds.y;
        DrawText(entry.text, toPixel(x), toPixel(y), wordPanel.fontSize, WHITE);
        if (entry.isFound != 0) {
            const int width = MeasureText(entry.text, wordPanel.fontSize);
            // Four lines thick, from 3 pixels before the text to 3 past its end.
            for (int j = 0; j < 4; ++j) {
                const float lineY = y + 5.0f + static_cast<float>(j);
                DrawLine(toPixel(x - 3.0f), toPixel(lineY),
                         toPixel(x + static_cast<float>(width) + 3.0f), toPixel(lineY), GREEN);
            }
        }
    }
}

void drawSelection(MouseSelection selection) {
    if (selection.isActive != 0) {
        DrawLine(toPixel(selection.start.x), toPixel(selection.start.y),
                 toPixel(selection.end.x), toPixel(selection.end.y), WHITE);
    }
}

// The green box of the win message: 20 pixels around its text.
Rectangle winBox(const WinMessage& message) {
    const auto fontSize = static_cast<int>(message.fontSize);
    return {message.position.x - 20.0f, message.position.y - 20.0f,
            static_cast<float>(MeasureText(message.text, fontSize) + 40),
            static_cast<float>(fontSize + 40)};
}

void drawSuccessContent(WinMessage message) {
    const auto fontSize = static_cast<int>(message.fontSize);
    const int width = MeasureText(message.text, fontSize);
    const Rectangle box = winBox(message);
    const float boxX = box.x;
    const float boxY = box.y;
    DrawRectangle(toPixel(boxX), toPixel(boxY), width + 40, fontSize + 40, GREEN);
    // Five nested outlines make a white frame five pixels wide inside the box's edge.
    for (int i = 0; i < 5; ++i) {
        DrawRectangleLines(toPixel(boxX + static_cast<float>(i)),
                           toPixel(boxY + static_cast<float>(i)), width + 40 - 2 * i,
                           fontSize + 40 - 2 * i, WHITE);
    }
    DrawText(message.text, toPixel(message.position.x), toPixel(message.position.y), fontSize,
             WHITE);
}

// The cursor lies over the squares, and the selection lines over the squares and the words.
void drawGameContent(HelperMessage banner, CharSquarePanel squarePanel,
                     MouseSelection selection, KeyboardSelection keys,
                     SearchWordPanel wordPanel) {
    drawHelperMessage(banner);
    drawSquares(squarePanel);
    drawCursor(keys, squarePanel);
    drawSearchWordPanel(wordPanel);
    drawSelection(selection);
    drawSelection(keyboardLine(keys, squarePanel));
}

// A black box with a white frame three pixels wide, and its lines in white.
void drawHelpBox(const HelpBox& help) {
    const int x = toPixel(help.bounds.x);
    const int y = toPixel(help.bounds.y);
    const int width = toPixel(help.bounds.width);
    const int height = toPixel(help.bounds.height);
    DrawRectangle(x, y, width, height, BLACK);
    for (int i = 0; i < 3; ++i) {
        DrawRectangleLines(x + i, y + i, width - 2 * i, height - 2 * i, WHITE);
    }
    for (std::uint32_t line = 0; line < help.lineCount; ++line) {
        DrawText(help.lines[line], toPixel(help.bounds.x + HELP_PADDING),
                 toPixel(help.bounds.y + HELP_PADDING + static_cast<float>(line) * HELP_LINE_STEP),
                 HELP_FONT_SIZE, WHITE);
    }
}

void drawAll(CharSquarePanel squarePanel, MouseSelection selection, KeyboardSelection keys,
             SearchWordPanel wordPanel, HelperMessage banner, WinMessage message,
             int isAllFound, const HelpBox& help) {
    BeginDrawing();
    ClearBackground(BLACK);
    drawGameContent(banner, squarePanel, selection, keys, wordPanel);
    if (isAllFound != 0) {
        drawSuccessContent(message);
    }
    if (help.isShown != 0) {
        drawHelpBox(help);  // over everything else
    }
    EndDrawing();
}

// ---- The F1 box ------------------------------------------------------------------------------

// The bytes of the longest start of `line` no wider than `width` pixels, ending before its
// last blank there when it has one; else cut between two characters, one at the least.
std::size_t fittingLength(const std::string& line, int width) {
    if (MeasureText(line.c_str(), HELP_FONT_SIZE) <= width) {
        return line.size();
    }
    std::size_t fits = 0;
    for (std::size_t end = 1; end <= line.size(); ++end) {
        const bool isCharacterEnd =
            end == line.size() || (static_cast<unsigned char>(line[end]) & 0xC0) != 0x80;
        if (!isCharacterEnd) {
            continue;
        }
        if (MeasureText(line.substr(0, end).c_str(), HELP_FONT_SIZE) > width) {
            break;
        }
        fits = end;
    }
    const std::size_t blank = fits == 0 ? std::string::npos : line.rfind(' ', fits);
    if (blank != std::string::npos && blank > 0) {
        return blank;
    }
    return std::max<std::size_t>(fits, 1);
}

// Appends the lines of `text` to the box, each broken into lines no wider than `width`
// pixels; lines beyond HELP_LINE_COUNT are left out.
void wrapHelpText(HelpBox* help, const char* text, float width) {
    for (const char* line = text; line != nullptr && help->lineCount < HELP_LINE_COUNT;) {
        const char* end = std::strchr(line, '\n');
        std::string rest(line, end != nullptr ? static_cast<std::size_t>(end - line)
                                              : std::strlen(line));
        line = end != nullptr ? end + 1 : nullptr;
        do {
            const std::size_t length = fittingLength(rest, static_cast<int>(width));
            std::snprintf(help->lines[help->lineCount++], HELP_LINE_SIZE, "%s",
                          rest.substr(0, length).c_str());
            rest.erase(0, std::min(rest.find_first_not_of(' ', length), rest.size()));
        } while (!rest.empty() && help->lineCount < HELP_LINE_COUNT);
    }
}

// Shows the box with `text` over the grid of `squarePanel`, `windowWidth` pixels wide.
void showHelpBox(HelpBox* help, const char* text, const CharSquarePanel& squarePanel,
                 float windowWidth) {
    help->lineCount = 0;
    help->bounds.x = HELP_MARGIN;
    help->bounds.y = squarePanel.bounds.y + HELP_MARGIN;
    help->bounds.width = windowWidth - 2.0f * HELP_MARGIN;
    wrapHelpText(help, text, help->bounds.width - 2.0f * HELP_PADDING);
    help->bounds.height =
        2.0f * HELP_PADDING + static_cast<float>(help->lineCount) * HELP_LINE_STEP - 8.0f;
    help->isShown = 1;
}

// 1 when this frame holds a press of a key the game knows, a typed character or a press of a
// mouse button.
int isAnyPress() {
    static constexpr int KEYS[] = {KEY_ENTER, KEY_KP_ENTER, KEY_BACKSPACE, KEY_RIGHT,
                                   KEY_LEFT,  KEY_DOWN,     KEY_UP,        KEY_N,
                                   KEY_LEFT_CONTROL, KEY_RIGHT_CONTROL, KEY_F1};
    int isPressed = GetCharPressed() != 0 ? 1 : 0;
    for (const int key : KEYS) {
        isPressed |= IsKeyPressed(key) ? 1 : 0;
    }
    for (const int button : {MOUSE_BUTTON_LEFT, MOUSE_BUTTON_RIGHT, MOUSE_BUTTON_MIDDLE}) {
        isPressed |= IsMouseButtonPressed(button) ? 1 : 0;
    }
    return isPressed;
}

// Follows F1 and the box: F1 shows it (a line being drawn is dropped), any press closes it.
// Gives 1 when this frame's input belongs to the box, so that nothing else acts on it.
int handleHelpInput(HelpBox* help, const GameOptions& options, MouseSelection* selection,
                    KeyboardSelection* keys, const CharSquarePanel& squarePanel, float width) {
    if (help->isShown != 0) {
        if (isAnyPress() != 0) {
            help->isShown = 0;
            help->isMouseBlocked = IsMouseButtonPressed(MOUSE_BUTTON_LEFT) ? 1 : 0;
        }
        return 1;
    }
    if (options.helpText != nullptr && IsKeyPressed(KEY_F1)) {
        showHelpBox(help, options.helpText, squarePanel, width);
        selection->isActive = 0;
        keys->isMarked = 0;
        return 1;
    }
    return 0;
}

// ---- Reporting -------------------------------------------------------------------------------

// What the front end beside the window was told last, so that only changes are reported.
struct ReportedPlay {
    std::int32_t cursor;  // the cursor's square, -1 while it is not shown
    std::uint32_t line[SELECTION_TEXT_SIZE];  // the squares under the line being drawn
    std::uint32_t lineCount;
    std::int32_t isFound[MAX_WORDS];
    std::uint8_t isSquareFound[GRID_CAPACITY * GRID_CAPACITY];
    std::int32_t isWon;
};

ReportedPlay nothingReported() {
    ReportedPlay reported{};
    reported.cursor = -1;
    return reported;
}

// The squares under the line being drawn, by the pointer or the keyboard, in the order the
// game reads its letters (as updateSelectedSquares does); gives their number, 0 without a line.
std::uint32_t lineSquares(const MouseSelection& drag, const KeyboardSelection& keys,
                          const CharSquarePanel& squarePanel, std::uint32_t level,
                          std::uint32_t (&indices)[SELECTION_TEXT_SIZE]) {
    const MouseSelection line = drag.isActive != 0 ? drag : keyboardLine(keys, squarePanel);
    if (line.isActive == 0 || squarePanel.count == 0) {
        return 0;
    }
    char text[SELECTION_TEXT_SIZE];
    const std::uint32_t count = collectTouchedSquares(line, squarePanel, text, indices);
    if (level > 1 && count > 0) {
        readAlongLine(line, squarePanel, indices, count, text);
    }
    return count;
}

// Tells `report` what changed since `reported`: the cursor, then the line, then the words
// found in list order, then the win.
void reportChanges(PlayReport& report, ReportedPlay* reported, const MouseSelection& drag,
                   const KeyboardSelection& keys, const CharSquarePanel& squarePanel,
                   const SearchWordPanel& wordPanel, const WinMessage& message,
                   std::uint32_t level, int isAllFound) {
    if (keys.isShown != 0 && squarePanel.count > 0) {
        const auto cursor =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(keys.row) * gridSide(squarePanel) +
                                      static_cast<std::uint32_t>(keys.column));
        if (cursor != reported->cursor) {
            reported->cursor = cursor;
            report.cursorMoved(static_cast<std::uint32_t>(cursor));
        }
    }
    std::uint32_t line[SELECTION_TEXT_SIZE];
    const std::uint32_t lineCount = lineSquares(drag, keys, squarePanel, level, line);
    if (lineCount != reported->lineCount ||
        std::memcmp(line, reported->line, lineCount * sizeof line[0]) != 0) {
        std::memcpy(reported->line, line, lineCount * sizeof line[0]);
        reported->lineCount = lineCount;
        report.lineChanged(line, lineCount);
    }
    // One line a frame finds at most one word, so the squares newly found are its own.
    for (std::uint32_t i = 0; i < wordPanel.count; ++i) {
        if (wordPanel.words[i].isFound != reported->isFound[i]) {
            reported->isFound[i] = wordPanel.words[i].isFound;
            std::uint32_t found[SELECTION_TEXT_SIZE];
            std::uint32_t foundCount = 0;
            for (std::uint32_t k = 0; k < squarePanel.count; ++k) {
                const auto isSquareFound = static_cast<std::uint8_t>(
                    squarePanel.squares[k].isFound != 0 ? 1 : 0);
                if (isSquareFound != reported->isSquareFound[k]) {
                    reported->isSquareFound[k] = isSquareFound;
                    if (foundCount < SELECTION_TEXT_SIZE) {
                        found[foundCount++] = k;
                    }
                }
            }
            report.wordFound(i, found, foundCount);
        }
    }
    if (isAllFound != 0 && reported->isWon == 0) {
        reported->isWon = 1;
        const Rectangle box = winBox(message);
        report.gameWon(box.x, box.y, box.width, box.height);
    }
}

// ---- Frame loop ------------------------------------------------------------------------------

// 1 when a Control key is held in this frame or was let go in it.
int isControlHeld() {
    const int isLeftHeld = IsKeyDown(KEY_LEFT_CONTROL) || IsKeyReleased(KEY_LEFT_CONTROL);
    const int isRightHeld = IsKeyDown(KEY_RIGHT_CONTROL) || IsKeyReleased(KEY_RIGHT_CONTROL);
    return isLeftHeld || isRightHeld ? 1 : 0;
}

// 1 when this frame's input asks for a new puzzle: N pressed with a Control key held.
// NOTE: A quick Ctrl+N may reach the frames with Control's release in the same frame as N's
// press (each key's changes come one a frame), so a Control let go in that frame still counts.
int isNewPuzzleAsked() {
    return IsKeyPressed(KEY_N) && isControlHeld() != 0 ? 1 : 0;
}

// Writes `line` (when not null) as a line of standard output, at once, for whoever reads it
// while the game goes on.
void announce(const char* line) {
    if (line != nullptr) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    }
}

// Opens the window, unless an earlier game left it open, and runs the game until the player
// closes it or asks for a new puzzle; the options' puzzle line is announced after the first
// frame. Gives GAME_CLOSED or GAME_NEW_PUZZLE (the window then stays open), or GAME_NO_WINDOW
// when the window could not be opened; no frame is drawn then.
int gameLoop(MouseSelection selection, CharSquarePanel squarePanel, SearchWordPanel wordPanel,
             HelperMessage banner, WinMessage message, float width, float height,
             const GameOptions& options) {
    if (!IsWindowReady()) {
        InitWindow(toPixel(width), toPixel(height), WINDOW_TITLE);
        if (!IsWindowReady()) {
            CloseWindow();
            return GAME_NO_WINDOW;
        }
        SetTargetFPS(TARGET_FPS);
    }
#ifndef GLYPHGRID_PLAIN
    resetCheats();
#endif
    KeyboardSelection keys{};
    keys.axis = AXIS_OPEN;
    keys.isFree = options.level > 1 ? 1 : 0;
    HelpBox help{};
    int isFirstFrame = 1;
    ReportedPlay reported = nothingReported();
    while (!WindowShouldClose()) {
        // Input and the updates it causes come first, so a word found by this frame's
        // release is drawn found, and the win shown, in this same frame. While the F1 box is
        // shown, its input is its own.
        if (handleHelpInput(&help, options, &selection, &keys, squarePanel, width) == 0) {
            // NOTE: A press that closed the box is no line: the left button counts again once
            // it is up.
            if (help.isMouseBlocked != 0) {
                help.isMouseBlocked = IsMouseButtonDown(MOUSE_BUTTON_LEFT) ? 1 : 0;
            } else {
                handleMouseInput(&selection, squarePanel, wordPanel, options.level);
            }
            handleKeyboardInput(&keys, selection, squarePanel, wordPanel, options.level);
#ifndef GLYPHGRID_PLAIN
            handleCheatInput(squarePanel, wordPanel, options.level);
#endif
        }
        const int isAllFound = allWordsFound(wordPanel);
        drawAll(squarePanel, selection, keys, wordPanel, banner, message, isAllFound, help);
        if (isFirstFrame != 0) {
            announce(options.puzzleLine);
            if (options.report != nullptr) {
                options.report->gridShown(squarePanel.bounds.x, squarePanel.bounds.y,
                                          squarePanel.squareSize, gridSide(squarePanel), width,
                                          height);
            }
            isFirstFrame = 0;
        }
        if (options.report != nullptr) {
            reportChanges(*options.report, &reported, selection, keys, squarePanel, wordPanel,
                          message, options.level, isAllFound);
        }
        // NOTE: Asked after drawing, from the input that EndDrawing has just read: the next
        // game's first frame then reads input anew before it asks again, so one press of N
        // starts one game.
        if (isNewPuzzleAsked() != 0) {
            return GAME_NEW_PUZZLE;
        }
    }
    CloseWindow();
    return GAME_CLOSED;
}

}  // namespace

int startGame(const char grid[][GRID_CAPACITY], std::uint32_t n,
              const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
              std::uint32_t windowSize, const GameOptions& options) {
    assert(n <= GRID_CAPACITY && wordCount <= MAX_WORDS);
    const HelperMessage banner = createHelperMessage(windowSize);
    CharSquarePanel squarePanel = createCharSquarePanel(grid, n, windowSize, options);
    SearchWordPanel wordPanel = createSearchWordPanel(words, wordCount, windowSize, options);
    const WinMessage message = createWinMessage(windowSize);
    // No square lies at the window's corner, so a release before any press touches nothing.
    MouseSelection selection{};
    selection.start = {0.0f, 0.0f};
    selection.end = {0.0f, 0.0f};
    selection.isActive = 0;
    squarePanel.bounds.y = banner.bounds.height;
    wordPanel.bounds.y = banner.bounds.height + squarePanel.bounds.height;
    const float width = squarePanel.bounds.width;
    const float height =
        (banner.bounds.height + squarePanel.bounds.height) + wordPanel.bounds.height;
    const int end =
        gameLoop(selection, squarePanel, wordPanel, banner, message, width, height, options);
    freeCharSquarePanel(&squarePanel);
    freeSearchWordPanel(&wordPanel);
    return end;
}
