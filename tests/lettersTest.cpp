// Tests of the letter table: the text of letter codes in capitals and small letters, the final
// sigma, and the letters of the fill.
#include "words/letters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game.h"
#include "input.h"
#include "wordFile.h"

namespace {

// ---- Text of letters ------------------------------------------------------------------------

struct TextCase {
    const char* name;
    std::string fileText;
    std::vector<std::string> small;  // the words in small letters
};

const TextCase textCases[] = {
    {"Latin", "Bär ÉLÈVE żółw", {"bär", "élève", "żółw"}},
    {"SharpS", "Straße", {"straße"}},
    // A word-final sigma is ς, any other σ, however the file wrote it.
    {"FinalSigma", "οδός ΟΔΟΣ σοφοσ Σ-ΦΩΣ", {"οδός", "οδος", "σοφος", "ς-φως"}},
    {"GreekAccents", "ΆΈΐ", {"άέΐ"}},
    {"Cyrillic", "ЁЖ", {"ёж"}},
    // A capital whose small letter maps back to another capital keeps its own form.
    {"CapitalIWithDot", "İ", {"İ"}},
    {"Ascii", "K1 T-REX", {"k1", "t-rex"}},
};

TEST(WordText, SmallLetters) {
    for (const TextCase& c : textCases) {
        SCOPED_TRACE(c.name);
        const LettersRead read = readLettersFromText(c.fileText);
        std::vector<std::string> small;
        for (const std::string& row : read.codes) {
            small.push_back(wordText(&read.table, row.c_str(), MAX_WORD_LENGTH, 1));
        }
        EXPECT_EQ(small, c.small);
    }
}

TEST(WordText, CutCountsLetters) {
    const LettersRead read = readLettersFromText("ÄÖÜäöüÄÖÜ οδός");
    EXPECT_EQ(wordText(&read.table, read.codes[0].c_str(), 4, 0), "ÄÖÜÄ");
    // The cut word does not end at its cut: its sigma is not final.
    EXPECT_EQ(wordText(&read.table, read.codes[1].c_str(), 4, 1), "οδός");
    EXPECT_EQ(wordText(&read.table, read.codes[1].c_str(), 3, 1), "οδό");
}

TEST(LetterText, WithoutTableBytesStandForThemselves) {
    EXPECT_STREQ(letterText(nullptr, 'Q', 0), "Q");
    EXPECT_STREQ(letterText(nullptr, 'Q', 1), "q");
    EXPECT_STREQ(letterText(nullptr, 0xC3, 0), "\xC3");
    LetterTable table;
    EXPECT_STREQ(letterText(&table, 0x80, 0), "\x80");  // a code the table does not hold
    EXPECT_EQ(letterCharacter(&table, 0x80), U'\uFFFD');
}

// ---- The fill -------------------------------------------------------------------------------

// How often each character stands in a fill.
std::map<std::string, int> fillShares(const char* fileText) {
    LettersRead read = readLettersFromText(fileText);
    static WordList words;
    for (std::size_t i = 0; i < read.codes.size(); ++i) {
        std::strcpy(words[i], read.codes[i].c_str());
    }
    char fill[MAX_FILL_LETTERS + 1];
    const std::uint32_t length =
        makeFillLetters(&read.table, words, static_cast<std::uint32_t>(read.codes.size()), fill);
    EXPECT_EQ(std::strlen(fill), length);
    std::map<std::string, int> shares;
    for (std::uint32_t i = 0; i < length; ++i) {
        ++shares[letterText(&read.table, static_cast<unsigned char>(fill[i]), 0)];
    }
    return shares;
}

// Every list of ASCII, digits and marks included, keeps the A-Z fill it had before letters
// beyond ASCII were read; one letter beyond ASCII (last in the list here) gives the new fill.
TEST(FillLetters, AnAsciiListKeepsTheGeneratorsOwnFill) {
    for (const char* text : {"cat dog\nemu", "", "R2D2 T-REX x-ray 3.14",
                             "o'clock AT&T C# 9:30 {~}", "12 144 0.5"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(fillShares(text).empty());
    }
    EXPECT_FALSE(fillShares("R2D2 T-REX x-ray 3.14 \xc3\x84").empty());
}

TEST(FillLetters, AlphabetEvenlyAndTheListsOtherCharactersAsOftenAsInIt) {
    // 40 letters, 4 of them Ä (a tenth) and 2 hyphens (a twentieth).
    const std::map<std::string, int> shares =
        fillShares("BÄR BÄR BÄR BÄR T-REX T-REX ABCDEFGHIJKLMNOPQRST");
    int total = 0;
    for (const auto& [letter, count] : shares) {
        total += count;
    }
    EXPECT_EQ(shares.size(), 26u + 2u);
    EXPECT_NEAR(shares.at("Ä") / double(total), 0.1, 0.01);
    EXPECT_NEAR(shares.at("-") / double(total), 0.05, 0.01);
    for (char c = 'A'; c <= 'Z'; ++c) {
        EXPECT_EQ(shares.at(std::string(1, c)), shares.at("A")) << c;
    }
}

TEST(FillLetters, GreekAndRussianListsFillWithTheirAlphabets) {
    const std::map<std::string, int> greek = fillShares("ΟΔΌΣ ΣΟΦΌΣ ΛΎΚΟΣ");
    EXPECT_EQ(greek.size(), 24u + 2u);  // the 24 capitals, Ό and Ύ
    EXPECT_EQ(greek.count("A"), 0u);
    EXPECT_EQ(greek.at("Ω"), greek.at("Α"));
    const std::map<std::string, int> russian = fillShares("ёж жук");
    EXPECT_EQ(russian.size(), 33u);  // Ё is one of the 33
    EXPECT_EQ(russian.at("Ё"), russian.at("Я"));
}

TEST(FillLetters, GeneratorDrawsOnlyFromTheFill) {
    const char fill[] = "\x80\x80X";
    setGlyphgridFill(fill, 3);
    static LetterGrid grid;
    static WordList words;
    std::strcpy(words[0], "CAT");
    seedGlyphgrid(7);
    ASSERT_EQ(createGlyphgrid(grid, GRID_SIZE, words, 1), 1u);
    std::map<char, int> seen;
    for (std::uint32_t row = 0; row < GRID_SIZE; ++row) {
        for (std::uint32_t column = 0; column < GRID_SIZE; ++column) {
            ++seen[grid[row][column]];
        }
    }
    setGlyphgridFill(nullptr, 0);
    EXPECT_EQ(seen.size(), 5u);  // the fill's two letters and C, A, T
    EXPECT_GT(seen['\x80'], seen['X']);

    // Nothing set: the A-Z draw as it always was.
    LetterGrid again;
    seedGlyphgrid(7);
    createGlyphgrid(again, GRID_SIZE, words, 1);
    for (std::uint32_t row = 0; row < GRID_SIZE; ++row) {
        for (std::uint32_t column = 0; column < GRID_SIZE; ++column) {
            EXPECT_TRUE(again[row][column] >= 'A' && again[row][column] <= 'Z');
        }
    }
}

}  // namespace
