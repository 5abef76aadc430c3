// Test helpers for the grid builders: word lists from strings and grids read back as text.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "glyphgrid.h"

struct Words {
    WordList rows;
    std::uint32_t count;
};

// A word list holding `words` in order (each at most MAX_WORD_LENGTH - 1 bytes).
inline Words wordListOf(const std::vector<std::string>& words) {
    Words list{};
    for (const std::string& word : words) {
        std::memcpy(list.rows[list.count], word.c_str(), word.size() + 1);
        ++list.count;
    }
    return list;
}

// Every cell of the whole grid set to `byte`, so that untouched cells show.
inline void fillGrid(LetterGrid& grid, char byte) {
    std::memset(grid, byte, sizeof(LetterGrid));
}

// The top-left n x n square, one string per row.
inline std::vector<std::string> squareRows(const LetterGrid& grid, std::uint32_t n) {
    std::vector<std::string> rows;
    for (std::uint32_t row = 0; row < n; ++row) {
        rows.emplace_back(grid[row], n);
    }
    return rows;
}

// The number of places where `word` reads left to right or top to bottom inside the square.
inline int occurrences(const LetterGrid& grid, std::uint32_t n, const std::string& word) {
    const std::uint32_t length = static_cast<std::uint32_t>(word.size());
    int found = 0;
    for (std::uint32_t row = 0; row < n; ++row) {
        for (std::uint32_t column = 0; column < n; ++column) {
            bool isAcross = column + length <= n;
            bool isDown = row + length <= n;
            for (std::uint32_t i = 0; i < length; ++i) {
                isAcross = isAcross && grid[row][column + i] == word[i];
                isDown = isDown && grid[row + i][column] == word[i];
            }
            found += (isAcross ? 1 : 0) + (isDown ? 1 : 0);
        }
    }
    return found;
}

// Counts the cells of the square for which `isWanted(cell)` holds.
template <typename Predicate>
int countCells(const LetterGrid& grid, std::uint32_t n, Predicate isWanted) {
    int count = 0;
    for (std::uint32_t row = 0; row < n; ++row) {
        for (std::uint32_t column = 0; column < n; ++column) {
            count += isWanted(grid[row][column]) ? 1 : 0;
        }
    }
    return count;
}

inline bool isCapital(char cell) {
    return cell >= 'A' && cell <= 'Z';
}

// Where a word reads in the square: the cell of its first letter, its direction and length.
struct Placement {
    int row = 0;
    int column = 0;
    bool isVertical = false;
    int length = 0;
};

// The first place where `word` reads left to right in a row or, failing that, top to bottom in
// a column of the n x n square; false when it reads nowhere.
inline bool locate(const LetterGrid& grid, int n, const std::string& word, Placement* placement) {
    const int length = static_cast<int>(word.size());
    for (int isVertical = 0; isVertical < 2; ++isVertical) {
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                bool isMatch = (isVertical ? row : column) + length <= n;
                for (int k = 0; isMatch && k < length; ++k) {
                    isMatch = grid[isVertical ? row + k : row][isVertical ? column : column + k] ==
                              word[static_cast<std::size_t>(k)];
                }
                if (isMatch) {
                    *placement = {row, column, isVertical != 0, length};
                    return true;
                }
            }
        }
    }
    return false;
}
