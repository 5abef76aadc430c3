// Reads a word list file into a WordList and its LetterTable.
#include "input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::uint32_t MAX_STORED_LETTERS = MAX_WORD_LENGTH - 1;
// Characters of one word held before composing: enough for MAX_STORED_LETTERS letters of
// three combining marks each; the rest of a longer word is dropped.
constexpr std::uint32_t MAX_HELD = 4 * MAX_WORD_LENGTH;
// A piece of a line as the reader has always taken one: up to a line feed, at most this many.
constexpr std::uint32_t PIECE_BYTES = LINE_BUFFER_SIZE - 1;

// What the decoder gives besides characters.
constexpr char32_t END_OF_TEXT = 0xFFFFFFFF;
constexpr char32_t NOT_UTF8 = 0xFFFFFFFE;  // bytes that are not UTF-8, in a file without a mark
constexpr char32_t REPLACEMENT = 0xFFFD;

// Windows-1252's bytes 80 to 9F; its five undefined bytes stand for the control characters of
// their own value, as the web's encoding standard reads them.
constexpr char16_t WINDOWS_1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The six ASCII delimiters and Unicode's other White_Space characters (form feed and vertical
// tab excepted, which have always stayed in their words).
bool isSeparator(char32_t character) {
    switch (character) {
    case ' ': case ',': case ';': case '\t': case '\r': case '\n':
    case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000:
        return true;
    default:
        return character >= 0x2000 && character <= 0x200A;
    }
}

// The file's bytes, each kept once read, so that a read can start again from the first byte.
struct ByteSource {
    std::FILE* file;
    std::string bytes;
    bool isEnded = false;
    bool isFailed = false;
    int error = 0;

    // The byte at `index`, read when needed; -1 past the end, after a failure or past
    // MAX_READ_BYTES.
    int at(std::size_t index) {
        while (bytes.size() <= index && !isEnded) {
            if (bytes.size() >= MAX_READ_BYTES) {
                isEnded = true;
                break;
            }
            const int byte = std::getc(file);
            if (byte == EOF) {
                isEnded = true;
                isFailed = std::ferror(file) != 0;
                error = errno;
                break;
            }
            bytes.push_back(static_cast<char>(byte));
        }
        return index < bytes.size() ? static_cast<unsigned char>(bytes[index]) : -1;
    }
};

// Turns the bytes into characters, one at a time.
struct Decoder {
    ByteSource* source;
    TextEncoding encoding;
    std::size_t position;        // of the next byte
    std::uint32_t pieceBytes = 0;  // bytes taken of the current piece (UTF-8, Windows-1252)

    bool isByteEncoding() const {
        return encoding != ENCODING_UTF16_LE && encoding != ENCODING_UTF16_BE;
    }

    int takeByte() {
        const int byte = source->at(position);
        if (byte < 0) {
            return -1;
        }
        ++position;
        if (++pieceBytes == PIECE_BYTES || byte == '\n') {
            pieceBytes = 0;
        }
        return byte;
    }

    // A 0 byte ends its word and the rest of its piece of the line, as it always has.
    char32_t afterZeroByte() {
        while (pieceBytes != 0 && takeByte() >= 0) {
        }
        return ' ';
    }

    char32_t nextUtf8(int lead) {
        std::uint32_t extra = 0;
        char32_t character = 0;
        char32_t lowest = 0;
        if (lead < 0x80) {
            return static_cast<char32_t>(lead);
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, character = lead & 0x1F, lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, character = lead & 0x0F, lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, character = lead & 0x07, lowest = 0x10000;
        } else {
            return encoding == ENCODING_UTF8 ? NOT_UTF8 : REPLACEMENT;
        }
        for (std::uint32_t i = 0; i < extra; ++i) {
            const int byte = source->at(position);
            if (byte < 0 || (byte & 0xC0) != 0x80) {
                return encoding == ENCODING_UTF8 ? NOT_UTF8 : REPLACEMENT;
            }
            takeByte();
            character = (character << 6) | static_cast<char32_t>(byte & 0x3F);
        }
        if (character < lowest || character > 0x10FFFF ||
            (character >= 0xD800 && character <= 0xDFFF)) {
            return encoding == ENCODING_UTF8 ? NOT_UTF8 : REPLACEMENT;
        }
        return character;
    }

    int takeUnit() {
        const int first = takeByte();
        if (first < 0) {
            return -1;
        }
        const int second = takeByte();
        if (second < 0) {
            return 0x10000;  // an odd last byte
        }
        return encoding == ENCODING_UTF16_LE ? first | (second << 8) : (first << 8) | second;
    }

