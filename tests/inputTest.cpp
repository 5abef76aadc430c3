// Tests of the word list reader: delimiters, case, cutting, the word limit and long lines.
#include "input.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "childProcess.h"
#include "wordFile.h"

using namespace std::string_literals;

namespace {

// ---- Word tables ----------------------------------------------------------------------------

struct ReadCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters and
    // digits.
    const char* name;
    // A std::string and not a C string, because some cases hold zero bytes. Their literals need
    // the s suffix; without it the text would end at the first zero.
    std::string fileText;
    std::vector<std::string> words;
};

// The round brackets matter: in braces the two values would be taken as a list of characters.
std::string repeated(std::size_t count, char byte) {
    return std::string(count, byte);
}

// The piece cases are counted to end at 1023 bytes. 1020 blanks and "abc" fill one piece, so "def"
// arrives with the next and must be joined to it. In FullPieceWithZeroByteNeverRunsOn 3 + 1017 + 3
// bytes fill the piece, but the zero ends its text after "ab": "xyz" is lost and "def" starts a
// word of its own. The 1100 letters of RunAcrossTwoPieceEnds cover bytes 1000 to 2099 and so pass
// the piece ends at 1023 and 2046.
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

// Empty because it only ties the table's type to the test below.
class ReadWordsTable : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadWordsTable, StoresTheseWords) {
    const ReadCase& c = GetParam();
    // Compares order and repeats too: the reader keeps the same word three times if the file has
    // it three times.
    EXPECT_EQ(readFromText(c.fileText).words, c.words);
}

// The last argument replaces the default index by the case's name, as in
// ReadWords/ReadWordsTable.StoresTheseWords/EmptyFile.
INSTANTIATE_TEST_SUITE_P(ReadWords, ReadWordsTable, testing::ValuesIn(readCases),
                         [](const testing::TestParamInfo<ReadCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// ---- Word limit -----------------------------------------------------------------------------

std::string numberedLines(int count) {
    // Gives w0, w1 and so on, one to a line. The lines are short, so each is a piece of its own
    // and the bytes consumed show exactly where reading stopped.
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += 'w';
        text += std::to_string(i);
        text += '\n';
    }
    return text;
}

TEST(ReadWords, StopsAfterTheHundredthWordsPiece) {
    const std::string firstHundred = numberedLines(100);
    const ReadResult result = readFromText(firstHundred + "w100\nw101\n");
    ASSERT_EQ(result.words.size(), 100u);
    EXPECT_EQ(result.words.front(), "W0");
    EXPECT_EQ(result.words.back(), "W99");
    // Ten lines of 3 bytes and ninety of 4 make 390 bytes; the line of w100 must stay unread.
    EXPECT_EQ(result.bytesConsumed, static_cast<long>(firstHundred.size()));
}

// With a limit of 2, "c" is read with its line and dropped, so 6 bytes are consumed, while the
// line with "d" is left in the stream.
TEST(ReadWords, IgnoresTheRestOfTheLastPiece) {
    const ReadResult result = readFromText("a b c\nd\n", 2);
    EXPECT_EQ(result.words, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(result.bytesConsumed, 6);
}

TEST(ReadWords, HundredthWordAcrossPieceEndIsCompleted) {
    // After 99 words the next piece is 1020 blanks and "abc", 1023 bytes. The limit is reached
    // inside a word that runs on, so one more piece has to be read for "def"; "xyz" in that piece
    // is dropped.
    const std::string read = numberedLines(99) + repeated(1020, ' ') + "abc" + "def xyz\n";
    const ReadResult result = readFromText(read + "more\n");
    ASSERT_EQ(result.words.size(), 100u);
    EXPECT_EQ(result.words.back(), "ABCDEF");
    EXPECT_EQ(result.bytesConsumed, static_cast<long>(read.size()));
}

// The limit is tested before the first read, so not even one piece leaves the stream.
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
    // Puts the position back to 0 after the write, so the ftell below can show that nothing was
    // read.
    std::rewind(file);
    EXPECT_EQ(readWords(file, nullptr, MAX_WORDS), 0u);
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
}

// A stream that yields its text once and then fails every read.
struct FailingSource {
    const char* text;
    // Set by the first read, so that the second one reports the error.
    bool isSpent;
};

// The read function of a fopencookie stream: it returns the number of bytes stored, or -1 for an
// error; 0 would mean the end of the file. The text must fit into one buffer, because there is no
// second read to deliver the rest.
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
    // The empty braces leave the write, seek and close functions null, so closing the stream does
    // nothing to `source`, which lives on the stack until after the fclose.
    cookie_io_functions_t functions{};
    functions.read = readThenFail;
    std::FILE* file = fopencookie(&source, "r", functions);
    ASSERT_NE(file, nullptr);
    WordList words;
    EXPECT_EQ(readWords(file, words, MAX_WORDS), 2u);
    EXPECT_STREQ(words[0], "CAT");
    EXPECT_STREQ(words[1], "DOG");
    // Shows that the stream did fail, and did not merely come to its end.
    EXPECT_TRUE(std::ferror(file));
    std::fclose(file);
}


