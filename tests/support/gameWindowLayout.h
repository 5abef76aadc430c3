// What the real-window tests know of a game at scale 1: its layout in pixels, the second that
// pins its grid, how long one step may take, and the grid and words the grid tool prints.
#pragma once

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace gameWindow {

// The second that time() gives the game and the grid tool (2026-01-01 00:00:00 UTC); every
// other clock, the monotonic one that paces the frames included, runs on.
constexpr const char* PINNED_TIME = "1767225600";

// Generous, since the tests share a 2-core machine with other tests and may run under ASan.
constexpr auto STEP_DEADLINE = std::chrono::seconds(30);
constexpr auto POLL_PAUSE = std::chrono::milliseconds(10);

constexpr int SIDE = 20;      // squares per row and column
constexpr int SQUARE = 40;    // side of a square, pixels
constexpr int WIDTH = 800;    // window width
constexpr int GRID_TOP = 54;  // the banner's height

// The grid and the words, as the game builds them from a word file at the pinned second.
struct Game {
    std::vector<std::string> grid;   // the rows of letters
    std::vector<std::string> words;  // as stored: in capitals
};

// The letters of UTF-8 `text`, one byte each, as the game stores them: ASCII as itself, every
// other letter as a code from 128 up, the one in `codes` or a new one.
inline std::string lettersOf(const std::string& text, std::map<std::string, char>& codes) {
    std::string letters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
        length = std::min(length, text.size() - i);
        if (length == 1) {
            letters += text[i];
        } else {
            const char next = static_cast<char>(128 + codes.size());
            letters += codes.try_emplace(text.substr(i, length), next).first->second;
        }
        i += length;
    }
    return letters;
}

// The grid tool's output (the rows, an empty line, the words one a line, all UTF-8) as a Game
// of one byte per letter.
inline Game parseGame(const std::string& toolOutput) {
    Game game;
    std::map<std::string, char> codes;
    std::istringstream lines(toolOutput);
    std::string line;
    while (std::getline(lines, line) && !line.empty()) {
        game.grid.push_back(lettersOf(line, codes));
    }
    while (std::getline(lines, line)) {
        game.words.push_back(lettersOf(line, codes));
    }
    return game;
}

// One place of a word: its squares' indices (row * SIDE + column) from first to last letter.
struct Occurrence {
    std::vector<int> squares;
    bool isVertical = false;
};

// Every place where `word` reads left to right in a row or top to bottom in a column of the
// SIDE x SIDE grid, row by row.
inline std::vector<Occurrence> occurrencesOf(const Game& game, const std::string& word) {
    std::vector<Occurrence> result;
    const int length = static_cast<int>(word.size());
    for (int row = 0; row < SIDE; ++row) {
        for (int col = 0; col < SIDE; ++col) {
            for (const bool isVertical : {false, true}) {
                const int start = isVertical ? row : col;
                if (start + length > SIDE) {
                    continue;
                }
                Occurrence occurrence{{}, isVertical};
                for (int k = 0; k < length; ++k) {
                    const int r = isVertical ? row + k : row;
                    const int c = isVertical ? col : col + k;
                    if (game.grid[r][c] != word[k]) {
                        break;
                    }
                    occurrence.squares.push_back(r * SIDE + c);
                }
                if (static_cast<int>(occurrence.squares.size()) == length) {
                    result.push_back(occurrence);
                }
            }
        }
    }
    return result;
}

}  // namespace gameWindow
