// Words picked from a bank by a puzzle number: always the same for a number, others for the
// next, in the bank's order, every position reachable, and the game's rand() left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "input.h"
#include "words/wordPick.h"

namespace {

// A bank of `count` words "W0", "W1", ...
struct Bank {
    WordBank rows{};
    std::uint32_t count;

    explicit Bank(std::uint32_t wordCount) : count(wordCount) {
        for (std::uint32_t i = 0; i < count; ++i) {
            std::snprintf(rows[i], MAX_WORD_LENGTH, "W%u", i);
        }
    }

    // The positions in the bank of the words picked for `number`.
    std::vector<std::uint32_t> pick(std::uint32_t pickCount, std::uint32_t number) const {
        WordList words{};
        const std::uint32_t picked = pickWords(rows, count, nullptr, pickCount, number, words, nullptr);
        std::vector<std::uint32_t> positions;
        for (std::uint32_t i = 0; i < picked; ++i) {
            positions.push_back(static_cast<std::uint32_t>(std::atoi(words[i] + 1)));
        }
        return positions;
    }
};

TEST(PickWords, ANumberPicksTheSameWordsInTheBanksOrderAndTheNextNumberOthers) {
    const Bank bank(80);
    for (const std::uint32_t number : {0u, 1u, 1734791234u, 4294967295u}) {
        SCOPED_TRACE(number);
        const std::vector<std::uint32_t> picked = bank.pick(25, number);
        ASSERT_EQ(picked.size(), 25u);
        EXPECT_EQ(bank.pick(25, number), picked);
        // Distinct positions of the bank, in its order.
        for (std::size_t i = 1; i < picked.size(); ++i) {
            EXPECT_LT(picked[i - 1], picked[i]);
        }
        EXPECT_LT(picked.back(), 80u);
        EXPECT_NE(bank.pick(25, number + 1), picked);
    }
}

TEST(PickWords, ABankNoLargerThanThePickIsPlayedWhole) {
    struct Case {
        std::uint32_t bankCount;
        std::uint32_t pickCount;
        std::uint32_t picked;
    };
    const Case cases[] = {{10, 10, 10}, {10, 25, 10}, {0, 5, 0}, {1000, 100, 100},
                          {1000, 1000, MAX_PICK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pickCount) + " of " + std::to_string(c.bankCount));
        const Bank bank(c.bankCount);
        const std::vector<std::uint32_t> picked = bank.pick(c.pickCount, 7);
        ASSERT_EQ(picked.size(), c.picked);
        if (c.picked == c.bankCount) {
            for (std::uint32_t i = 0; i < c.picked; ++i) {
                EXPECT_EQ(picked[i], i);
            }
        }
    }
}

// Over many numbers every position is picked about as often as any other, the first and the
// last of a full bank of 1000 included.
TEST(PickWords, EveryPositionIsPickedAboutEquallyOften) {
    for (const std::uint32_t bankCount : {10u, MAX_BANK_WORDS}) {
        SCOPED_TRACE(bankCount);
        const Bank bank(bankCount);
        std::vector<int> times(bankCount, 0);
        const std::uint32_t numbers = bankCount == 10 ? 3000 : 2000;
        for (std::uint32_t number = 0; number < numbers; ++number) {
            for (const std::uint32_t position : bank.pick(bankCount == 10 ? 3 : 100, number)) {
                ++times[position];
            }
        }
        // 900 and 200 times each on average; a fair pick stays well within a third of it.
        const double mean = bankCount == 10 ? 900.0 : 200.0;
        for (std::uint32_t position = 0; position < bankCount; ++position) {
            EXPECT_GT(times[position], mean * 2 / 3) << position;
            EXPECT_LT(times[position], mean * 4 / 3) << position;
        }
    }
}

TEST(PickWords, TheGamesRandomNumbersAreLeftAlone) {
    std::srand(1734791234);
    const int first = std::rand();
    const int second = std::rand();
    std::srand(1734791234);
    const Bank bank(500);
    bank.pick(60, 1734791234);
    EXPECT_EQ(std::rand(), first);
    bank.pick(60, 9);
    EXPECT_EQ(std::rand(), second);
}

// Letters beyond ASCII: the picked words and their table are what a file of just those words
// reads as, codes in the order the picked words first use them.
TEST(PickWords, PickedWordsAreCodedAsAFileOfThemWouldBe) {
    const std::string bankText = "ßßß äpfel öl über straße αβγ да łódź été naïve\n";
    std::FILE* file = fmemopen(const_cast<char*>(bankText.data()), bankText.size(), "r");
    static WordBank bank;
    LetterTable bankLetters;
    const WordFileReport read = readWordFile(file, bank, MAX_BANK_WORDS, &bankLetters);
    std::fclose(file);
    ASSERT_EQ(read.count, 10u);
    for (const std::uint32_t number : {1u, 2u, 3u, 1734791234u}) {
        SCOPED_TRACE(number);
        WordList words{};
        LetterTable letters;
        const std::uint32_t count = pickWords(bank, read.count, &bankLetters, 4, number, words,
                                              &letters);
        ASSERT_EQ(count, 4u);
        std::string picked;
        for (std::uint32_t i = 0; i < count; ++i) {
            picked += wordText(&letters, words[i], MAX_WORD_LENGTH, 0) + "\n";
        }
        std::FILE* pickedFile = fmemopen(picked.data(), picked.size(), "r");
        WordList expected{};
        LetterTable expectedLetters;
        const WordFileReport again = readWordFile(pickedFile, expected, MAX_WORDS, &expectedLetters);
        std::fclose(pickedFile);
        ASSERT_EQ(again.count, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            EXPECT_STREQ(words[i], expected[i]);
        }
        ASSERT_EQ(letters.count, expectedLetters.count);
        for (std::uint32_t i = 0; i < letters.count; ++i) {
            EXPECT_EQ(letters.letters[i].character, expectedLetters.letters[i].character);
        }
    }
}

}  // namespace
