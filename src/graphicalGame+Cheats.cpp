// Runs the game screen: builds the screen records, runs the frame loop that turns the player's
// input into moves of the play model (play/playModel.h) and draws the game's state and, unless
// built plain, keeps the cheat mode's code and colour.
#include "graphicalGame+Cheats.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "play/playModel.h"
#include "play/playReport.h"
#include "raylib.h"

namespace {

// ---- Constants -------------------------------------------------------------------------------

constexpr std::uint32_t TEXT_SIZE = 256;             // bytes of a banner or win message text
constexpr std::uint32_t SEARCH_WORD_TEXT_SIZE = 100;  // bytes of a word's display text buffer
constexpr std::uint32_t DISPLAY_TEXT_LENGTH = 15;     // characters of a display text, at most
constexpr std::uint32_t SHORTENED_LENGTH = 12;        // characters kept before "..."
constexpr std::uint32_t BANNER_FONT_SIZE = 18;
constexpr std::int32_t WORD_FONT_SIZE = 18;
constexpr std::uint32_t WIN_FONT_SIZE = 30;
constexpr std::uint32_t WORD_START_X = 5;    // layout cursor of the word list, panel pixels
constexpr std::uint32_t WORD_START_Y = 15;
constexpr std::uint32_t WORD_STEP_X = 205;   // from one word to the next in a row
constexpr std::uint32_t WORD_STEP_Y = 26;    // from one row of words to the next
constexpr int TARGET_FPS = 60;
// The scale of the page of grid above list (its list's text 13.5 pixels high) below which a
// wide screen shows the list beside the grid, and the rows a window's frame and the desktop's
// panels are reckoned to take from the monitor's height.
constexpr double WIDE_LAYOUT_BELOW_SCALE = 0.75;
constexpr int FRAME_ALLOWANCE = 40;
constexpr int CURSOR_WIDTH = 3;  // of the keyboard cursor's frame, pixels
constexpr std::uint32_t HELP_LINE_COUNT = 24;   // lines of the F1 box, at most
constexpr std::uint32_t HELP_LINE_SIZE = 256;   // bytes of one of its lines
constexpr std::int32_t HELP_FONT_SIZE = 16;  // apart from the list's 18
constexpr float HELP_MARGIN = 20.0f;   // from the window's sides and the grid's top to the box
constexpr float HELP_PADDING = 16.0f;  // from the box's edge to its text
constexpr float HELP_LINE_STEP = 23.0f;
// NOTE: A window shown at another scale draws its text at a whole font size with whole-pixel
// advances, which makes a line up to 12.7 % wider than MeasureText gives (at scales 0.69 and
// 1.88 of this font and size): the box's lines keep that much room.
constexpr float HELP_SCALE_ALLOWANCE = 1.13f;

constexpr std::uint32_t NOTICE_TEXT_SIZE = 1024;  // bytes of the search's notice
constexpr std::int32_t NOTICE_FRAMES = 300;  // frames a notice stays once its search is over
constexpr int INDICATOR_WIDTH = 60;  // of the bar that moves while the search goes on, pixels
constexpr int INDICATOR_STEP = 8;    // pixels it moves a frame

constexpr const char* WINDOW_TITLE = "Glyphgrid";
constexpr const char* SEARCH_TEXT = "Looking for a new puzzle ...";
constexpr const char* HELPER_TEXT =
    "Please search below for the words located at the bottom \n"
    "and draw a line exactly on the desired characters ...";
// The banner's text when the list stands beside the grid.
constexpr const char* WIDE_HELPER_TEXT =
    "Please search the grid for the words listed on its right \n"
    "and draw a line exactly on the desired characters ...";
constexpr const char* WIN_TEXT = "Congratulations! You won!";

// ---- Screen records --------------------------------------------------------------------------

// One letter square of the grid.
struct CharSquare {
    Vector2 position;   // top-left corner relative to the panel's bounds, pixels
    char character[2];  // the letter code and a 0 byte
    char text[LETTER_TEXT_SIZE];  // the letter as drawn (UTF-8)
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
    Vector2 position;                  // top-left corner of the text relative to the panel
};

// The list of words to find. Copies share `words`.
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

// One game on screen: its records, the play and what the input handlers keep between frames.
struct GameScreen {
    CharSquarePanel squarePanel;
    SearchWordPanel wordPanel;
    HelperMessage banner;
    WinMessage message;
    HelpBox help;
    float width;   // of the window, pixels
    float height;
    const GameOptions* options;
    PlayState play;
    char typedCode[5];  // the low bytes of the last four characters typed, oldest first
    std::uint32_t frameCount;  // frames drawn
    // The search for the next puzzle (options->search): its notice over the grid, with the
    // search's lines so far, shown while it looks and for NOTICE_FRAMES frames after.
    HelpBox notice;
    char noticeText[NOTICE_TEXT_SIZE];
    std::int32_t isSearching;
    std::int32_t noticeFrames;  // frames the notice still stays once the search is over
};

// raylib takes integer pixels; every sum is formed in float first and cut toward zero here.
int toPixel(float value) { return static_cast<int>(value); }

// The window position of a square's top-left corner. Drawing and the play's layout both use
// it, so a line is tested against the squares exactly where they are seen.
Vector2 squareCorner(const CharSquarePanel& panel, const CharSquare& square) {
    return {panel.bounds.x + square.position.x, panel.bounds.y + square.position.y};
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
    std::free(panel->words);
    panel->words = nullptr;
    panel->count = 0;
    panel->bounds.width = 0.0f;
    panel->bounds.height = 0.0f;
}

// The list's words in rows of as many as the window's width holds, or, with `columnRows` > 0,
// in columns of `columnRows` words beside the grid, down each column in turn.
SearchWordPanel createSearchWordPanel(const char words[][MAX_WORD_LENGTH],
                                      std::uint32_t wordCount, std::uint32_t windowSize,
                                      std::uint32_t columnRows, const GameOptions& options) {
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
        if (columnRows > 0) {
            x = WORD_START_X + i / columnRows * WORD_STEP_X;
            y = WORD_START_Y + i % columnRows * WORD_STEP_Y;
        }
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
    if (columnRows > 0) {
        const std::uint32_t columns = (wordCount + columnRows - 1) / columnRows;
        panel.bounds.width = static_cast<float>(WORD_START_X + columns * WORD_STEP_X);
        panel.bounds.height = static_cast<float>(windowSize);
    }
    return panel;
}

// The rows of each column of words beside the grid, or 0 for the list below the grid: the list
// goes beside the grid on a screen wider than tall where the page of grid above list would be
// shown at a scale below WIDE_LAYOUT_BELOW_SCALE and beside the grid it is shown larger. The
// columns fill the grid's height, as few as the words need, their rows shared out evenly.
// NOTE: The scales are reckoned on the monitor's whole size less FRAME_ALLOWANCE rows for the
// window's frame and the desktop's panels; the platform then fits the window it opens to what
// the desktop leaves. A monitor of unknown size (0) keeps the list below the grid.
std::uint32_t chooseColumnRows(std::uint32_t windowSize, std::uint32_t wordCount) {
    const int monitorWidth = GetMonitorWidth(0);
    const int monitorHeight = GetMonitorHeight(0) - FRAME_ALLOWANCE;
    const std::uint32_t maxRows =
        windowSize > WORD_START_Y ? (windowSize - WORD_START_Y) / WORD_STEP_Y : 0;
    if (wordCount == 0 || maxRows == 0 || monitorHeight < 1 || monitorWidth <= monitorHeight) {
        return 0;
    }
    const std::uint32_t columns = (wordCount + maxRows - 1) / maxRows;
    const std::uint32_t rows = (wordCount + columns - 1) / columns;
    const auto fit = [&](double width, double height) {
        return std::min(monitorWidth / width, monitorHeight / height);
    };
    const double banner = 3.0 * BANNER_FONT_SIZE;
    const std::uint32_t tallColumns = (windowSize - WORD_START_X) / WORD_STEP_X + 1;
    const double tallRows = std::ceil(static_cast<double>(wordCount) / tallColumns);
    const double tallScale = fit(windowSize, banner + windowSize + WORD_START_Y +
                                                 WORD_STEP_Y * tallRows);
    const double wideScale =
        fit(windowSize + WORD_START_X + columns * WORD_STEP_X, banner + windowSize);
    return tallScale < WIDE_LAYOUT_BELOW_SCALE && wideScale > tallScale ? rows : 0;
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

// ---- Moves -----------------------------------------------------------------------------------

// The green box of the win message: 20 pixels around its text.
Rectangle winBox(const WinMessage& message) {
    const auto fontSize = static_cast<int>(message.fontSize);
    return {message.position.x - 20.0f, message.position.y - 20.0f,
            static_cast<float>(MeasureText(message.text, fontSize) + 40),
            static_cast<float>(fontSize + 40)};
}

// Applies `move` to the game's play and tells the front end beside the window what changed.
void makeMove(GameScreen* game, const PlayMove& move) {
    const PlayChange change = applyMove(&game->play, move);
    if (game->options->report != nullptr) {
        const Rectangle box = winBox(game->message);
        reportChange(*game->options->report, change, box.x, box.y, box.width, box.height);
    }
}

PlayMove pointerMove(PlayMoveKind kind) {
    const Vector2 pointer = GetMousePosition();
    PlayMove move = moveOf(kind);
    move.point = {pointer.x, pointer.y};
    return move;
}

// Follows the left button: a press starts the line, holding moves its end, the release
// reads the line as it was drawn in the frame before.
void handleMouseInput(GameScreen* game) {
    if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) {
        makeMove(game, pointerMove(MOVE_LINE_START));
    } else if (IsMouseButtonReleased(MOUSE_BUTTON_LEFT)) {
        makeMove(game, moveOf(MOVE_LINE_END));
    } else if (IsMouseButtonDown(MOUSE_BUTTON_LEFT)) {
        makeMove(game, pointerMove(MOVE_LINE_EXTEND));
    }
}

bool isArrowTaken(int key) { return IsKeyPressed(key) || IsKeyPressedRepeat(key); }

// Follows the arrows, Enter and Backspace, in this order within a frame; runs after
// handleMouseInput.
void handleKeyboardInput(GameScreen* game) {
    struct Arrow {
        int key;
        std::int32_t rowStep;
        std::int32_t columnStep;
    };
    constexpr Arrow ARROWS[] = {
        {KEY_RIGHT, 0, 1}, {KEY_LEFT, 0, -1}, {KEY_DOWN, 1, 0}, {KEY_UP, -1, 0}};
    for (const Arrow& arrow : ARROWS) {
        if (isArrowTaken(arrow.key)) {
            PlayMove move = moveOf(MOVE_CURSOR);
            move.rowStep = arrow.rowStep;
            move.columnStep = arrow.columnStep;
            makeMove(game, move);
        }
    }
    if (IsKeyPressed(KEY_ENTER) || IsKeyPressed(KEY_KP_ENTER)) {
        makeMove(game, moveOf(MOVE_MARK));
    }
    if (IsKeyPressed(KEY_BACKSPACE)) {
        makeMove(game, moveOf(MOVE_UNMARK));
    }
}

#ifndef GLYPHGRID_PLAIN

constexpr const char* CHEAT_CODE = "zeqa";
constexpr Color CHEAT_FILL = {0, 30, 80, 255};  // unfound squares of located words

// Feeds the characters typed since the last frame into the code and toggles the cheat mode on
// every completed code.
void handleCheatInput(GameScreen* game) {
    char* typed = game->typedCode;
    for (int c = GetCharPressed(); c > 0; c = GetCharPressed()) {
        std::memmove(typed, typed + 1, 3);
        typed[3] = static_cast<char>(c & 0xFF);
        typed[4] = '\0';
        if (std::strcmp(typed, CHEAT_CODE) == 0) {
            makeMove(game, moveOf(MOVE_CHEAT));
            // A 0 byte in front keeps the code's last letters from matching again.
            typed[0] = '\0';
        }
    }
}

#endif

// ---- Drawing ---------------------------------------------------------------------------------

int allWordsFound(const PlayState& play) { return isPlayWon(play); }

void drawHelperMessage(HelperMessage banner) {
    DrawRectangle(toPixel(banner.bounds.x), toPixel(banner.bounds.y),
                  toPixel(banner.bounds.width), toPixel(banner.bounds.height), BLACK);
    DrawText(banner.text, toPixel(banner.bounds.x + 5.0f), toPixel(banner.bounds.y + 5.0f),
             static_cast<int>(banner.fontSize), WHITE);
}

void drawSquares(CharSquarePanel squarePanel, const PlayState& play) {
    const auto offset = static_cast<float>(squarePanel.squareSize / 4);
    const auto size = static_cast<int>(squarePanel.squareSize);
    for (std::uint32_t i = 0; i < squarePanel.count; ++i) {
        const CharSquare& square = squarePanel.squares[i];
        const Vector2 corner = squareCorner(squarePanel, square);
        Color fill = DARKBLUE;
        Color letterColour = LIGHTGRAY;
        if (play.isSquareFound[i] != 0) {
            fill = GREEN;
            letterColour = BLACK;
        }
#ifndef GLYPHGRID_PLAIN
        else if (play.isCheatActive != 0 && play.isCheatSquare[i] != 0) {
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
void drawCursor(const PlayState& play, CharSquarePanel squarePanel) {
    if (play.cursor.isShown == 0) {
        return;
    }
    const std::uint32_t index = static_cast<std::uint32_t>(play.cursor.row) * play.layout.side +
                                static_cast<std::uint32_t>(play.cursor.column);
    const Vector2 corner = squareCorner(squarePanel, squarePanel.squares[index]);
    const int side = static_cast<int>(squarePanel.squareSize) - 5;
    for (int i = 0; i < CURSOR_WIDTH; ++i) {
        DrawRectangleLines(toPixel(corner.x) + 1 + i, toPixel(corner.y) + 1 + i, side - 2 * i,
                           side - 2 * i, YELLOW);
    }
}

void drawSearchWordPanel(SearchWordPanel wordPanel, const PlayState& play) {
    for (std::uint32_t i = 0; i < wordPanel.count; ++i) {
        const SearchWord& entry = wordPanel.words[i];
        const float x = entry.position.x + wordPanel.bounds.x;
        const float y = entry.position.y + wordPanel.bounds.y;
        DrawText(entry.text, toPixel(x), toPixel(y), wordPanel.fontSize, WHITE);
        if (play.isWordFound[i] != 0) {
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

void drawSelection(DragLine selection) {
    if (selection.isActive != 0) {
        DrawLine(toPixel(selection.start.x), toPixel(selection.start.y),
                 toPixel(selection.end.x), toPixel(selection.end.y), WHITE);
    }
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

// The cursor lies over the squares, and the line being drawn over the squares and the words.
void drawGameContent(const GameScreen& game) {
    drawHelperMessage(game.banner);
    drawSquares(game.squarePanel, game.play);
    drawCursor(game.play, game.squarePanel);
    drawSearchWordPanel(game.wordPanel, game.play);
    drawSelection(currentLine(game.play));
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

// While the search goes on, a yellow bar moves along the notice's foot, a step each frame.
void drawSearchIndicator(const GameScreen& game) {
    const Rectangle& box = game.notice.bounds;
    const int room = toPixel(box.width - 2.0f * HELP_PADDING) - INDICATOR_WIDTH;
    const auto step = static_cast<int>(game.frameCount % 1000u) * INDICATOR_STEP;
    DrawRectangle(toPixel(box.x + HELP_PADDING) + (room > 0 ? step % room : 0),
                  toPixel(box.y + box.height - 12.0f), INDICATOR_WIDTH, 4, YELLOW);
}

// Once the search is over, a grey bar along the notice's foot shrinks with the frames the notice
// still stays. It changes every frame (the box is far more than NOTICE_FRAMES pixels wide), so
// the window goes on drawing until the notice is gone, even while the player does nothing.
void drawNoticeCountdown(const GameScreen& game) {
    const Rectangle& box = game.notice.bounds;
    const int room = toPixel(box.width - 2.0f * HELP_PADDING);
    DrawRectangle(toPixel(box.x + HELP_PADDING), toPixel(box.y + box.height - 12.0f),
                  room * game.noticeFrames / NOTICE_FRAMES, 4, LIGHTGRAY);
}

void drawAll(const GameScreen& game, int isAllFound) {
    BeginDrawing();
    ClearBackground(BLACK);
    drawGameContent(game);
    if (isAllFound != 0) {
        drawSuccessContent(game.message);
    }
    if (game.notice.isShown != 0) {
        drawHelpBox(game.notice);
        if (game.isSearching != 0) {
            drawSearchIndicator(game);
        } else if (game.noticeFrames > 0) {
            drawNoticeCountdown(game);
        }
    }
    if (game.help.isShown != 0) {
        drawHelpBox(game.help);  // over everything else
    }
    EndDrawing();
}

// ---- The F1 box ------------------------------------------------------------------------------

// The last end of an argument of `line` at or before byte `limit`, reading `line` as a shell
// reads a command: a blank outside quotes after some non-blank, so that a quoted path keeps its
// blanks; 0 when there is none.
std::size_t lastArgumentEnd(const std::string& line, std::size_t limit) {
    std::size_t last = 0;
    bool isQuoted = false;
    bool isWordSeen = false;
    for (std::size_t at = 0; at < line.size() && at <= limit; ++at) {
        const char c = line[at];
        if (isQuoted) {
            isQuoted = c != '\'';
        } else if (c == '\'') {
            isQuoted = true;
        } else if (c == '\\') {
            ++at;  // the character after a backslash is a character of the word
        } else if (c == ' ' && isWordSeen) {
            last = at;
        }
        isWordSeen = isWordSeen || c != ' ';
    }
    return last;
}

// The bytes of the longest start of `line` no wider than `width` pixels, ending at the last
// argument's end there when it has one; else, for an argument wider than a whole line, after
// its last '/' there, else between two characters, one at the least.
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
    std::size_t cut = lastArgumentEnd(line, fits);
    if (cut == 0 && fits > 0) {
        const std::size_t slash = line.rfind('/', fits - 1);
        cut = slash != std::string::npos && slash > 0 ? slash + 1 : 0;
    }
    return cut > 0 ? cut : std::max<std::size_t>(fits, 1);
}

// Appends the lines of `text` to the box, each broken into lines no wider than `width`
// pixels; lines beyond HELP_LINE_COUNT are left out. A line that starts with blanks (a
// command) goes on indented four blanks deeper, so that its parts read as one command.
void wrapHelpText(HelpBox* help, const char* text, float width) {
    for (const char* line = text; line != nullptr && help->lineCount < HELP_LINE_COUNT;) {
        const char* end = std::strchr(line, '\n');
        std::string rest(line, end != nullptr ? static_cast<std::size_t>(end - line)
                                              : std::strlen(line));
        line = end != nullptr ? end + 1 : nullptr;
        const std::size_t indent = std::min(rest.find_first_not_of(' '), rest.size());
        std::string hanging;
        if (indent > 0 && rest.size() > indent) {
            hanging.assign(indent + 4, ' ');
            if (MeasureText(hanging.c_str(), HELP_FONT_SIZE) * 4 > static_cast<int>(width)) {
                hanging.clear();  // a box too narrow to spare it
            }
        }
        std::size_t skipped = 0;  // the hanging blanks before `rest` on the line
        do {
            std::string shown = std::string(skipped, ' ') + rest;
            std::size_t length = fittingLength(shown, static_cast<int>(width));
            // The blanks go where they cost nothing: not when they would break inside an
            // argument that fits the line whole without them.
            const std::size_t plain = fittingLength(rest, static_cast<int>(width));
            const auto isArgumentEnd = [&rest](std::size_t at) {
                return at >= rest.size() || rest[at] == ' ';
            };
            if (skipped > 0 && (length <= skipped || (length - skipped < plain &&
                                                      isArgumentEnd(plain) &&
                                                      !isArgumentEnd(length - skipped)))) {
                shown = rest;
                length = plain;
                skipped = 0;
            }
            // Every line takes at least one character of `rest`, so the loop ends.
            std::snprintf(help->lines[help->lineCount++], HELP_LINE_SIZE, "%s",
                          shown.substr(0, length).c_str());
            rest.erase(0, std::min(rest.find_first_not_of(' ', length - skipped), rest.size()));
            skipped = hanging.size();
        } while (!rest.empty() && help->lineCount < HELP_LINE_COUNT);
    }
}

// Shows the box with `text` over the grid of `squarePanel`, as wide as the grid's panel less
// the margins (the list beside the grid stays in view).
void showHelpBox(HelpBox* help, const char* text, const CharSquarePanel& squarePanel) {
    help->lineCount = 0;
    help->bounds.x = squarePanel.bounds.x + HELP_MARGIN;
    help->bounds.y = squarePanel.bounds.y + HELP_MARGIN;
    help->bounds.width = squarePanel.bounds.width - 2.0f * HELP_MARGIN;
    wrapHelpText(help, text, (help->bounds.width - 2.0f * HELP_PADDING) / HELP_SCALE_ALLOWANCE);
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
int handleHelpInput(GameScreen* game) {
    HelpBox* help = &game->help;
    if (help->isShown != 0) {
        if (isAnyPress() != 0) {
            help->isShown = 0;
            help->isMouseBlocked = IsMouseButtonPressed(MOUSE_BUTTON_LEFT) ? 1 : 0;
            if (game->options->report != nullptr) {
                game->options->report->helpShown(nullptr);
            }
        }
        return 1;
    }
    if (game->options->helpText != nullptr && IsKeyPressed(KEY_F1)) {
        showHelpBox(help, game->options->helpText, game->squarePanel);
        makeMove(game, moveOf(MOVE_DROP_LINES));
        if (game->options->report != nullptr) {
            game->options->report->helpShown(game->options->helpText);
        }
        return 1;
    }
    return 0;
}

// ---- The search for the next puzzle ----------------------------------------------------------

// Shows the notice with its text as it now stands.
void showNotice(GameScreen* game) {
    showHelpBox(&game->notice, game->noticeText, game->squarePanel);
}

// Ctrl+N with a search: starts it, unless one goes on already, and shows that it looks.
void startSearch(GameScreen* game) {
    if (game->isSearching != 0) {
        return;
    }
    game->options->search->start();
    game->isSearching = 1;
    std::snprintf(game->noticeText, NOTICE_TEXT_SIZE, "%s", SEARCH_TEXT);
    showNotice(game);
}

// Takes what the search has come to since the last frame: each number skipped and a puzzle
// that stays is a line of the notice; gives 1 once the next puzzle is built.
int followSearch(GameScreen* game, std::string* message) {
    if (game->isSearching == 0) {
        game->noticeFrames = std::max(game->noticeFrames - 1, 0);
        game->notice.isShown = game->noticeFrames > 0 ? game->notice.isShown : 0;
        return 0;
    }
    for (SearchEvent event = game->options->search->poll(message); event != SEARCH_GOING;
         event = game->options->search->poll(message)) {
        if (event == SEARCH_BUILT) {
            return 1;
        }
        const std::size_t used = std::strlen(game->noticeText);
        std::snprintf(game->noticeText + used, NOTICE_TEXT_SIZE - used, "\n%s", message->c_str());
        showNotice(game);
        if (event == SEARCH_KEPT) {
            game->isSearching = 0;
            game->noticeFrames = NOTICE_FRAMES;
            break;
        }
    }
    return 0;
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

// Turns this frame's input into moves. Input and the moves it makes come before the drawing,
// so a word found by this frame's release is drawn found, and the win shown, in this same
// frame. While the F1 box is shown, its input is its own.
void handleInput(GameScreen* game) {
    if (handleHelpInput(game) != 0) {
        return;
    }
    // NOTE: A press that closed the box is no line: the left button counts again once it is up.
    if (game->help.isMouseBlocked != 0) {
        game->help.isMouseBlocked = IsMouseButtonDown(MOUSE_BUTTON_LEFT) ? 1 : 0;
    } else {
        handleMouseInput(game);
    }
    handleKeyboardInput(game);
#ifndef GLYPHGRID_PLAIN
    handleCheatInput(game);
#endif
}

// Tells the front end beside the window where the grid lies (and of the win, for a game
// without words), before anything else of the game.
void tellGridShown(const GameScreen& game) {
    PlayReport* report = game.options->report;
    if (report != nullptr) {
        report->gridShown(game.squarePanel.bounds.x, game.squarePanel.bounds.y,
                          game.squarePanel.squareSize, game.play.layout.side, game.width,
                          game.height);
        if (isPlayWon(game.play) != 0) {
            const Rectangle box = winBox(game.message);
            report->gameWon(box.x, box.y, box.width, box.height);
        }
    }
}

// Opens the window, unless an earlier game left it open, and runs the game until the player
// closes it or asks for a new puzzle; the options' puzzle line is announced after the first
// frame. Gives GAME_CLOSED or GAME_NEW_PUZZLE (the window then stays open), or GAME_NO_WINDOW
// when the window could not be opened; no frame is drawn then.
int gameLoop(GameScreen* game) {
    if (!IsWindowReady()) {
        InitWindow(toPixel(game->width), toPixel(game->height), WINDOW_TITLE);
        if (!IsWindowReady()) {
            CloseWindow();
            return GAME_NO_WINDOW;
        }
        SetTargetFPS(TARGET_FPS);
    }
    int isFirstFrame = 1;
    std::string searchMessage;
    while (!WindowShouldClose()) {
        if (isFirstFrame != 0) {
            tellGridShown(*game);
        }
        handleInput(game);
        drawAll(*game, allWordsFound(game->play));
        if (isFirstFrame != 0) {
            announce(game->options->puzzleLine);
            isFirstFrame = 0;
        }
        // NOTE: Asked after drawing, from the input that EndDrawing has just read: the next
        // game's first frame then reads input anew before it asks again, so one press of N
        // starts one game.
        ++game->frameCount;
        if (game->options->search != nullptr && followSearch(game, &searchMessage) != 0) {
            return GAME_NEW_PUZZLE;
        }
        if (isNewPuzzleAsked() != 0) {
            makeMove(game, moveOf(MOVE_NEW_PUZZLE));
            if (game->options->search == nullptr) {
                return GAME_NEW_PUZZLE;
            }
            startSearch(game);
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
    // The game's state is large (a flag for every square the grid could hold), so it lives on
    // the heap, taken once a game.
    auto* game = static_cast<GameScreen*>(std::calloc(1, sizeof(GameScreen)));
    if (game == nullptr) {
        return GAME_NO_WINDOW;
    }
    game->options = &options;
    game->banner = createHelperMessage(windowSize);
    game->squarePanel = createCharSquarePanel(grid, n, windowSize, options);
    const std::uint32_t columnRows = chooseColumnRows(windowSize, wordCount);
    game->wordPanel = createSearchWordPanel(words, wordCount, windowSize, columnRows, options);
    game->message = createWinMessage(windowSize);
    game->squarePanel.bounds.y = game->banner.bounds.height;
    game->width = game->squarePanel.bounds.width;
    if (columnRows > 0) {
        // The list beside the grid, in columns as high as the grid; the banner across both.
        game->wordPanel.bounds.x = game->squarePanel.bounds.width;
        game->wordPanel.bounds.y = game->squarePanel.bounds.y;
        game->width = game->squarePanel.bounds.width + game->wordPanel.bounds.width;
        game->banner.bounds.width = game->width;
        std::snprintf(game->banner.text, TEXT_SIZE, "%s", WIDE_HELPER_TEXT);
        game->height = game->banner.bounds.height + game->squarePanel.bounds.height;
    } else {
        game->wordPanel.bounds.y = game->banner.bounds.height + game->squarePanel.bounds.height;
        game->height = (game->banner.bounds.height + game->squarePanel.bounds.height) +
                       game->wordPanel.bounds.height;
    }
    // A panel left empty by a failed allocation plays as a grid without squares or a list
    // without words.
    const std::uint32_t side = game->squarePanel.count == 0 ? 0 : n;
    startPlay(&game->play, grid, side, words, game->wordPanel.count, options.level,
              game->squarePanel.bounds.x, game->squarePanel.bounds.y,
              game->squarePanel.squareSize);
    const int end = gameLoop(game);
    freeCharSquarePanel(&game->squarePanel);
    freeSearchWordPanel(&game->wordPanel);
    std::free(game);
    return end;
}