// ---- Hostile files --------------------------------------------------------------------------

// What every list must look like: each word 1 to 99 bytes, no delimiter, no small letter.
void expectWellFormed(const std::vector<std::string>& words) {
    EXPECT_LE(words.size(), MAX_WORDS);
    for (const std::string& word : words) {
        EXPECT_GE(word.size(), 1u);
        // MAX_WORD_LENGTH includes the closing zero byte, which leaves 99 for the letters.
        EXPECT_LE(word.size(), MAX_WORD_LENGTH - 1);
        // The zero byte is added as a character because a C string "\0" would add nothing.
        EXPECT_EQ(word.find_first_of(" ,;\t\r\n"s + "abcdefghijklmnopqrstuvwxyz"s + '\0'),
                  std::string::npos)
            << word;
    }
}

TEST(ReadWordsHostile, BinaryDataGivesWellFormedWords) {
    // The seed is fixed and the generator's sequence is set by the standard, so each run tests the
    // same bytes.
    std::mt19937 random(1);
    std::string bytes(1 << 20, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    const ReadResult result = readFromText(bytes);
    EXPECT_EQ(result.words.size(), MAX_WORDS);
    expectWellFormed(result.words);
    // The hundredth word comes long before the end, and the reader must not go on from there.
    EXPECT_LT(result.bytesConsumed, static_cast<long>(bytes.size()));
}

TEST(ReadWordsHostile, DelimitersAndZeroBytesOnlyGiveNoWords) {
    std::string delimiters;
    while (delimiters.size() < (1 << 20)) {
        delimiters += " ,;\t\r\n\r\n";
    }
    const std::string zeros(100000, '\0');
    for (const std::string& bytes : {delimiters, zeros}) {
        const ReadResult result = readFromText(bytes);
        EXPECT_TRUE(result.words.empty());
        // Without words the limit is never reached, so the reader must go through the whole file.
        EXPECT_EQ(result.bytesConsumed, static_cast<long>(bytes.size()));
    }
    // A zero byte hides the rest of its line only: "dog" and "emu" are lost, while the next line
    // is read afresh.
    EXPECT_EQ(readFromText("cat\0\0dog\n\0emu\nfox\0"s).words,
              (std::vector<std::string>{"CAT", "FOX"}));
}

TEST(ReadWordsHostile, FiftyMegabyteLineIsReadOnlyUpToTheHundredthWord) {
    // One line of 150-byte words, each followed by a blank, and no line feed.
    constexpr std::size_t WORD_BYTES = 150;
    constexpr std::size_t FILE_BYTES = 50u << 20;
    const TempDir dir;
    std::string chunk;
    while (chunk.size() < (1u << 20)) {
        chunk += repeated(WORD_BYTES, 'a') + " ";
    }
    // Cuts the chunk to whole words: 1048576 / 151 gives 6944 words, or 1048544 bytes. Chunks
    // written one after another then join without a broken word.
    chunk.resize((1u << 20) / (WORD_BYTES + 1) * (WORD_BYTES + 1));
    const std::string path = (dir.path() / "long.txt").string();
    std::FILE* writer = std::fopen(path.c_str(), "wb");
    ASSERT_NE(writer, nullptr);
    std::size_t written = 0;
    while (written + chunk.size() <= FILE_BYTES) {
        written += std::fwrite(chunk.data(), 1, chunk.size(), writer);
    }
    std::fclose(writer);

    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    WordList words;
    EXPECT_EQ(readWords(file, words, MAX_WORDS), MAX_WORDS);
    EXPECT_EQ(wordsOf(words, MAX_WORDS), std::vector<std::string>(MAX_WORDS, repeated(99, 'A')));
    // The 100th word ends at byte 100 * 151 - 1; reading stops with the piece that holds it.
    const long lastByte = 100 * (WORD_BYTES + 1) - 2;
    const long pieceEnd = (lastByte / 1023 + 1) * 1023;
    EXPECT_EQ(std::ftell(file), pieceEnd);
    // What the stream took from the file: at most one stdio buffer beyond that.
    const off_t fileOffset = lseek(fileno(file), 0, SEEK_CUR);
    EXPECT_LE(fileOffset, pieceEnd + 65536);
    std::fclose(file);
    // The two properties only go into the test report; they decide nothing.
    RecordProperty("bytesInFile", static_cast<int>(written));
    RecordProperty("bytesTakenFromFile", static_cast<int>(fileOffset));
}

TEST(ReadWordsHostile, EndlessFifoIsReadUpToTheHundredthWord) {
    const TempDir dir;
    const std::string path = (dir.path() / "words.fifo").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const int writer = startFifoWriter(path, "cat dog emu\n", 64u << 20);
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    WordList words;
    EXPECT_EQ(readWords(file, words, MAX_WORDS), MAX_WORDS);
    EXPECT_STREQ(words[99], "CAT");  // 99 = 3 * 33: the first word of a line
    // Has to come before the wait: closing the last read end is what ends a writer that still has
    // most of its 64 MiB to send.
    std::fclose(file);
    EXPECT_EQ(waitForChild(writer), 0) << "the writer was not stopped by the closed FIFO";
}

}  // namespace
