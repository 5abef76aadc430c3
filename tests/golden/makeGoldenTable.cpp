// Writes one list's part of the golden table: for each puzzle number asked for, the grid that
// the game's reader and placement give that number, how the placement came to it and the steps
// of its search. The table was written once with this tool and is never rewritten by it: no
// test runs it, and a row changes only as the README's promise allows.
//
// Usage: makeGoldenTable [--level L] [--size N] LIST-PATH NUMBER...
//                                             a table file on standard output
//        makeGoldenTable [--level L] [--size N] --paths LIST-PATH FIRST LAST
//                                             the path each number from FIRST to LAST takes,
//                                             to choose numbers that cover every path
// The level and size are 1 and 20 unless given; the table names them when they are not.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game.h"
#include "glyphgrid.h"
#include "goldenTable.h"
#include "input.h"
#include "words/letters.h"
#include "puzzle/options.h"
#include "grid/placement.h"

namespace {


LetterTable letters;

// Reads the list as the game does, with its letters and its fill.
bool readList(const char* path, WordList& words, std::uint32_t& count) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        std::fprintf(stderr, "makeGoldenTable: cannot read %s\n", path);
        return false;
    }
    count = readWordFile(file, words, MAX_WORDS, &letters).count;
    std::fclose(file);
    static char fill[MAX_FILL_LETTERS + 1];
    setGlyphgridFill(fill, makeFillLetters(&letters, words, count, fill));
    return true;
}

bool parseNumber(const char* text, std::uint32_t& number) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || value > UINT32_MAX) {
        std::fprintf(stderr, "makeGoldenTable: not a puzzle number: %s\n", text);
        return false;
    }
    number = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    static WordList words;
    static LetterGrid grid;
    std::uint32_t count = 0;
    // The level and size in front, as the game takes them; the rest as before them.
    ProgramChoice choice;
    const PuzzleChoice& shape = choice.puzzle;
    int next = 1;
    for (; next < argc; ++next) {
        char message[OPTION_MESSAGE_SIZE];
        const OptionResult result = readOption(PROGRAM_GAME, argc, argv, &next, &choice, message);
        if (result == OPTION_REFUSED || shape.hasNumber != 0) {
            std::fprintf(stderr, "makeGoldenTable: %s", result == OPTION_REFUSED
                                                          ? message
                                                          : "the numbers come after the list\n");
            return 1;
        }
        if (result == OPTION_OTHER) {
            break;
        }
    }
    argv += next - 1;
    argc -= next - 1;
    const std::uint32_t side = shape.size;
    if (argc == 5 && std::strcmp(argv[1], "--paths") == 0) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        if (!readList(argv[2], words, count) || !parseNumber(argv[3], first) ||
            !parseNumber(argv[4], last)) {
            return 1;
        }
        for (std::uint64_t number = first; number <= last; ++number) {
            PlacementStats stats;
            seedGlyphgrid(static_cast<std::uint32_t>(number));
            const std::uint32_t placed =
                buildGlyphgridWithin(grid, side, words, count, SEARCH_STEP_LIMIT, &stats,
                                     shape.level);
            std::printf("%" PRIu64 " %s builds %u steps %" PRIu64 "%s\n", number,
                        placementPathName(stats.path), stats.builds, stats.searchSteps,
                        placed == count ? "" : " unplaced");
        }
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "Usage: %s LIST-PATH NUMBER...\n", argv[0]);
        return 1;
    }
    if (!readList(argv[1], words, count)) {
        return 1;
    }
    std::printf("list %s\n", argv[1]);
    if (shape.level != DEFAULT_LEVEL) {
        std::printf("level %u\n", shape.level);
    }
    if (shape.size != GRID_SIZE) {
        std::printf("size %u\n", shape.size);
    }
    std::printf("words %u\n", count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::printf("word %s\n", wordText(&letters, words[i], MAX_WORD_LENGTH, 0).c_str());
    }
    for (int i = 2; i < argc; ++i) {
        std::uint32_t number = 0;
        if (!parseNumber(argv[i], number)) {
            return 1;
        }
        PlacementStats stats;
        seedGlyphgrid(number);
        const std::uint32_t placed =
            buildGlyphgridWithin(grid, side, words, count, SEARCH_STEP_LIMIT, &stats,
                                     shape.level);
        if (placed != count) {
            std::fprintf(stderr, "makeGoldenTable: puzzle %u places %u of %u words\n", number,
                         placed, count);
            return 1;
        }
        std::printf("\npuzzle %u %s builds %u steps %" PRIu64 "\n", number,
                    placementPathName(stats.path), stats.builds, stats.searchSteps);
        for (std::uint32_t row = 0; row < side; ++row) {
            const std::string cells(grid[row], side);
            std::printf("  %s\n", wordText(&letters, cells.c_str(), side, 0).c_str());
        }
    }
    return 0;
}
