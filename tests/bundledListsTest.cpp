// Tests of the word lists that ship with the game (examples/): each one is read whole and placed
// at many puzzle numbers, one square per letter, every word readable in its grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gameGridFile.h"
#include "gridHelpers.h"

namespace {

constexpr std::uint32_t PUZZLES = 50;
constexpr std::uint32_t FIRST_PUZZLE = 1767225600;  // 2027-01-01 00:00 UTC
constexpr std::uint32_t PUZZLE_STEP = 7919;         // a prime, so the numbers do not line up

std::filesystem::path examplesDir() {
    const char* sourceDir = std::getenv("GLYPHGRID_SOURCE_DIR");
    return std::filesystem::path(sourceDir != nullptr ? sourceDir : ".") / "examples";
}

std::vector<std::filesystem::path> bundledLists() {
    std::vector<std::filesystem::path> lists;
    for (const auto& entry : std::filesystem::directory_iterator(examplesDir())) {
        if (entry.path().extension() == ".txt") {
            lists.push_back(entry.path());
        }
    }
    std::sort(lists.begin(), lists.end());
    return lists;
}

// The words of the file at `path` as written, UTF-8 split at the reader's ASCII separators.
std::vector<std::string> wordsAsWritten(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> words;
    std::string word;
    for (char byte = 0; file.get(byte);) {
        if (std::strchr(" ,;\t\r\n", byte) != nullptr) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += byte;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// The number of characters of UTF-8 `text` (the bundled lists are composed already).
std::size_t charactersOf(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

// Each list read and built as the game does (its letters, its fill), at many puzzle numbers:
// one letter code per letter of every word, and every word placed where it reads.
TEST(BundledLists, EveryListIsPlacedWholeAtManyPuzzleNumbers) {
    const std::vector<std::filesystem::path> lists = bundledLists();
    EXPECT_GE(lists.size(), 12u) << examplesDir();
    for (const std::filesystem::path& path : lists) {
        SCOPED_TRACE(path.filename().string());
        const std::vector<std::string> written = wordsAsWritten(path);
        EXPECT_GE(written.size(), 10u);
        EXPECT_LE(written.size(), 40u);
        for (std::uint32_t k = 0; k < PUZZLES; ++k) {
            const std::uint32_t puzzle = FIRST_PUZZLE + k * PUZZLE_STEP;
            SCOPED_TRACE("puzzle " + std::to_string(puzzle));
            static LetterGrid grid;
            static WordList words;
            static LetterTable letters;
            seedGlyphgrid(puzzle);
            const int count = buildGameGrid("bundledListsTest", path.c_str(), grid, words, letters);
            ASSERT_EQ(count, static_cast<int>(written.size()));
            for (std::size_t i = 0; i < written.size(); ++i) {
                EXPECT_EQ(std::strlen(words[i]), charactersOf(written[i])) << written[i];
                EXPECT_GT(occurrences(grid, GRID_SIZE, words[i]), 0) << written[i];
            }
        }
    }
}

}  // namespace