    char32_t nextUtf16() {
        const int unit = takeUnit();
        if (unit < 0) {
            return END_OF_TEXT;
        }
        if (unit == 0x10000 || (unit >= 0xDC00 && unit <= 0xDFFF)) {
            return REPLACEMENT;
        }
        if (unit < 0xD800 || unit > 0xDBFF) {
            return unit == 0 ? ' ' : static_cast<char32_t>(unit);
        }
        // A high surrogate: its pair follows, or it stands alone and the next unit is read anew.
        const std::size_t pairAt = position;
        const int low = takeUnit();
        if (low >= 0xDC00 && low <= 0xDFFF) {
            return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                   (static_cast<char32_t>(low) - 0xDC00);
        }
        position = pairAt;
        return REPLACEMENT;
    }

    // The next character, END_OF_TEXT at the end, or NOT_UTF8.
    char32_t next() {
        if (!isByteEncoding()) {
            return nextUtf16();
        }
        const int byte = takeByte();
        if (byte < 0) {
            return END_OF_TEXT;
        }
        if (byte == 0) {
            return afterZeroByte();
        }
        if (encoding == ENCODING_WINDOWS_1252) {
            return byte >= 0x80 && byte < 0xA0 ? WINDOWS_1252_HIGH[byte - 0x80]
                                               : static_cast<char32_t>(byte);
        }
        return nextUtf8(byte);
    }
};

void appendUtf8(std::string* text, char32_t character) {
    if (character < 0x80) {
        *text += static_cast<char>(character);
    } else if (character < 0x800) {
        *text += static_cast<char>(0xC0 | (character >> 6));
        *text += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        *text += static_cast<char>(0xE0 | (character >> 12));
        *text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        *text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        *text += static_cast<char>(0xF0 | (character >> 18));
        *text += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        *text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        *text += static_cast<char>(0x80 | (character & 0x3F));
    }
}

// One read of the whole list in one encoding.
struct ListReader {
    char (*words)[MAX_WORD_LENGTH];
    std::uint32_t maxWords;
    LetterTable* table;
    WordFileReport* report;
    char32_t held[MAX_HELD];
    std::uint32_t heldCount = 0;

    // Stores the held word as the next row. False when it ends the read.
    bool storeWord() {
        std::uint32_t length = composeLetters(held, heldCount, MAX_HELD);
        length = std::min(length, MAX_STORED_LETTERS);
        heldCount = 0;
        char* row = words[report->count];
        for (std::uint32_t i = 0; i < length; ++i) {
            const char32_t capital = upperLetter(held[i]);
            unsigned char code = static_cast<unsigned char>(capital);
            if (capital >= 0x80) {
                code = isLetterShown(capital) ? letterCode(table, capital) : 0;
            }
            if (code == 0) {
                report->status = capital >= 0x80 && isLetterShown(capital) ? READ_TOO_MANY_LETTERS
                                                                           : READ_NOT_SHOWN;
                report->character = held[i];
                for (std::uint32_t j = 0; j < length; ++j) {
                    appendUtf8(&report->word, held[j]);
                }
                return false;
            }
            row[i] = static_cast<char>(code);
        }
        row[length] = '\0';
        ++report->count;
        return true;
    }

    // Reads words until the end or maxWords; false when the bytes turn out not to be UTF-8.
    bool read(Decoder decoder) {
        bool isInWord = false;
        for (;;) {
            const char32_t character = decoder.next();
            if (character == NOT_UTF8) {
                return false;
            }
            if (character == END_OF_TEXT || isSeparator(character)) {
                if (isInWord && !storeWord()) {
                    return true;
                }
                isInWord = false;
                if (character == END_OF_TEXT) {
                    return true;
                }
                if (report->count == maxWords) {
                    break;
                }
                continue;
            }
            isInWord = true;
            if (heldCount < MAX_HELD) {
                held[heldCount++] = character;
            }
        }
        // maxWords are stored: is there another word? Bytes that are not UTF-8 would be one.
        for (char32_t character = decoder.next(); character != END_OF_TEXT;
             character = decoder.next()) {
            if (!isSeparator(character)) {
                report->hasMoreWords = 1;
                break;
            }
        }
        return true;
    }
};

}  // namespace

