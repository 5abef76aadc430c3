// Word lists that are hard to place, the same on every run, for the placement's tests and its
// benchmark: random words packed tight, the rows and columns of a random grid, and families of
// random lists.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace placementLists {

// Random capitals from a generator of their own, so that the game's rand() is left alone.
inline std::string randomWord(std::mt19937& random, std::uint32_t length) {
    std::string word(length, 'A');
    for (char& letter : word) {
        letter = static_cast<char>('A' + random() % 26);
    }
    return word;
}

// `count` words of `length` random capitals.
inline std::vector<std::string> randomWords(std::uint32_t count, std::uint32_t length,
                                            std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::string> words;
    for (std::uint32_t i = 0; i < count; ++i) {
        words.push_back(randomWord(random, length));
    }
    return words;
}

// `count` words of random capitals, each `shortest` to `longest` letters long.
inline std::vector<std::string> randomWordsOfLengths(std::uint32_t count, std::uint32_t shortest,
                                                     std::uint32_t longest, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::string> words;
    for (std::uint32_t i = 0; i < count; ++i) {
        words.push_back(randomWord(random, shortest + random() % (longest - shortest + 1)));
    }
    return words;
}

// 60 random words, a 6, a 6 and an 8 for each of the 20 rows: 400 letters for 400 squares.
inline std::vector<std::string> sixSixEight(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::string> words;
    for (std::uint32_t row = 0; row < 20; ++row) {
        words.push_back(randomWord(random, 6));
        words.push_back(randomWord(random, 6));
        words.push_back(randomWord(random, 8));
    }
    return words;
}

// The n rows and then the n columns of a random n x n grid: only that grid (or its
// transpose) holds them all.
inline std::vector<std::string> gridLines(std::uint32_t n, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::string> rows;
    for (std::uint32_t row = 0; row < n; ++row) {
        rows.push_back(randomWord(random, n));
    }
    std::vector<std::string> words = rows;
    for (std::uint32_t column = 0; column < n; ++column) {
        std::string word;
        for (const std::string& row : rows) {
            word += row[column];
        }
        words.push_back(word);
    }
    return words;
}

struct NamedList {
    std::string name;
    std::vector<std::string> words;
};

// The tight lists of a 20 x 20 grid at level 1: every one of them can be placed.
inline std::vector<NamedList> tightLists() {
    return {
        {"34 random 10-letter words", randomWords(34, 10, 3410)},
        {"28 random 12-letter words", randomWords(28, 12, 2812)},
        {"21 random 19-letter words", randomWords(21, 19, 2119)},
        {"60 random words of 6 + 6 + 8 letters", sixSixEight(668)},
        {"the 40 rows and columns of a random 20 x 20 grid", gridLines(20, 2020)},
    };
}

// A family of random lists: `listCount` lists of `wordCount` words of `shortest` to `longest`
// random capitals.
struct Family {
    const char* name;
    std::uint32_t listCount;
    std::uint32_t wordCount;
    std::uint32_t shortest;
    std::uint32_t longest;
};

inline std::vector<std::string> familyList(const Family& family, std::uint32_t index) {
    return randomWordsOfLengths(family.wordCount, family.shortest, family.longest,
                                family.wordCount * 1000000 + family.shortest * 10000 +
                                    family.longest * 100 + index);
}


