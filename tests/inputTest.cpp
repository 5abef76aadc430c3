// Tests of the word list reader: delimiters, case, cutting, the word limit and long lines.
#include "input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "wordFile.h"

using namespace std::string_literals;

namespace {

// ---- Word tables ----------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string fileText;
    std::vector<std::string> words;
};

std::string repeated(std::size_t count, char byte) {
    return std::string(count, byte);
}

const ReadCase readCases[] = {
    {"SixDelimiters", "a b,c;d\te\rf\ng", {"A", "B", "C", "D", "E", "F", "G"}},
    {"OtherBytesStayInWords", "a\fb c\vd e.f g-h i'j k1 \x80\xff\n",
     {"A\fB", "C\vD", "E.F", "G-H", "I'J", "K1", "\x80\xff"}},
    {"RunsOfDelimitersAndEmptyLines", " ,;\t a,,;b \n\n\r\n\tc\n", {"A", "B", "C"}},
    {"CarriageReturnLineFeed", "apple, Pear;plum\r\n", {"APPLE", "PEAR", "PLUM"}},
    {"LineFeedOnly", "apple, Pear;plum\n", {"APPLE", "PEAR", "PLUM"}},
    {"LastLineWithoutLineFeed", "cat\ndog", {"CAT", "DOG"}},
    {"CaseFolding", "apple Apple APPLE zebra", {"APPLE", "APPLE", "APPLE", "ZEBRA"}},
    {"BytesAbove127Unchanged", "\xe4pfel \xc3\xa4\xc3\xb6", {"\xe4PFEL", "\xc3\xa4\xc3\xb6"}},
    {"EmptyFile", "", {}},
    {"OnlyDelimiters", " ,;\t\r\n\n\r\n", {}},
    {"NinetyNineBytesWhole", repeated(99, 'q') + "\n", {repeated(99, 'Q')}},
    {"HundredBytesCut", repeated(100, 'q') + " r\n", {repeated(99, 'Q'), "R"}},
    {"RestOfLongWordLost", repeated(150, 'q') + "\n", {repeated(99, 'Q')}},
    {"HighBytesCountOneEach", repeated(120, '\xe9'), {repeated(99, '\xe9')}},
    {"ZeroByteEndsItsPiece", "ab\0cd ef\ngh\n"s, {"AB", "GH"}},
    // Lines longer than 1023 bytes are read in pieces; words run on across them.
    {"WordAcrossPieceEnd", repeated(1020, ' ') + "abcdef\n", {"ABCDEF"}},
    {"LongRunIsOneCutWord", repeated(1500, 'a') + "\n", {repeated(99, 'A')}},
    {"RunAcrossTwoPieceEnds", repeated(1000, ' ') + repeated(1100, 'b') + " end\n",
     {repeated(99, 'B'), "END"}},
    {"FileEndsAtFullPiece", repeated(1020, ' ') + "abc", {"ABC"}},
    {"NextPieceStartsWithDelimiter", repeated(1020, ' ') + "abc def\n", {"ABC", "DEF"}},
    {"FullLineWithLineFeed", repeated(1022, 'c') + "\nd\n", {repeated(99, 'C'), "D"}},
    {"FullPieceWithZeroByteNeverRunsOn", "ab\0"s + repeated(1017, ' ') + "xyz" + "def\n",
     {"AB", "DEF"}},
    {"ZeroByteAfterPieceEndEndsWord", repeated(1020, ' ') + "abc" + "\0def\n"s, {"ABC"}},
};

// Shows a case by its name in test names and messages.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadWordsTable : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadWordsTable, StoresTheseWords) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(readFromText(c.fileText).words, c.words);
}

INSTANTIATE_TEST_SUITE_P(ReadWords, ReadWordsTable, testing::ValuesIn(readCases),
                         [](const testing::TestParamInfo<ReadCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// ---- Word limit -----------------------------------------------------------------------------

std::string numberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "w" + std::to_string(i) + "\n";
    }
    return text;
}

TEST(ReadWords, StopsAfterTheHundredthWordsPiece) {
    const std::string firstHundred = numberedLines(100);
    const ReadResult result = readFromText(firstHundred + "w100\nw101\n");
    ASSERT_EQ(result.words.size(), 100u);
    EXPECT_EQ(result.words.front(), "W0");
    EXPECT_EQ(result.words.back(), "W99");
    EXPECT_EQ(result.bytesConsumed, static_cast<long>(firstHundred.size()));
}

TEST(ReadWords, IgnoresTheRestOfTheLastPiece) {
    const ReadResult result = readFromText("a b c\nd\n", 2);
    EXPECT_EQ(result.words, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(result.bytesConsumed, 6);
}

TEST(ReadWords, HundredthWordAcrossPieceEndIsCompleted) {
    const std::string read = numberedLines(99) + repeated(1020, ' ') + "abc" + "def xyz\n";
    const ReadResult result = readFromText(read + "more\n");
    ASSERT_EQ(result.words.size(), 100u);
    EXPECT_EQ(result.words.back(), "ABCDEF");
    EXPECT_EQ(result.bytesConsumed, static_cast<long>(read.size()));
}

TEST(ReadWords, ZeroMaxWordsReadsNothing) {
    const ReadResult result = readFromText("a\n", 0);
    EXPECT_TRUE(result.words.empty());
    EXPECT_EQ(result.bytesConsumed, 0);
}

// ---- Bad streams ----------------------------------------------------------------------------

TEST(ReadWords, NullFileOrListGivesZeroAndReadsNothing) {
    WordList words;
    EXPECT_EQ(readWords(nullptr, words, MAX_WORDS), 0u);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("cat dog\n", file);
    std::rewind(file);
    EXPECT_EQ(readWords(file, nullptr, MAX_WORDS), 0u);
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
}

// A stream that yields its text once and then fails every read.
struct FailingSource {
    const char* text;
    bool isSpent;
};

ssize_t readThenFail(void* cookie, char* buffer, std::size_t size) {
    auto* source = static_cast<FailingSource*>(cookie);
    if (source->isSpent) {
        return -1;
    }
    source->isSpent = true;
    const std::size_t length = std::min(size, std::strlen(source->text));
    std::memcpy(buffer, source->text, length);
    return static_cast<ssize_t>(length);
}

TEST(ReadWords, ReadErrorKeepsTheWordsBeforeIt) {
    FailingSource source{"cat dog\n", false};
    cookie_io_functions_t functions{};
    functions.read = readThenFail;
    std::FILE* file = fopencookie(&source, "r", functions);
    ASSERT_NE(file, nullptr);
    WordList words;
    EXPECT_EQ(readWords(file, words, MAX_WORDS), 2u);
    EXPECT_STREQ(words[0], "CAT");
    EXPECT_STREQ(words[1], "DOG");
    EXPECT_TRUE(std::ferror(file));
    std::fclose(file);
}

}  // namespace
