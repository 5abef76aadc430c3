// The golden table (tests/golden/*.golden) as the tests read it: per word list, the words the
// reader stores and, per puzzle number, the grid the game must show, how the placement came to
// it and the steps its search took.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/placement.h"

// A placement path as the table names it.
inline const char* placementPathName(PlacementPath path) {
    switch (path) {
        case PlacementPath::FIRST_BUILD: return "first-build";
        case PlacementPath::REBUILD: return "rebuild";
        case PlacementPath::SEARCH: return "search";
        case PlacementPath::PACKED_SEARCH: return "packed-search";
        case PlacementPath::PACKING: return "packing";
        case PlacementPath::COVER_SEARCH: return "cover-search";
        case PlacementPath::LEVEL_ONE: return "level-one";
    }
    return "?";
}

struct GoldenPuzzle {
    std::uint32_t number = 0;
    std::string path;              // first-build, rebuild, search or packed-search
    std::uint32_t builds = 0;      // random builds made, the first one included
    std::uint64_t searchSteps = 0; // steps of the searches (0 when none ran)
    std::vector<std::string> rows; // the grid, row by row
};

struct GoldenList {
    std::string name;              // the table file's name without ".golden"
    std::string listPath;          // the word file, relative to the source folder
    std::uint32_t level = 1;       // the puzzles' level and size: a "level" and a "size" line,
    std::uint32_t size = 20;       // 1 and 20 when the file has none
    bool hasBytesAbove127 = false; // a "# NOTE" line says so
    std::vector<std::string> words;
    std::vector<GoldenPuzzle> puzzles;
};

// The options that give a list's puzzles their level and size: none at the default.
inline std::vector<std::string> goldenShapeOptions(const GoldenList& list) {
    std::vector<std::string> options;
    if (list.level != 1) {
        options.insert(options.end(), {"--level", std::to_string(list.level)});
    }
    if (list.size != 20) {
        options.insert(options.end(), {"--size", std::to_string(list.size)});
    }
    return options;
}

// Shows a list by its name in test names and messages.
inline void PrintTo(const GoldenList& list, std::ostream* out) {
    *out << list.name;
}

// Reads one table file. Throws std::runtime_error on a line it does not know, so that a
// damaged table fails loudly instead of checking less.
inline GoldenList readGoldenList(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    GoldenList list;
    list.name = file.stem().string();
    std::size_t wordCount = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        if (line.empty()) {
            continue;
        }
        if (line.starts_with("#")) {
            list.hasBytesAbove127 |= line.find("bytes above 127") != std::string::npos;
            continue;
        }
        if (line.starts_with("  ") && !list.puzzles.empty()) {
            list.puzzles.back().rows.push_back(line.substr(2));
            continue;
        }
        fields >> key;
        if (key == "list") {
            fields >> list.listPath;
        } else if (key == "level" || key == "size") {
            fields >> (key == "level" ? list.level : list.size);
            if (!fields) {
                throw std::runtime_error(file.string() + ": bad line: " + line);
            }
        } else if (key == "words") {
            fields >> wordCount;
        } else if (key == "word") {
            list.words.push_back(line.substr(5));
        } else if (key == "puzzle") {
            GoldenPuzzle puzzle;
            std::string builds;
            std::string steps;
            fields >> puzzle.number >> puzzle.path >> builds >> puzzle.builds >> steps >>
                puzzle.searchSteps;
            if (!fields || builds != "builds" || steps != "steps") {
                throw std::runtime_error(file.string() + ": bad line: " + line);
            }
            list.puzzles.push_back(puzzle);
        } else {
            throw std::runtime_error(file.string() + ": bad line: " + line);
        }
    }
    if (list.listPath.empty() || list.words.size() != wordCount || list.puzzles.empty()) {
        throw std::runtime_error(file.string() + ": incomplete table");
    }
    return list;
}

// Every table file of `folder`, by name.
inline std::vector<GoldenList> readGoldenTable(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".golden") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<GoldenList> lists;
    for (const auto& file : files) {
        lists.push_back(readGoldenList(file));
    }
    return lists;
}

// "" when `actual` is the golden grid `expected`; otherwise both grids side by side, the rows
// that differ marked, and the first square that differs, so that a failure shows where.
inline std::string goldenGridDifference(const std::vector<std::string>& expected,
                                        const std::vector<std::string>& actual) {
    if (actual == expected) {
        return "";
    }
    std::ostringstream text;
    text << "grid differs from the golden grid (golden | shown):\n";
    bool isFirstNamed = false;
    for (std::size_t row = 0; row < std::max(expected.size(), actual.size()); ++row) {
        const std::string golden = row < expected.size() ? expected[row] : "(none)";
        const std::string shown = row < actual.size() ? actual[row] : "(none)";
        text << (golden == shown ? "   " : " * ") << golden << " | " << shown << '\n';
        if (golden != shown && !isFirstNamed) {
            std::size_t column = 0;
            while (column < golden.size() && column < shown.size() &&
                   golden[column] == shown[column]) {
                ++column;
            }
            text << "   first difference: row " << row << ", column " << column << '\n';
            isFirstNamed = true;
        }
    }
    return text.str();
}
