// Tests of the word lists that ship with the game (examples/): each one is read whole and placed
// at many puzzle numbers, every word readable in its grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game.h"
#include "gridHelpers.h"
#include "input.h"
#include "placement.h"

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

struct ReadList {
    bool isRead = false;
    Words words{};
};

ReadList readList(const std::filesystem::path& path) {
    ReadList read;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return read;
    }
    read.words.count = readWords(file, read.words.rows, MAX_WORDS);
    read.isRead = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

TEST(BundledLists, EveryListIsPlacedWholeAtManyPuzzleNumbers) {
    const std::vector<std::filesystem::path> lists = bundledLists();
    EXPECT_GE(lists.size(), 12u) << examplesDir();
    for (const std::filesystem::path& path : lists) {
        SCOPED_TRACE(path.filename().string());
        const ReadList list = readList(path);
        EXPECT_TRUE(list.isRead);
        EXPECT_GE(list.words.count, 10u);
        EXPECT_LE(list.words.count, 40u);
        for (std::uint32_t k = 0; k < PUZZLES; ++k) {
            const std::uint32_t puzzle = FIRST_PUZZLE + k * PUZZLE_STEP;
            SCOPED_TRACE("puzzle " + std::to_string(puzzle));
            LetterGrid grid;
            seedGlyphgrid(puzzle);
            const std::uint32_t placed =
                buildGlyphgrid(grid, GRID_SIZE, list.words.rows, list.words.count);
            EXPECT_EQ(placed, list.words.count);
            if (placed != list.words.count) {
                continue;
            }
            for (std::uint32_t i = 0; i < list.words.count; ++i) {
                EXPECT_GT(occurrences(grid, GRID_SIZE, list.words.rows[i]), 0)
                    << list.words.rows[i];
            }
        }
    }
}

}  // namespace
