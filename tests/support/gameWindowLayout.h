// What the real-window tests know of a game at scale 1: its layout in pixels, the second that
// pins its grid, how long one step may take, and the grid and words the grid tool prints.
#pragma once

#include <chrono>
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

// The grid and the words, as the game builds them from a word file at the pinned second. One
// byte a letter, as in the game: ASCII as itself, every other letter as a code from 128 up.
struct Game {
    std::vector<std::string> grid;          // the rows of letters
    std::vector<std::string> words;         // as stored: in capitals
    std::vector<std::string> letterTexts;   // the UTF-8 text of code 128 + i
};

// The letter's text: ASCII as itself, a code as the letter it stands for.
inline std::string letterText(const Game& game, char letter) {
    const auto code = static_cast<unsigned char>(letter);
    return code < 128 ? std::string(1, letter) : game.letterTexts.at(code - 128u);
}

// `text` (UTF-8) with one byte a character: each character beyond ASCII as its code in
// `letterTexts`, which it joins when new.
inline std::string codedText(const std::string& text, std::vector<std::string>& letterTexts) {
    std::string coded;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        while (i + length < text.size() &&
               (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        const std::string character = text.substr(i, length);
        i += length;
        if (length == 1 && static_cast<unsigned char>(character[0]) < 128) {
            coded += character;
            continue;
        }
        std::size_t code = 0;
        while (code < letterTexts.size() && letterTexts[code] != character) {
            ++code;
        }
        if (code == letterTexts.size()) {
            letterTexts.push_back(character);
        }
        coded += static_cast<char>(128 + code);
    }
    return coded;
}

// The grid tool's output (the rows, an empty line, the words one a line, all as UTF-8) as a
// Game.
inline Game parseGame(const std::string& toolOutput) {
    Game game;
    std::istringstream lines(toolOutput);
    std::string line;
    while (std::getline(lines, line) && !line.empty()) {
        game.grid.push_back(codedText(line, game.letterTexts));
    }
    while (std::getline(lines, line)) {
        game.words.push_back(codedText(line, game.letterTexts));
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