// A list cut from a random n x n grid along `directionCount` of DIRECTIONS' steps (2, 4 or 8,
// the directions of a level): at each square not yet covered, in a random order of squares (row
// by row with `isShortening`), a word is read through it in a random direction, until every square is covered. Its length is
// drawn from `shortest` to `longest` (at most n); of its starts over the square, one of those
// covering the most squares not yet covered is taken. With `isShortening`, a word that would
// cover a square twice is cut shorter (down to `shortest`) where that avoids it, so that words
// cross only where no word fits the squares left; without, the words cross wherever the drawn
// length takes them. The grid it was cut from holds the list, so it is placeable by
// construction, and it leaves no square to the fill.
inline std::vector<std::string> cutFromGrid(std::uint32_t n, std::uint32_t directionCount,
                                            std::uint32_t shortest, std::uint32_t longest,
                                            std::uint32_t seed, bool isShortening = false) {
    static constexpr int rowSteps[] = {0, 1, 1, -1, 0, -1, -1, 1};
    static constexpr int columnSteps[] = {1, 0, 1, 1, -1, 0, -1, -1};
    std::mt19937 random(seed);
    std::vector<char> letters(static_cast<std::size_t>(n) * n);
    for (char& letter : letters) {
        letter = static_cast<char>('A' + random() % 26);
    }
    std::vector<std::uint32_t> order(letters.size());
    for (std::uint32_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    // Shortening goes row by row, which leaves few squares alone; else in a random order.
    for (auto k = static_cast<std::uint32_t>(order.size()); k > 1 && !isShortening; --k) {
        std::swap(order[k - 1], order[random() % k]);
    }
    std::vector<std::uint8_t> isCovered(letters.size(), 0);
    std::vector<std::string> words;
    const std::uint32_t longestHere = std::min(longest, n);
    const auto side = static_cast<int>(n);
    for (const std::uint32_t square : order) {
        if (isCovered[square] != 0) {
            continue;
        }
        const auto row = static_cast<int>(square / n);
        const auto column = static_cast<int>(square % n);
        // A start: (direction, letters before the square).
        const auto cellOf = [&](const std::pair<int, int>& start, std::uint32_t i) {
            const int step = static_cast<int>(i) - start.second;
            return static_cast<std::uint32_t>((row + step * rowSteps[start.first]) * side +
                                              column + step * columnSteps[start.first]);
        };
        // The starts of a word of `length` letters over the square that cover the most squares
        // not yet covered, and how many they cover.
        const auto bestStarts = [&](std::uint32_t length, std::uint32_t& bestNew) {
            std::vector<std::pair<int, int>> best;
            bestNew = 0;
            for (std::uint32_t d = 0; d < directionCount; ++d) {
                for (std::uint32_t before = 0; before < length; ++before) {
                    const int firstRow = row - static_cast<int>(before) * rowSteps[d];
                    const int firstColumn = column - static_cast<int>(before) * columnSteps[d];
                    const int lastRow = firstRow + static_cast<int>(length - 1) * rowSteps[d];
                    const int lastColumn =
                        firstColumn + static_cast<int>(length - 1) * columnSteps[d];
                    if (std::min({firstRow, firstColumn, lastRow, lastColumn}) < 0 ||
                        std::max({firstRow, firstColumn, lastRow, lastColumn}) >= side) {
                        continue;
                    }
                    const std::pair<int, int> start(static_cast<int>(d), static_cast<int>(before));
                    std::uint32_t fresh = 0;
                    for (std::uint32_t i = 0; i < length; ++i) {
                        fresh += isCovered[cellOf(start, i)] == 0 ? 1 : 0;
                    }
                    if (fresh > bestNew) {
                        bestNew = fresh;
                        best.clear();
                    }
                    if (fresh == bestNew) {
                        best.push_back(start);
                    }
                }
            }
            return best;
        };
        std::uint32_t length = shortest + random() % (longestHere - shortest + 1);
        std::uint32_t bestNew = 0;
        std::vector<std::pair<int, int>> best = bestStarts(length, bestNew);
        for (std::uint32_t shorter = length; isShortening && bestNew < length && shorter > shortest;) {
            --shorter;
            std::uint32_t shorterNew = 0;
            std::vector<std::pair<int, int>> shorterBest = bestStarts(shorter, shorterNew);
            if (shorterNew == shorter) {
                length = shorter;
                bestNew = shorterNew;
                best = shorterBest;
            }
        }
        const std::pair<int, int> start = best[random() % best.size()];
        std::string word;
        for (std::uint32_t i = 0; i < length; ++i) {
            word += letters[cellOf(start, i)];
            isCovered[cellOf(start, i)] = 1;
        }
        words.push_back(word);
    }
    return words;
}

// The benchmark's families of lists cut from a grid at one side: the word lengths it cuts
// (longer words on larger sides, so that a list stays within the game's 100 words), and
// whether words are cut shorter to cross only where they must.
struct CutFamily {
    std::uint32_t n;
    std::uint32_t shortest;
    std::uint32_t longest;
    bool isShortening;
};

// The main families (words cross where no word fits the squares left), then the dense ones.
inline constexpr CutFamily CUT_FAMILIES[] = {{10, 3, 7, true},   {15, 4, 9, true},
                                             {20, 5, 12, true},  {10, 3, 7, false},
                                             {15, 4, 9, false},  {20, 5, 12, false}};

// List `index` of a family at a level's `directionCount`.
inline std::vector<std::string> cutList(const CutFamily& family, std::uint32_t directionCount,
                                        std::uint32_t index) {
    return cutFromGrid(family.n, directionCount, family.shortest, family.longest,
                       family.n * 100000 + directionCount * 1000 + index, family.isShortening);
}

}  // namespace placementLists
