// Word lists that are hard to place, the same on every run, for the placement's tests and its
// benchmark: random words packed tight, the rows and columns of a random grid, and families of
// random lists.
#pragma once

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

}  // namespace placementLists
