// Test support for the game screen: starts the real startGame on the recording device with a
// grid written as rows of strings and reads back the draw calls in the reader's notation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "glyphgrid.h"
#include "graphicalGame+Cheats.h"
#include "play/playReport.h"
#include "testing/testInterface.h"

namespace screenTest {

using platform::DrawCall;
using platform::DrawKind;
using platform::ScriptedFrame;
using Rows = std::vector<std::string>;
using Script = std::vector<ScriptedFrame>;
using Square = std::pair<int, int>;  // row, column
using Squares = std::vector<Square>;

// Colours as toString writes them.
inline const std::string BLUE_FILL = "0052acff";
inline const std::string GREEN_FILL = "00e430ff";
inline const std::string CHEAT_FILL = "001e50ff";
inline const std::string GRAY = "c8c8c8ff";
inline const std::string WHITE_LINE = "ffffffff";
inline const std::string BLACK_FILL = "000000ff";

inline constexpr const char* WIN_TEXT = "Congratulations! You won!";

// A game to start: the grid's rows (the side is their number, each row as long), the words
// in list order, the window's width and the level.
struct Game {
    Rows rows;
    std::vector<std::string> words;
    std::uint32_t windowSize = WINDOW_SIZE;
    std::uint32_t level = 1;
    const LetterTable* letters = nullptr;  // the text of codes above 127
    int isLowercase = 0;
    const char* helpText = nullptr;        // the F1 box's text
    PlayReport* report = nullptr;  // told of the play, when not null
    PuzzleSearch* search = nullptr;  // looks for the next puzzle on Ctrl+N, when not null
};

// A side x side grid of '.' with `rows` written over its first rows, from column 0.
inline Rows gridOf(const Rows& rows, std::uint32_t side = GRID_SIZE) {
    Rows grid(side, std::string(side, '.'));
    for (std::size_t r = 0; r < rows.size() && r < side; ++r) {
        grid[r].replace(0, std::min<std::size_t>(rows[r].size(), side), rows[r], 0, side);
    }
    return grid;
}

// Writes `word` into `grid` from (row, col) along the row or, with isDown, down the column.
inline void place(Rows& grid, int row, int col, const std::string& word, bool isDown = false) {
    for (std::size_t k = 0; k < word.size(); ++k) {
        grid[row + (isDown ? k : 0)][col + (isDown ? 0 : k)] = word[k];
    }
}

// Runs startGame with `game` on the device as an earlier game left it: in its window, when
// that game kept it open, with the rest of its script.
inline int continueGame(const Game& game) {
    // Cells and rows the game must not read hold '#'.
    static LetterGrid grid;
    static WordList words;
    std::memset(grid, '#', sizeof(grid));
    std::memset(words, '#', sizeof(words));
    for (std::size_t r = 0; r < game.rows.size(); ++r) {
        std::memcpy(grid[r], game.rows[r].data(), game.rows[r].size());
    }
    for (std::size_t i = 0; i < game.words.size(); ++i) {
        std::memcpy(words[i], game.words[i].c_str(), game.words[i].size() + 1);
    }
    GameOptions options;
    options.level = game.level;
    options.letters = game.letters;
    options.isLowercase = game.isLowercase;
    options.helpText = game.helpText;
    options.report = game.report;
    options.search = game.search;
    return startGame(grid, static_cast<std::uint32_t>(game.rows.size()), words,
                     static_cast<std::uint32_t>(game.words.size()), game.windowSize, options);
}

// Runs startGame on the recording device, frame k of `script` being the input of frame k;
// the game ends when the script is used up. Returns startGame's result. At another `scale` the
// window shows the game scaled, and the script's positions are in its device pixels.
inline int runGame(const Game& game, Script script, bool canOpenWindow = true,
                   double scale = 1.0) {
    platform::useRecordingDevice(std::move(script), canOpenWindow);
    platform::setRecordingScale(scale);
    return continueGame(game);
}

// A grid for the cheat mode with the words CAT, EMU, DOG and Q: CAT twice along rows and once
// down a column, EMU ending in the last column, DOG in the last row, two Qs, and CAT spelled
// backwards and diagonally, which are not located.
inline const std::vector<std::string> CHEAT_WORDS = {"CAT", "EMU", "DOG", "Q"};
inline const Rows CHEAT_GRID = {
    "............C.......",  // 0
    "............A.......",
    ".CAT........T.......",
    "....................",
    "....................",
    ".................EMU",  // 5
    "....................",
    ".......Q............",
    "....................",
    ".....CAT............",
    "....................",  // 10
    "TAC.................",
    "....................",
    "....................",
    "...Q................",
    "..........C.........",  // 15
    "...........A........",
    "D...........T.......",
    "O...................",
    "G...................",
};

// ---- Scripted input --------------------------------------------------------------------------

inline ScriptedFrame idle() { return {}; }

inline ScriptedFrame held(Vector2 mouse) { return {mouse, true, {}, false}; }

inline ScriptedFrame up(Vector2 mouse) { return {mouse, false, {}, false}; }

inline ScriptedFrame typing(const std::u32string& text) {
    ScriptedFrame frame;
    for (char32_t c : text) {
        frame.typed.push_back(static_cast<int>(c));
    }
    return frame;
}

// The centre of a square in the standard layout (squares of 40 below the 54-pixel banner).
inline Vector2 centre(int row, int col) {
    return {40.0f * static_cast<float>(col) + 20.0f, 54.0f + 40.0f * static_cast<float>(row) + 20.0f};
}

// A line dragged from `from` to `to`: the press, one frame held at `to`, the release there.
inline Script drag(Vector2 from, Vector2 to) { return {held(from), held(to), up(to)}; }

inline Script operator+(Script first, const Script& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// ---- Reading back ----------------------------------------------------------------------------

inline int lastFrame() { return platform::recordedFrameCount() - 1; }

inline std::vector<DrawCall> callsOf(int frame) {
    std::vector<DrawCall> calls;
    for (const DrawCall& call : platform::recordedDrawCalls()) {
        if (call.frame == frame) {
            calls.push_back(call);
        }
    }
    return calls;
}

inline std::vector<std::string> linesOf(int frame) {
    std::vector<std::string> lines;
    for (const DrawCall& call : callsOf(frame)) {
        lines.push_back(platform::toString(call));
    }
    return lines;
}

// True when `run` appears in `lines` as consecutive entries.
inline bool containsRun(const std::vector<std::string>& lines,
                        const std::vector<std::string>& run) {
    for (std::size_t i = 0; i + run.size() <= lines.size(); ++i) {
        if (std::equal(run.begin(), run.end(), lines.begin() + static_cast<long>(i))) {
            return true;
        }
    }
    return false;
}

inline std::string hex(Color colour) {
    char text[9];
    std::snprintf(text, sizeof(text), "%02x%02x%02x%02x", colour.r, colour.g, colour.b, colour.a);
    return text;
}

// The fill of every square drawn in `frame`, as rows: '.' blue, 'g' green, 'c' the cheat
// mark, '?' any other colour. Squares are told by their size in a grid below the banner.
inline Rows fillsOf(int frame, std::uint32_t side = GRID_SIZE,
                    std::uint32_t windowSize = WINDOW_SIZE) {
    const int size = static_cast<int>(windowSize / side);
    Rows fills(side, std::string(side, ' '));
    for (const DrawCall& call : callsOf(frame)) {
        if (call.kind != DrawKind::Rectangle || call.width != size || call.height != size ||
            call.y < 54) {
            continue;
        }
        const std::string colour = hex(call.color);
        const char mark = colour == BLUE_FILL    ? '.'
                          : colour == GREEN_FILL ? 'g'
                          : colour == CHEAT_FILL ? 'c'
                                                 : '?';
        fills.at((call.y - 54) / size).at(call.x / size) = mark;
    }
    return fills;
}

// The squares drawn in `frame` with the fill `mark` (see fillsOf), in index order.
inline Squares squaresMarked(int frame, char mark, std::uint32_t side = GRID_SIZE,
                             std::uint32_t windowSize = WINDOW_SIZE) {
    const Rows fills = fillsOf(frame, side, windowSize);
    Squares squares;
    for (std::size_t r = 0; r < fills.size(); ++r) {
        for (std::size_t c = 0; c < fills[r].size(); ++c) {
            if (fills[r][c] == mark) {
                squares.emplace_back(static_cast<int>(r), static_cast<int>(c));
            }
        }
    }
    return squares;
}

// For each word of the list drawn in `frame` (texts of size 18 below the banner), in order:
// whether it is struck through, that is a green line begins 3 pixels before it and 5 below
// its top.
inline std::vector<bool> struckOf(int frame) {
    const std::vector<DrawCall> calls = callsOf(frame);
    std::vector<bool> struck;
    for (const DrawCall& text : calls) {
        if (text.kind != DrawKind::Text || text.fontSize != 18 || text.y < 54) {
            continue;
        }
        bool isStruck = false;
        for (const DrawCall& line : calls) {
            isStruck = isStruck || (line.kind == DrawKind::Line && hex(line.color) == GREEN_FILL &&
                                    line.x == text.x - 3 && line.y == text.y + 5);
        }
        struck.push_back(isStruck);
    }
    return struck;
}

inline bool showsWin(int frame) {
    for (const DrawCall& call : callsOf(frame)) {
        if (call.kind == DrawKind::Text && call.text == WIN_TEXT) {
            return true;
        }
    }
    return false;
}

}  // namespace screenTest