WordFileReport readWordFile(std::FILE* file, char words[][MAX_WORD_LENGTH], std::uint32_t maxWords,
                            LetterTable* table) {
    WordFileReport report;
    if (file == nullptr || words == nullptr || table == nullptr) {
        return report;
    }
    table->count = 0;
    if (maxWords == 0) {
        return report;
    }
    ByteSource source{file, {}};
    std::size_t start = 0;
    if (source.at(0) == 0xEF && source.at(1) == 0xBB && source.at(2) == 0xBF) {
        report.encoding = ENCODING_UTF8_BOM;
        start = 3;
    } else if (source.at(0) == 0xFF && source.at(1) == 0xFE) {
        report.encoding = ENCODING_UTF16_LE;
        start = 2;
    } else if (source.at(0) == 0xFE && source.at(1) == 0xFF) {
        report.encoding = ENCODING_UTF16_BE;
        start = 2;
    }
    ListReader reader{words, maxWords, table, &report, {}};
    // The mark's bytes belong to the first piece of the line.
    Decoder decoder{&source, report.encoding, start, static_cast<std::uint32_t>(start)};
    if (!reader.read(decoder)) {
        // Not UTF-8: all of it again, from the first byte, as Windows-1252.
        report = WordFileReport{};
        report.encoding = ENCODING_WINDOWS_1252;
        table->count = 0;
        reader.heldCount = 0;
        reader.read(Decoder{&source, ENCODING_WINDOWS_1252, 0});
    }
    if (report.status == READ_DONE && source.isFailed) {
        report.status = READ_FAILED;
        report.error = source.error;
    }
    return report;
}

std::uint32_t readWords(std::FILE* file, char words[][MAX_WORD_LENGTH], std::uint32_t maxWords) {
    static LetterTable table;
    return readWordFile(file, words, maxWords, &table).count;
}

// ---- Messages ------------------------------------------------------------------------------------

namespace {

// A character in a message: itself in quotes and its code point, or the code point alone for
// a control character, which a terminal would not show.
std::string characterName(char32_t character) {
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(character));
    if (character < 0x20 || (character >= 0x7F && character < 0xA0) || character == REPLACEMENT) {
        return number;
    }
    std::string name = "\"";
    appendUtf8(&name, character);
    return name + "\" (" + number + ")";
}

}  // namespace

std::string readFailureMessage(const WordFileReport& report, const char* path) {
    const std::string file = path;
    switch (report.status) {
    case READ_FAILED:
        return "Could not read file " + file + ": " + std::strerror(report.error) + "\n";
    case READ_NOT_SHOWN: {
        std::string message = "The word \"" + report.word + "\" in " + file + " holds " +
                              characterName(report.character) +
                              ", which the game cannot show: words may hold letters of the "
                              "Latin, Greek and Cyrillic alphabets, digits and punctuation";
        if (report.character == REPLACEMENT ||
            (report.character >= 0x80 && report.character < 0xA0)) {
            message += " (the file is not text in its encoding: save it as UTF-8)";
        }
        return message + "\n";
    }
    case READ_TOO_MANY_LETTERS:
        return "The words of " + file + " hold more than " + std::to_string(MAX_TABLE_LETTERS) +
               " different letters beyond A-Z (the word \"" + report.word +
               "\" brings one more): use fewer of them\n";
    default:
        return "";
    }
}

std::string moreWordsMessage(const char* path, std::uint32_t maxWords) {
    return std::string(path) + " holds more than " + std::to_string(maxWords) +
           " words: only the first " + std::to_string(maxWords) + " are used\n";
}

std::string noWordsMessage(const char* path) {
    return std::string(path) +
           " holds no words: write the words to find into it, separated by blanks, commas, "
           "semicolons or line ends\n";
}

std::string placementExplanation(const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                                 std::uint32_t n, const LetterTable* table) {
    constexpr std::uint32_t MAX_NAMED = 10;
    std::string tooLong;
    std::uint32_t tooLongCount = 0;
    std::uint64_t letters = 0;
    for (std::uint32_t k = 0; k < wordCount; ++k) {
        const auto length = static_cast<std::uint32_t>(std::strlen(words[k]));
        letters += length;
        if (length > n) {
            if (tooLongCount < MAX_NAMED) {
                tooLong += (tooLongCount == 0 ? "" : ", ") + wordText(table, words[k], length, 0) +
                           " (" + std::to_string(length) + ")";
            }
            ++tooLongCount;
        }
    }
    const std::string side = std::to_string(n);
    if (tooLongCount > 0) {
        if (tooLongCount > MAX_NAMED) {
            tooLong += " and " + std::to_string(tooLongCount - MAX_NAMED) + " more";
        }
        return std::string(tooLongCount == 1 ? "This word is" : "These words are") +
               " longer than the grid's " + side + " letters: " + tooLong +
               "; shorten or remove " + (tooLongCount == 1 ? "it" : "them") + "\n";
    }
    const std::string squares = std::to_string(std::uint64_t{n} * n);
    const std::string held = "The " + std::to_string(wordCount) + " words hold " +
                             std::to_string(letters) + " letters for the grid's " + squares +
                             " squares";
    if (letters > std::uint64_t{n} * n) {
        return held + " (words share a square only where they cross): use fewer or shorter "
                      "words\n";
    }
    return held + ", but no layout that holds them all was found: use fewer or shorter words\n";
}
