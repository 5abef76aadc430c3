// Picks the words of a puzzle from a word bank: a number always picks the same words.
#include "words/wordPick.h"

#include <algorithm>
#include <cstring>

namespace {

// SplitMix64: a small generator with a 64-bit state whose every output is a fixed function of
// the seed, the same wherever 64-bit unsigned arithmetic is (the browser build included).
struct PickGenerator {
    std::uint64_t state;

    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    // A number from 0 to bound - 1, every one equally likely: draws that fall in the last,
    // incomplete run of `bound` values are drawn again.
    std::uint32_t below(std::uint32_t bound) {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
        std::uint64_t value = next();
        while (value >= limit) {
            value = next();
        }
        return static_cast<std::uint32_t>(value % bound);
    }
};

}  // namespace

std::uint32_t pickWords(const char bank[][MAX_WORD_LENGTH], std::uint32_t bankCount,
                        const LetterTable* bankTable, std::uint32_t pickCount,
                        std::uint32_t number, char words[][MAX_WORD_LENGTH], LetterTable* table) {
    const std::uint32_t count = std::min({pickCount, bankCount, MAX_PICK});
    // The first `count` places of a Fisher-Yates shuffle of the bank's positions, then in the
    // bank's order, so that the list reads as the file does.
    std::uint32_t positions[MAX_BANK_WORDS];
    const std::uint32_t banked = std::min(bankCount, MAX_BANK_WORDS);
    for (std::uint32_t i = 0; i < banked; ++i) {
        positions[i] = i;
    }
    PickGenerator generator{number};
    for (std::uint32_t i = 0; i < count && count < banked; ++i) {
        std::swap(positions[i], positions[i + generator.below(banked - i)]);
    }
    std::sort(positions, positions + count);
    LetterTable empty;
    if (table != nullptr) {
        *table = LetterTable{};
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* word = bank[positions[i]];
        std::uint32_t length = 0;
        for (; word[length] != '\0' && length < MAX_WORD_LENGTH - 1; ++length) {
            const auto code = static_cast<unsigned char>(word[length]);
            // The picked words use at most the bank's letters, so the table never fills.
            words[i][length] = static_cast<char>(
                code < FIRST_LETTER_CODE
                    ? code
                    : letterCode(table != nullptr ? table : &empty,
                                 letterCharacter(bankTable, code)));
        }
        words[i][length] = '\0';
    }
    return count;
}
