// Word lists for the benchmarks: the same capitals on every run.
#pragma once

#include <cstdint>

#include "glyphgrid.h"

namespace bench {

// Fills rows 0 to count - 1 of `words` with words of 3 to 8 capitals, the same ones on every
// call with the same `seed` (a generator of its own, so the game's rand() sequence is left
// alone). count is at most MAX_WORDS.
inline void makeWords(WordList& words, std::uint32_t count, std::uint32_t seed = 1) {
    std::uint32_t state = seed * 2654435761u + 1u;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (std::uint32_t i = 0; i < count && i < MAX_WORDS; ++i) {
        const std::uint32_t length = 3 + next() % 6;
        for (std::uint32_t k = 0; k < length; ++k) {
            words[i][k] = static_cast<char>('A' + next() % 26);
        }
        words[i][length] = '\0';
    }
}

}  // namespace bench
