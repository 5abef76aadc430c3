// Tests of the word list reader: delimiters, case, cutting, the word limit and long lines, the
// encodings and the letters of other languages, and the messages about a word file.
#include "input.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

const ReadCase readCases[] = {
    {"SixDelimiters", "a b,c;d\te\rf\ng", {"A", "B", "C", "D", "E", "F", "G"}},
    {"FormFeedAndVerticalTabSeparatePunctuationStays", "a\fb c\vd e.f g-h i'j k1\n",
     {"A", "B", "C", "D", "E.F", "G-H", "I'J", "K1"}},
    {"RunsOfDelimitersAndEmptyLines", " ,;\t a,,;b \n\n\r\n\tc\n", {"A", "B", "C"}},
    {"CarriageReturnLineFeed", "apple, Pear;plum\r\n", {"APPLE", "PEAR", "PLUM"}},
    {"LineFeedOnly", "apple, Pear;plum\n", {"APPLE", "PEAR", "PLUM"}},
    {"LastLineWithoutLineFeed", "cat\ndog", {"CAT", "DOG"}},
    {"CaseFolding", "apple Apple APPLE zebra", {"APPLE", "APPLE", "APPLE", "ZEBRA"}},
    {"EmptyFile", "", {}},
    {"OnlyDelimiters", " ,;\t\r\n\n\r\n", {}},
    {"NinetyNineBytesWhole", repeated(99, 'q') + "\n", {repeated(99, 'Q')}},
    {"HundredBytesCut", repeated(100, 'q') + " r\n", {repeated(99, 'Q'), "R"}},
    {"RestOfLongWordLost", repeated(150, 'q') + "\n", {repeated(99, 'Q')}},
    // Lines longer than 1023 bytes are read in pieces; words run on across them.
    {"WordAcrossPieceEnd", repeated(1020, ' ') + "abcdef\n", {"ABCDEF"}},
    {"LongRunIsOneCutWord", repeated(1500, 'a') + "\n", {repeated(99, 'A')}},
    {"RunAcrossTwoPieceEnds", repeated(1000, ' ') + repeated(1100, 'b') + " end\n",
     {repeated(99, 'B'), "END"}},
    {"FileEndsAtFullPiece", repeated(1020, ' ') + "abc", {"ABC"}},
    {"NextPieceStartsWithDelimiter", repeated(1020, ' ') + "abc def\n", {"ABC", "DEF"}},
    {"FullLineWithLineFeed", repeated(1022, 'c') + "\nd\n", {repeated(99, 'C'), "D"}},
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

TEST(ReadWords, StopsAtTheFirstByteOfTheWordAfterTheLast) {
    const std::string firstHundred = numberedLines(100);
    const ReadResult result = readFromText(firstHundred + "w100\nw101\n");
    ASSERT_EQ(result.words.size(), 100u);
    EXPECT_EQ(result.words.front(), "W0");
    EXPECT_EQ(result.words.back(), "W99");
    EXPECT_EQ(result.bytesConsumed, static_cast<long>(firstHundred.size()) + 1);
}

TEST(ReadWords, IgnoresTheRestOfTheFile) {
    const ReadResult result = readFromText("a b c\nd\n", 2);
    EXPECT_EQ(result.words, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(result.bytesConsumed, 5);
}

TEST(ReadWords, HundredthWordAcrossPieceEndIsCompleted) {
    const std::string read = numberedLines(99) + repeated(1020, ' ') + "abc" + "def x";
    const ReadResult result = readFromText(read + "yz\nmore\n");
    ASSERT_EQ(result.words.size(), 100u);
    EXPECT_EQ(result.words.back(), "ABCDEF");
    EXPECT_EQ(result.bytesConsumed, static_cast<long>(read.size()));
}

// Whether the list goes on past the words stored, for the note that only they are played.
TEST(ReadWords, TellsWhetherMoreWordsFollow) {
    struct MoreCase {
        const char* name;
        std::string fileText;
        std::uint32_t maxWords;
        int hasMoreWords;
    };
    const MoreCase cases[] = {
        {"exactly as many", numberedLines(100) + " ,;\n\n", 100, 0},
        {"one more", numberedLines(101), 100, 1},
        {"fewer", "a b\n", 100, 0},
        {"more after separators of every kind", "a\n \xC2\xA0\xE3\x80\x80" "b", 1, 1},
        {"bytes that are not UTF-8 after the last", "a \xFF", 1, 1},
    };
    for (const MoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LettersRead read = readLettersFromText(c.fileText, c.maxWords);
        EXPECT_EQ(read.report.hasMoreWords, c.hasMoreWords);
        EXPECT_EQ(read.report.encoding, ENCODING_UTF8);  // bytes after the last word do not count
    }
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

ssize_t readThenFail(void* cookie, char* buffer, std::size_t size) {
    auto* source = static_cast<FailingSource*>(cookie);
    if (source->isSpent) {
        errno = EIO;
        return -1;
    }
    source->isSpent = true;
    const std::size_t length = std::min(size, std::strlen(source->text));
    std::memcpy(buffer, source->text, length);
    return static_cast<ssize_t>(length);
}

// A read that fails part-way is reported (the game and the sheet end with its message), with
// the words read before it.
TEST(ReadWords, ReadErrorPartWayIsReported) {
    FailingSource source{"cat dog\n", false};
    cookie_io_functions_t functions{};
    functions.read = readThenFail;
    std::FILE* file = fopencookie(&source, "r", functions);
    ASSERT_NE(file, nullptr);
    WordList words;
    LetterTable table;
    const WordFileReport report = readWordFile(file, words, MAX_WORDS, &table);
    EXPECT_EQ(report.status, READ_FAILED);
    EXPECT_EQ(report.error, EIO);
    EXPECT_EQ(report.count, 2u);
    EXPECT_STREQ(words[1], "DOG");
    EXPECT_TRUE(std::ferror(file));
    std::fclose(file);
    EXPECT_EQ(readFailureMessage(report, "words.txt"),
              "Could not read file words.txt: Input/output error\n");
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

// Random bytes are Windows-1252 text with control characters in it: the first word that holds
// one is refused, and every word before it is well formed.
TEST(ReadWordsHostile, BinaryDataIsRefusedAtItsFirstControlCharacter) {
    std::mt19937 random(1);
    std::string bytes(1 << 20, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    const LettersRead read = readLettersFromText(bytes);
    EXPECT_EQ(read.report.encoding, ENCODING_WINDOWS_1252);
    EXPECT_EQ(read.report.status, READ_NOT_SHOWN);
    EXPECT_FALSE(isLetterShown(read.report.character));
    expectWellFormed(read.codes);
}

TEST(ReadWordsHostile, DelimitersOnlyGiveNoWords) {
    std::string delimiters;
    while (delimiters.size() < (1 << 20)) {
        delimiters += " ,;\t\r\n\r\n";
    }
    const ReadResult result = readFromText(delimiters);
    EXPECT_TRUE(result.words.empty());
    EXPECT_EQ(result.bytesConsumed, static_cast<long>(delimiters.size()));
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
    // The 100th word ends at byte 100 * 151 - 2; reading stops at the first byte of the next.
    const long nextWord = 100 * (WORD_BYTES + 1) + 1;
    EXPECT_EQ(std::ftell(file), nextWord);
    // What the stream took from the file: at most one stdio buffer beyond that.
    const off_t fileOffset = lseek(fileno(file), 0, SEEK_CUR);
    EXPECT_LE(fileOffset, nextWord + 65536);
    std::fclose(file);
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

// ---- Letters and encodings ------------------------------------------------------------------

// `text` in UTF-16 after its byte-order mark (or without it), little or big end first.
std::string utf16(const std::u16string& text, bool isLittleEndian, bool hasMark = true) {
    std::string bytes;
    for (const char16_t unit : (hasMark ? u"\uFEFF" : u"") + text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += isLittleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

struct LetterCase {
    const char* name;
    std::string fileText;
    std::vector<std::string> words;  // as text, in capitals
    TextEncoding encoding;
};

const LetterCase letterCases[] = {
    {"Utf8", "bär élève żółw\n", {"BÄR", "ÉLÈVE", "ŻÓŁW"}, ENCODING_UTF8},
    {"Utf8WithMark", "\xEF\xBB\xBFlion bär\n", {"LION", "BÄR"}, ENCODING_UTF8_BOM},
    {"Utf16LittleEndianWithMark", utf16(u"löwe, żółw\r\nλύκος", true), {"LÖWE", "ŻÓŁW", "ΛΎΚΟΣ"},
     ENCODING_UTF16_LE},
    {"Utf16BigEndianWithMark", utf16(u"löwe, żółw\r\nλύκος", false), {"LÖWE", "ŻÓŁW", "ΛΎΚΟΣ"},
     ENCODING_UTF16_BE},
    // Without a mark, UTF-16 is told by its 0 bytes.
    {"Utf16LittleEndianWithoutMark", utf16(u"CAT DOG BIRD FISH", true, false),
     {"CAT", "DOG", "BIRD", "FISH"}, ENCODING_UTF16_LE_NO_MARK},
    {"Utf16BigEndianWithoutMark", utf16(u"CAT DOG BIRD FISH", false, false),
     {"CAT", "DOG", "BIRD", "FISH"}, ENCODING_UTF16_BE_NO_MARK},
    {"Utf16WithoutMarkOtherScripts", utf16(u"löwe, żółw\r\nλύκος волк", true, false),
     {"LÖWE", "ŻÓŁW", "ΛΎΚΟΣ", "ВОЛК"}, ENCODING_UTF16_LE_NO_MARK},
    // The bytes before the first 0 byte are no word here (1A 04 ... in UTF-8, BB 03 ... in
    // Windows-1252): the 0 byte after them still tells UTF-16.
    {"Utf16WithoutMarkCyrillicFirst", utf16(u"кот собака", true, false), {"КОТ", "СОБАКА"},
     ENCODING_UTF16_LE_NO_MARK},
    {"Utf16WithoutMarkGreekFirst", utf16(u"λύκος\r\nοδός", true, false), {"ΛΎΚΟΣ", "ΟΔΌΣ"},
     ENCODING_UTF16_LE_NO_MARK},
    {"Utf16WithoutMarkDecomposed", utf16(u"e\u0301le\u0300ve", false, false), {"ÉLÈVE"},
     ENCODING_UTF16_BE_NO_MARK},
    // Ā is 00 01 little end first: the first 0 byte at an even offset, as in big-endian text.
    {"Utf16WithoutMarkFirstZeroMisleads", utf16(u"\u0100bc def", true, false), {"ĀBC", "DEF"},
     ENCODING_UTF16_LE_NO_MARK},
    // 01 04 reads Ą one way and Ё the other: the first 0 byte, at an even offset, says high
    // byte first.
    {"Utf16WithoutMarkEitherWayFirstZeroDecides", "\x01\x04\x00\x20"s, {"Ą"},
     ENCODING_UTF16_BE_NO_MARK},
    {"Windows1252", "L\xF6we \x80uro \x9Cuvre na\xEFve", {"LÖWE", "€URO", "ŒUVRE", "NAÏVE"},
     ENCODING_WINDOWS_1252},
    // One byte that is not UTF-8 makes the whole file Windows-1252, its first words too.
    {"Windows1252WholeFile", "b\xC3\xA4r l\xF6we", {"BÃ¤R", "LÖWE"}, ENCODING_WINDOWS_1252},
    {"Windows1252NoBreakSpace", "cat\xA0" "d\xF6g", {"CAT", "DÖG"}, ENCODING_WINDOWS_1252},
    {"NfdComposed", "e\u0301le\u0300ve A\u030Angstro\u0308m", {"ÉLÈVE", "ÅNGSTRÖM"},
     ENCODING_UTF8},
    {"MarksComposeInCanonicalOrder", "\u03B9\u0308\u0301 o\u0304\u0328", {"ΐ", "Ǭ"}, ENCODING_UTF8},
    {"SingletonsCompose", "\u212Bse \u2126mega \u1F71", {"ÅSE", "ΩMEGA", "Ά"}, ENCODING_UTF8},
    {"SharpSStaysOneLetter", "straße STRASSE", {"STRAßE", "STRASSE"}, ENCODING_UTF8},
    {"GreekSigmasAreOneLetter", "οδός ΟΔΟΣ σοφός", {"ΟΔΌΣ", "ΟΔΟΣ", "ΣΟΦΌΣ"}, ENCODING_UTF8},
    {"GreekAccentsKept", "άέήίόύώ ϊϋ", {"ΆΈΉΊΌΎΏ", "ΪΫ"}, ENCODING_UTF8},
    {"Cyrillic", "ёж, жук; щука", {"ЁЖ", "ЖУК", "ЩУКА"}, ENCODING_UTF8},
    {"UnicodeSpacesSeparate",
     "cat\u00A0dog\u2003emu\u3000fox\u202Fgnu\u2028hen\u0085owl",
     {"CAT", "DOG", "EMU", "FOX", "GNU", "HEN", "OWL"}, ENCODING_UTF8},
    // U+037E is canonically a semicolon, so it separates as one.
    {"GreekQuestionMarkSeparates", "\u03C4\u03B9\u037E\u03BD\u03B1\u03B9", {"ΤΙ", "ΝΑΙ"},
     ENCODING_UTF8},
    {"CapitalsThatAreAscii", "ſun ıbis \u212Aiwi", {"SUN", "IBIS", "KIWI"}, ENCODING_UTF8},
    {"PunctuationOfWindows1252", "rock’n’roll – “hi”", {"ROCK’N’ROLL", "–", "“HI”"},
     ENCODING_UTF8},
};

void PrintTo(const LetterCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadLettersTable : public testing::TestWithParam<LetterCase> {};

TEST_P(ReadLettersTable, StoresTheseLetters) {
    const LetterCase& c = GetParam();
    const LettersRead read = readLettersFromText(c.fileText);
    EXPECT_EQ(read.report.status, READ_DONE);
    EXPECT_EQ(read.report.encoding, c.encoding);
    EXPECT_EQ(read.words, c.words);
}

INSTANTIATE_TEST_SUITE_P(ReadWords, ReadLettersTable, testing::ValuesIn(letterCases),
                         [](const testing::TestParamInfo<LetterCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// `count` copies of `text`.
std::string times(int count, const std::string& text) {
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

// One byte a letter, whatever its bytes in the file: a limit of letters counts letters.
TEST(ReadLetters, EveryLetterTakesOneByte) {
    // The second word: 20 letters of four bytes each (NFD: alpha and a combining acute).
    const LettersRead read = readLettersFromText("Frühstücksbrötchen " + times(20, "\u03B1\u0301") +
                                                 " " + repeated(75, 'a') + times(150, "ä"));
    ASSERT_EQ(read.codes.size(), 3u);
    EXPECT_EQ(read.codes[0].size(), 18u);
    EXPECT_EQ(read.codes[1].size(), 20u);
    // 75 a and 150 ä make one word, cut to its first 99 letters.
    EXPECT_EQ(read.words[2], repeated(75, 'A') + times(24, "Ä"));
    // Codes from 128 in the order of first use, each letter once in the table.
    EXPECT_EQ(read.codes[0], "FR\x80HST\x80" "CKSBR\x81TCHEN");
    EXPECT_EQ(read.table.count, 4u);  // Ü, Ö, Ά, Ä
}

// A list of A-Z words is stored byte for byte as it always was, with an empty table.
TEST(ReadLetters, AsciiListNeedsNoTable) {
    const LettersRead read = readLettersFromText("apple, Pear;plum\r\nK1 T-REX\n");
    EXPECT_EQ(read.codes, (std::vector<std::string>{"APPLE", "PEAR", "PLUM", "K1", "T-REX"}));
    EXPECT_EQ(read.table.count, 0u);
}

struct RefusalCase {
    const char* name;
    std::string fileText;
    ReadStatus status;
    std::uint32_t wordsBefore;
    std::string word;      // as in the file
    char32_t character;
    std::string message;   // the message for the file words.txt
};

std::string manyLetters() {
    // 13 words of 10 different capitals each: 130 letters beyond ASCII.
    std::string text;
    int count = 0;
    for (char32_t c = 0x0410; c <= 0x042F; ++c, ++count) {  // 32 Cyrillic
        text += std::string{static_cast<char>(0xD0), static_cast<char>(0x90 + (c - 0x0410))};
        text += count % 10 == 9 ? " " : "";
    }
    for (char32_t c = 0x0100; count < 130; c += 2, ++count) {  // Latin Extended-A capitals
        text += std::string{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        text += count % 10 == 9 ? " " : "";
    }
    return text;
}

// What the refusal of a character says the game draws.
const std::string DRAWN =
    ", which the game cannot show: it draws printable ASCII, the Latin letters up to Latin "
    "Extended-B (U+00A1 to U+024F), Greek (U+0370 to U+03FF) and Cyrillic (U+0400 to U+04FF), "
    "each as far as its font has them, and the punctuation of Windows-1252";

const RefusalCase refusalCases[] = {
    {"Emoji", "cat k\xC3\xA4se\xF0\x9F\xA7\x80 dog", READ_NOT_SHOWN, 1, "käse🧀", 0x1F9C0,
     "The word \"käse🧀\" in words.txt holds \"🧀\" (U+1F9C0)" + DRAWN + "\n"},
    // A refused word ends the question of the encoding: bytes after it do not make the file
    // Windows-1252.
    {"EmojiThenBytesThatAreNotUtf8", "cat k\xC3\xA4se\xF0\x9F\xA7\x80 \xFF dog", READ_NOT_SHOWN, 1,
     "käse🧀", 0x1F9C0, ""},
    {"Cjk", "猫", READ_NOT_SHOWN, 0, "猫", 0x732B,
     "The word \"猫\" in words.txt holds \"猫\" (U+732B)" + DRAWN + "\n"},
    // Latin, but not of the blocks drawn: the message says so.
    {"Vietnamese", "m\u1EAFt", READ_NOT_SHOWN, 0, "m\u1EAFt", 0x1EAF,
     "The word \"m\u1EAFt\" in words.txt holds \"\u1EAF\" (U+1EAF)" + DRAWN +
         " (U+1EAF is in Latin Extended Additional, U+1E00 to U+1EFF, which it does not draw)\n"},
    {"Windows1252UndefinedByte", "ab\x81" "cd", READ_NOT_SHOWN, 0, "ab\u0081cd", 0x81,
     "The word \"ab<U+0081>cd\" in words.txt holds U+0081" + DRAWN +
         " (the file is not text in its encoding: save it as UTF-8)\n"},
    // A control character takes no square; the message names it without sending it to a
    // terminal.
    {"Escape", "cat ab\x1B[31mred dog", READ_NOT_SHOWN, 1, "ab\x1B[31mred", 0x1B,
     "The word \"ab<U+001B>[31mred\" in words.txt holds U+001B" + DRAWN + "\n"},
    {"Bell", "ding\x07", READ_NOT_SHOWN, 0, "ding\x07", 0x07, ""},
    {"Delete", "del\x7F" "ete", READ_NOT_SHOWN, 0, "del\x7F" "ete", 0x7F, ""},
    {"Utf16LoneHighSurrogate", utf16(u"ok a\xD800" "b", true), READ_NOT_SHOWN, 1, "a\uFFFDb",
     0xFFFD, ""},
    {"Utf16LoneLowSurrogate", utf16(u"ok a\xDC00" "b", false), READ_NOT_SHOWN, 1, "a\uFFFDb",
     0xFFFD, ""},
    {"Utf16OddLastByte", utf16(u"ok ab", true) + "c", READ_NOT_SHOWN, 1, "ab\uFFFD", 0xFFFD, ""},
    {"Utf8MarkThenBytesThatAreNot", "\xEF\xBB\xBF" "ab\xFF" "cd", READ_NOT_SHOWN, 0, "ab\uFFFDcd",
     0xFFFD, ""},
    {"Utf8MarkThenOverlong", "\xEF\xBB\xBF" "ok a\xC1\x81", READ_NOT_SHOWN, 1,
     "a\uFFFD\uFFFD", 0xFFFD, ""},
    {"MarkThatComposesWithNothing", "q\u0300", READ_NOT_SHOWN, 0, "q\u0300", 0x0300,
     "The word \"q\u0300\" in words.txt holds \"\u0300\" (U+0300)" + DRAWN +
         " (a combining mark only where it composes with the letter before it into one of "
         "those)\n"},
    {"FirstOfABlockNotDrawn", "\u0500", READ_NOT_SHOWN, 0, "\u0500", 0x0500,
     "The word \"\u0500\" in words.txt holds \"\u0500\" (U+0500)" + DRAWN +
         " (U+0500 is in Cyrillic Supplement, U+0500 to U+052F, which it does not draw)\n"},
    {"LetterTheFontLacks", "\u01C4", READ_NOT_SHOWN, 0, "\u01C4", 0x01C4,
     "The word \"\u01C4\" in words.txt holds \"\u01C4\" (U+01C4)" + DRAWN +
         " (U+01C4 is in Latin Extended-B, of which the font lacks it)\n"},
    {"MoreThan128Letters", manyLetters(), READ_TOO_MANY_LETTERS, 12, "", 0,
     ""},
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedLettersTable : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedLettersTable, EndsTheReadNamingTheWord) {
    const RefusalCase& c = GetParam();
    const LettersRead read = readLettersFromText(c.fileText);
    EXPECT_EQ(read.report.status, c.status);
    EXPECT_EQ(read.report.count, c.wordsBefore);
    if (c.status == READ_NOT_SHOWN) {
        EXPECT_EQ(read.report.word, c.word);
        EXPECT_EQ(read.report.character, c.character);
    } else {
        EXPECT_EQ(read.report.word.size(), 2u * 10);  // the 13th word, ten letters of two bytes
    }
    if (!c.message.empty()) {
        EXPECT_EQ(readFailureMessage(read.report, "words.txt"), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(ReadWords, RefusedLettersTable, testing::ValuesIn(refusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// ---- Opening ----------------------------------------------------------------------------------

// A named pipe that no program writes to is refused after a moment, not waited for in open;
// one with a writer gives all its words, however slowly they come; a directory does not open.
TEST(OpenWordFile, NeverWaitsForAWriterAndRefusesADirectory) {
    const TempDir dir;
    const std::string fifo = (dir.path() / "words.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10);  // a program that blocked in open ends here, and the test sees it
        _exit(openWordFile(fifo.c_str()) == nullptr && errno == ENXIO ? 0 : 1);
    }
    EXPECT_EQ(waitForChild(child), 0);

    // The writer comes after the pipe is opened and writes in two parts, the second a moment
    // after the first.
    const int writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        usleep(100000);
        const int descriptor = open(fifo.c_str(), O_WRONLY);
        const bool isFirstWritten = descriptor >= 0 && write(descriptor, "cat ", 4) == 4;
        usleep(200000);
        _exit(isFirstWritten && write(descriptor, "dog\n", 4) == 4 ? 0 : 1);
    }
    std::FILE* file = openWordFile(fifo.c_str());
    ASSERT_NE(file, nullptr);
    WordList words;
    LetterTable table;
    const WordFileReport report = readWordFile(file, words, MAX_WORDS, &table);
    EXPECT_EQ(report.status, READ_DONE);
    EXPECT_EQ(wordsOf(words, report.count), (std::vector<std::string>{"CAT", "DOG"}));
    std::fclose(file);
    EXPECT_EQ(waitForChild(writer), 0);

    errno = 0;
    EXPECT_EQ(openWordFile(dir.path().c_str()), nullptr);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(openWordFile((dir.path() / "missing.txt").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

// ---- 0 bytes --------------------------------------------------------------------------------

// A 0 byte that does not make the file UTF-16 ends the read where it stands: the words before
// it are kept and the report says where it is, so that no word is lost unsaid.
TEST(ReadZeroBytes, EndTheReadSayingWhere) {
    struct ZeroCase {
        const char* name;
        std::string fileText;
        std::vector<std::string> words;  // stored before the 0 byte
        std::uint32_t line;
        std::uint32_t column;
    };
    const ZeroCase cases[] = {
        {"inside a word", "CAT\0DOG BIRD"s, {"CAT"}, 1, 4},
        {"on a later line, after letters beyond ASCII", "cat\r\nb\xC3\xA4r\0dog\nemu"s,
         {"CAT", "BÄR"}, 2, 4},
        {"first", "\0cat"s, {}, 1, 1},
        {"then a blank, which UTF-16 would read as no word", "\0 "s, {}, 1, 1},
        {"only 0 bytes", std::string(100000, '\0'), {}, 1, 1},
        {"in Windows-1252", "l\xF6we\n\0emu"s, {"LÖWE"}, 2, 1},
        {"after a UTF-8 mark", "\xEF\xBB\xBF" "ab\0cd"s, {"AB"}, 1, 3},
        {"a unit 0 after a UTF-16 mark", utf16(u"cat dog\n"s + u'\0' + u"emu", true), {"CAT", "DOG"},
         2, 1},
        // Pairs of blanks would read as daggers (U+2020) and "ab" as U+6261: not UTF-16.
        {"not UTF-16 after a long run of blanks", repeated(1020, ' ') + "abc" + "\0def\n"s,
         {"ABC"}, 1, 1024},
        {"UTF-32", "C\0\0\0A\0\0\0T\0\0\0"s, {"C"}, 1, 2},
    };
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LettersRead read = readLettersFromText(c.fileText);
        EXPECT_EQ(read.report.status, READ_ZERO_BYTE);
        EXPECT_EQ(read.words, c.words);
        EXPECT_EQ(read.report.line, c.line);
        EXPECT_EQ(read.report.column, c.column);
        EXPECT_EQ(readFromText(c.fileText).words.size(), c.words.size());
    }
    const LettersRead read = readLettersFromText("CAT\0DOG BIRD"s);
    EXPECT_EQ(readFailureMessage(read.report, "words.txt"),
              "words.txt holds a 0 byte at line 1, column 4, which a list of words cannot hold: "
              "save it as UTF-8 text (or UTF-16 with its byte-order mark)\n");
}

// After the last word read, a 0 byte is only a sign that more follows.
TEST(ReadZeroBytes, AfterTheLastWordReadTellOfMoreWords) {
    const LettersRead read = readLettersFromText("cat dog\0emu"s, 2);
    EXPECT_EQ(read.report.status, READ_DONE);
    EXPECT_EQ(read.report.hasMoreWords, 1);
}

// UTF-16 without its mark that holds a character no word may hold is not taken for UTF-16:
// its 0 bytes are reported (and the message says to give it its mark).
TEST(ReadZeroBytes, Utf16WithoutMarkIsReadOnlyAsWordsItCanHold) {
    const LettersRead read = readLettersFromText(utf16(u"cat \u05D0", true, false));
    EXPECT_EQ(read.report.status, READ_ZERO_BYTE);
    EXPECT_EQ(read.report.column, 2u);
    const LettersRead marked = readLettersFromText(utf16(u"cat \u05D0", true));
    EXPECT_EQ(marked.report.status, READ_NOT_SHOWN);
    EXPECT_EQ(marked.report.character, 0x05D0u);
}

// ---- Messages -------------------------------------------------------------------------------

// Names and words reach a terminal with their control characters and stray bytes written out.
TEST(WordFileMessages, EscapeControlsOfNamesAndWords) {
    struct EscapeCase {
        std::string text;
        std::string shown;
    };
    const EscapeCase cases[] = {
        {"words.txt", "words.txt"},
        {"Wörter der Woche – 3b.txt", "Wörter der Woche – 3b.txt"},
        {"a\x1B]0;owned\x07.txt", "a<U+001B>]0;owned<U+0007>.txt"},
        {"tab\tnew\nline\x7F", "tab<U+0009>new<U+000A>line<U+007F>"},
        {"c1 \xC2\x9B" "2J", "c1 <U+009B>2J"},
        {"raw \x9B" "2J \xFF", "raw <0x9B>2J <0xFF>"},
        {"cut \xC3", "cut <0xC3>"},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(escapeControls(c.text), c.shown);
    }
    EXPECT_EQ(moreWordsMessage("\x1B[2J.txt", 100),
              "<U+001B>[2J.txt holds more than 100 words: only the first 100 are used\n");
    WordFileReport failed;
    failed.status = READ_FAILED;
    failed.error = EIO;
    EXPECT_EQ(readFailureMessage(failed, "\x1B[2J.txt"),
              "Could not read file <U+001B>[2J.txt: Input/output error\n");
}

// The English line after the placement message: what did not fit, and why.
TEST(WordFileMessages, PlacementExplanation) {
    struct ExplanationCase {
        const char* name;
        std::string fileText;
        std::string explanation;
    };
    const ExplanationCase cases[] = {
        {"one word too long, counted in letters", "cat Frühstücksbrötchenkorb",
         "This word is longer than the grid's 20 letters: FRÜHSTÜCKSBRÖTCHENKORB (22); shorten "
         "or remove it\n"},
        {"more than ten too long", times(12, repeated(21, 'q') + " ") + "cat",
         "These words are longer than the grid's 20 letters: " +
             times(9, repeated(21, 'Q') + " (21), ") + repeated(21, 'Q') +
             " (21) and 2 more; shorten or remove them\n"},
        {"more letters than squares", times(21, repeated(20, 'a') + " "),
         "The 21 words hold 420 letters for the grid's 400 squares (words share a square only "
         "where they cross): use fewer or shorter words\n"},
        {"no layout found", times(20, repeated(19, 'b') + " "),
         "The 20 words hold 380 letters for the grid's 400 squares, but no layout that holds them "
         "all was found: use fewer or shorter words\n"},
    };
    for (const ExplanationCase& c : cases) {
        SCOPED_TRACE(c.name);
        LettersRead read = readLettersFromText(c.fileText);
        static WordList words;
        for (std::size_t i = 0; i < read.codes.size(); ++i) {
            std::strcpy(words[i], read.codes[i].c_str());
        }
        EXPECT_EQ(placementExplanation(words, read.report.count, GRID_SIZE, &read.table),
                  c.explanation);
    }
}
