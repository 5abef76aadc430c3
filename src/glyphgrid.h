// Constants and array types shared by the word list reader, the grid builders and the screen.
#pragma once

#include <cstdint>

constexpr std::uint32_t GRID_CAPACITY = 100;          // rows and columns of a LetterGrid
constexpr std::uint32_t MAX_WORDS = 100;              // rows of a WordList
constexpr std::uint32_t MAX_WORD_LENGTH = 100;        // bytes of one WordList row, its 0 byte included
constexpr std::uint32_t GRID_SIZE = 20;               // side of the game's grid, in squares
constexpr std::uint32_t WINDOW_SIZE = 800;            // width of the game's window, in pixels
constexpr std::uint32_t LINE_BUFFER_SIZE = 1024;      // bytes read from the word file at a time
constexpr std::uint32_t MAX_PLACEMENT_ATTEMPTS = 10;  // random places tried for one word

// Row-major letters: row r, column c is grid[r][c]. Only the top-left n x n square is used;
// while a grid is built a 0 byte marks an empty cell, a finished square holds no 0.
using LetterGrid = char[GRID_CAPACITY][GRID_CAPACITY];

// Row i holds word i as a 0-terminated byte string of at most MAX_WORD_LENGTH - 1 bytes, in
// capitals. Only rows 0 to count - 1 are valid; the count travels beside the list.
using WordList = char[MAX_WORDS][MAX_WORD_LENGTH];
