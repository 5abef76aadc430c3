// Reads a word list file into a WordList and its LetterTable.
#include "input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "utf8.h"

namespace {

constexpr std::uint32_t MAX_STORED_LETTERS = MAX_WORD_LENGTH - 1;
// Characters of one word held before composing: enough for MAX_STORED_LETTERS letters of
// three combining marks each; the rest of a longer word is dropped.
constexpr std::uint32_t MAX_HELD = 4 * MAX_WORD_LENGTH;

// How long a named pipe is given for a program to open it for writing.
constexpr int PIPE_WRITER_WAIT_MS = 3000;

// What the decoder gives at the end of the bytes (decodeUtf8's NOT_UTF8 aside).
constexpr char32_t END_OF_TEXT = 0xFFFFFFFE;

// Windows-1252's bytes 80 to 9F; its five undefined bytes stand for the control characters of
// their own value, as the web's encoding standard reads them.
constexpr char16_t WINDOWS_1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The six ASCII delimiters and Unicode's other White_Space characters (form feed and vertical
// tab among them: no square could show them in a word), and the Greek question mark, which
// composition turns into a semicolon.
bool isSeparator(char32_t character) {
    switch (character) {
    case ' ': case ',': case ';': case '\t': case '\r': case '\n': case '\f': case '\v':
    case 0x037E:
    case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000:
        return true;
    default:
        return character >= 0x2000 && character <= 0x200A;
    }
}

bool isUtf16(TextEncoding encoding) {
    return encoding == ENCODING_UTF16_LE || encoding == ENCODING_UTF16_BE ||
           encoding == ENCODING_UTF16_LE_NO_MARK || encoding == ENCODING_UTF16_BE_NO_MARK;
}

bool isLittleEndian(TextEncoding encoding) {
    return encoding == ENCODING_UTF16_LE || encoding == ENCODING_UTF16_LE_NO_MARK;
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

// Turns the bytes into characters, one at a time, and counts where each stands.
struct Decoder {
    ByteSource* source;
    TextEncoding encoding;
    std::size_t position;          // of the next byte
    std::size_t characterAt = 0;   // of the first byte of the character last given
    std::uint32_t line = 1;        // of the character last given, from 1
    std::uint32_t column = 0;      // of the character last given in its line, from 1
    bool isLineEnded = false;      // the character last given was a line feed

    // UTF-8 as the codec reads it; a sequence that is not UTF-8 is NOT_UTF8 in a file without
    // a mark (which is then read again as Windows-1252) and U+FFFD after a UTF-8 mark.
    char32_t nextUtf8() {
        const int lead = source->at(position);
        if (lead < 0) {
            return END_OF_TEXT;
        }
        // Only the bytes that the lead byte asks for, so that reading stops where a word does.
        char sequence[4];
        const std::size_t wanted =
            std::max<std::size_t>(1, utf8SequenceLength(static_cast<unsigned char>(lead)));
        std::size_t available = 0;
        while (available < wanted) {
            const int byte = source->at(position + available);
            if (byte < 0) {
                break;
            }
            sequence[available++] = static_cast<char>(byte);
        }
        char32_t character = 0;
        position += decodeUtf8(std::string_view(sequence, available), &character);
        return character == NOT_UTF8 && encoding == ENCODING_UTF8_BOM ? UNICODE_REPLACEMENT
                                                                     : character;
    }

    // A unit of two bytes; 0x10000 for an odd last byte, -1 at the end.
    int takeUnit() {
        const int first = source->at(position);
        if (first < 0) {
            return -1;
        }
        const int second = source->at(position + 1);
        if (second < 0) {
            ++position;
            return 0x10000;
        }
        position += 2;
        return isLittleEndian(encoding) ? first | (second << 8) : (first << 8) | second;
    }

    // UTF-16: a surrogate without its pair and an odd last byte read as U+FFFD.
    char32_t nextUtf16() {
        const int unit = takeUnit();
        if (unit < 0) {
            return END_OF_TEXT;
        }
        if (unit == 0x10000 || (unit >= 0xDC00 && unit <= 0xDFFF)) {
            return UNICODE_REPLACEMENT;
        }
        if (unit < 0xD800 || unit > 0xDBFF) {
            return static_cast<char32_t>(unit);
        }
        // A high surrogate: its pair follows, or it stands alone and the next unit is read anew.
        const std::size_t pairAt = position;
        const int low = takeUnit();
        if (low >= 0xDC00 && low <= 0xDFFF) {
            return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                   (static_cast<char32_t>(low) - 0xDC00);
        }
        position = pairAt;
        return UNICODE_REPLACEMENT;
    }

    char32_t decodeNext() {
        if (isUtf16(encoding)) {
            return nextUtf16();
        }
        if (encoding == ENCODING_WINDOWS_1252) {
            const int byte = source->at(position);
            if (byte < 0) {
                return END_OF_TEXT;
            }
            ++position;
            return byte >= 0x80 && byte < 0xA0 ? WINDOWS_1252_HIGH[byte - 0x80]
                                               : static_cast<char32_t>(byte);
        }
        return nextUtf8();
    }

    // The next character (U+0000 for a 0 byte), END_OF_TEXT at the end, or NOT_UTF8.
    char32_t next() {
        characterAt = position;
        const char32_t character = decodeNext();
        if (character != END_OF_TEXT && character != NOT_UTF8) {
            if (isLineEnded) {
                ++line;
                column = 0;
            }
            ++column;
            isLineEnded = character == '\n';
        }
        return character;
    }
};

// How one read in one encoding ended.
enum ReadEnd : std::int32_t {
    END_READ = 0,    // the end of the bytes, maxWords words, or a word refused
    END_NOT_UTF8 = 1,  // bytes that are not UTF-8, in a file read as UTF-8 without a mark
    END_ZERO = 2,    // a 0 byte (a U+0000 unit in UTF-16): status READ_ZERO_BYTE
    END_NOT_TEXT = 3,  // with isTextOnly: a character that no word holds
};

// A character that a word may hold as it stands or once composed: one the game shows, or a
// combining mark.
bool isWordCharacter(char32_t character) {
    return isLetterShown(character) || (character >= 0x0300 && character <= 0x036F);
}

// One read of the whole list in one encoding.
struct ListReader {
    char (*words)[MAX_WORD_LENGTH];
    std::uint32_t maxWords;
    LetterTable* table;
    WordFileReport* report;
    char32_t held[MAX_HELD];
    std::uint32_t heldCount = 0;
    std::size_t zeroAt = 0;  // END_ZERO: the offset of the 0 byte in the file
    bool isTextOnly = false;  // end at the first character that no word holds, cut words too
    bool isZeroSought = false;  // read on past a refused word to a 0 byte (see read)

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
            } else if (!isLetterShown(capital)) {
                code = 0;  // a control character: no square can show it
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

    // Reads words until the end, maxWords, a refused word or a 0 byte. With isZeroSought a
    // refused word does not end the read yet: a 0 byte after it may still make the file
    // UTF-16, so the bytes are read on, storing nothing, to the first 0 byte (END_ZERO) or to
    // the end, where the refusal is given.
    ReadEnd read(Decoder decoder) {
        bool isInWord = false;
        bool isRefused = false;
        WordFileReport refusal;
        for (;;) {
            const char32_t character = decoder.next();
            // After a refused word nothing read decides the encoding any more.
            if (character == NOT_UTF8 && isRefused) {
                continue;
            }
            if (character == NOT_UTF8) {
                return END_NOT_UTF8;
            }
            // A 0 byte ends the word before it, and the read.
            if (character == END_OF_TEXT || character == 0 || isSeparator(character)) {
                if (isInWord && !isRefused && !storeWord()) {
                    if (!isZeroSought) {
                        return END_READ;
                    }
                    isRefused = true;
                    refusal = *report;
                }
                heldCount = 0;
                isInWord = false;
                if (character == 0 && !isRefused && report->count == maxWords) {
                    report->hasMoreWords = 1;  // past the last word read, it stands for more
                    return END_READ;
                }
                if (character == 0) {
                    report->status = READ_ZERO_BYTE;
                    report->line = decoder.line;
                    report->column = decoder.column;
                    zeroAt = decoder.characterAt;
                    return END_ZERO;
                }
                if (character == END_OF_TEXT) {
                    if (isRefused) {
                        *report = refusal;
                    }
                    return END_READ;
                }
                if (!isRefused && report->count == maxWords) {
                    break;
                }
                continue;
            }
            if (isTextOnly && !isWordCharacter(character)) {
                return END_NOT_TEXT;
            }
            isInWord = true;
            if (!isRefused && heldCount < MAX_HELD) {
                held[heldCount++] = character;
            }
        }
        // maxWords are stored: is there another word? Bytes that are not UTF-8, and a 0 byte,
        // would be one.
        for (char32_t character = decoder.next(); character != END_OF_TEXT;
             character = decoder.next()) {
            if (!isSeparator(character)) {
                report->hasMoreWords = 1;
                break;
            }
        }
        return END_READ;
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
    TextEncoding marked = ENCODING_UTF8;
    std::size_t start = 0;
    if (source.at(0) == 0xEF && source.at(1) == 0xBB && source.at(2) == 0xBF) {
        marked = ENCODING_UTF8_BOM;
        start = 3;
    } else if (source.at(0) == 0xFF && source.at(1) == 0xFE) {
        marked = ENCODING_UTF16_LE;
        start = 2;
    } else if (source.at(0) == 0xFE && source.at(1) == 0xFF) {
        marked = ENCODING_UTF16_BE;
        start = 2;
    }
    ListReader reader{words, maxWords, table, &report, {}};
    // Each read starts afresh: the words, the table and the report are the last read's.
    const auto readAs = [&](TextEncoding encoding, std::size_t from, bool isZeroSought) {
        reader.isTextOnly = encoding == ENCODING_UTF16_LE_NO_MARK ||
                            encoding == ENCODING_UTF16_BE_NO_MARK;
        reader.isZeroSought = isZeroSought;
        report = WordFileReport{};
        report.encoding = encoding;
        table->count = 0;
        reader.heldCount = 0;
        return reader.read(Decoder{&source, encoding, from});
    };
    // Without a mark a 0 byte may make the file UTF-16 even after a word that is refused.
    const bool isUnmarked = marked == ENCODING_UTF8;
    ReadEnd end = readAs(marked, start, isUnmarked);
    if (end == END_NOT_UTF8) {
        // Not UTF-8: all of it again, from the first byte, as Windows-1252.
        end = readAs(ENCODING_WINDOWS_1252, 0, true);
    }
    if (end == END_ZERO && (report.encoding == ENCODING_UTF8 ||
                            report.encoding == ENCODING_WINDOWS_1252)) {
        // A 0 byte in a file without a mark: UTF-16 without its mark, when read so it gives
        // words and only characters a word may hold (bytes of 8-bit text paired up are mostly
        // CJK). The 0 bytes tell which end comes first: in UTF-16 every ASCII character (the
        // separators among them) has one, the high byte, first in big-endian files and second
        // in little-endian ones.
        const TextEncoding byteEncoding = report.encoding;
        const bool isHighByteSecond = reader.zeroAt % 2 == 1;
        bool isUtf16Text = false;
        for (const TextEncoding encoding :
             {isHighByteSecond ? ENCODING_UTF16_LE_NO_MARK : ENCODING_UTF16_BE_NO_MARK,
              isHighByteSecond ? ENCODING_UTF16_BE_NO_MARK : ENCODING_UTF16_LE_NO_MARK}) {
            isUtf16Text = readAs(encoding, 0, false) == END_READ && report.count > 0 &&
                          report.status != READ_NOT_SHOWN;
            if (isUtf16Text) {
                break;
            }
        }
        if (!isUtf16Text) {
            // Neither: the first read again, up to its 0 byte or a word it refuses before.
            readAs(byteEncoding, 0, false);
        }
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

std::FILE* openWordFile(const char* path) {
    // NOTE: opening a named pipe for reading waits until some program opens it for writing,
    // for ever if none does. Opened without waiting, the pipe is given a moment for its writer
    // (one started beside the game); a pipe still without one is refused, and with a writer
    // reads block again, as from any pipe, until it has written its words.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat status {};
    const bool isKnown = fstat(descriptor, &status) == 0;
    int error = isKnown ? 0 : errno;
    int firstByte = EOF;  // read from a pipe while looking for its writer
    if (isKnown && S_ISDIR(status.st_mode)) {
        // NOTE: a directory opens for reading without complaint; its first read then fails.
        error = EISDIR;
    } else if (isKnown && S_ISFIFO(status.st_mode)) {
        // Until a writer comes, a pipe opened so shows nothing to poll (no hang-up either).
        pollfd pipe{descriptor, POLLIN, 0};
        poll(&pipe, 1, PIPE_WRITER_WAIT_MS);
        unsigned char byte = 0;
        const ssize_t got = read(descriptor, &byte, 1);
        if (got == 1) {
            firstByte = byte;
        } else if (got == 0) {
            error = ENXIO;  // no writer: the pipe's end of file
        } else if (errno != EAGAIN) {
            error = errno;
        }
    }
    const int flags = error == 0 ? fcntl(descriptor, F_GETFL) : -1;
    std::FILE* file = nullptr;
    if (flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        file = fdopen(descriptor, "r");
    }
    if (file == nullptr) {
        error = error != 0 ? error : errno;
        close(descriptor);
        errno = error;
        return nullptr;
    }
    if (firstByte != EOF) {
        std::ungetc(firstByte, file);
    }
    return file;
}

// ---- Messages ------------------------------------------------------------------------------------

namespace {

bool isControl(char32_t character) {
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

std::string codePointName(char32_t character) {
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(character));
    return number;
}

// A character in a message: itself in quotes and its code point, or the code point alone for
// a control character, which a terminal would not show.
std::string characterName(char32_t character) {
    if (isControl(character) || character == UNICODE_REPLACEMENT) {
        return codePointName(character);
    }
    std::string name = "\"";
    appendUtf8(&name, character);
    return name + "\" (" + codePointName(character) + ")";
}

// The blocks of Unicode beside those the font draws, where a list of their languages may
// reach, and the two combining blocks.
struct Block {
    char32_t first;
    char32_t last;
    const char* name;
    bool isDrawnInPart;  // the game draws some of its characters (LETTER_RANGES)
};

constexpr Block NEARBY_BLOCKS[] = {
    {0x0180, 0x024F, "Latin Extended-B", true},
    {0x0250, 0x02AF, "IPA Extensions", false},
    {0x0370, 0x03FF, "Greek and Coptic", true},
    {0x0400, 0x04FF, "Cyrillic", true},
    {0x0500, 0x052F, "Cyrillic Supplement", false},
    {0x1E00, 0x1EFF, "Latin Extended Additional", false},
    {0x1F00, 0x1FFF, "Greek Extended", false},
    {0x2C60, 0x2C7F, "Latin Extended-C", false},
    {0x2DE0, 0x2DFF, "Cyrillic Extended-A", false},
    {0xA640, 0xA69F, "Cyrillic Extended-B", false},
    {0xA720, 0xA7FF, "Latin Extended-D", false},
    {0xAB30, 0xAB6F, "Latin Extended-E", false},
};

// What the game draws, for the refusal of `character`, which it does not.
std::string drawnLettersNote(char32_t character) {
    std::string note =
        ": it draws printable ASCII, the Latin letters up to Latin Extended-B (U+00A1 to U+024F), Greek "
        "(U+0370 to U+03FF) and Cyrillic (U+0400 to U+04FF), each as far as its font has them, "
        "and the punctuation of Windows-1252";
    if (character >= 0x0300 && character <= 0x036F) {
        return note + " (a combining mark only where it composes with the letter before it "
                      "into one of those)";
    }
    for (const Block& block : NEARBY_BLOCKS) {
        if (character >= block.first && character <= block.last) {
            return note + " (" + codePointName(character) + " is in " + block.name +
                   (block.isDrawnInPart ? ", of which the font lacks it)"
                                        : ", " + codePointName(block.first) + " to " +
                                              codePointName(block.last) +
                                              ", which it does not draw)");
        }
    }
    return note;
}

}  // namespace

std::string escapeControls(std::string_view text) {
    std::string shown;
    while (!text.empty()) {
        char32_t character = 0;
        const std::size_t length = decodeUtf8(text, &character);
        char escape[16];
        if (character == NOT_UTF8) {
            // NOTE: a byte such as 9B is a control sequence's start to a terminal that takes
            // eight-bit controls, so a byte that is not UTF-8 is written as its value too.
            std::snprintf(escape, sizeof escape, "<0x%02X>", static_cast<unsigned char>(text[0]));
            shown += escape;
        } else if (isControl(character)) {
            std::snprintf(escape, sizeof escape, "<U+%04X>", static_cast<unsigned>(character));
            shown += escape;
        } else {
            shown.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return shown;
}

std::string readFailureMessage(const WordFileReport& report, const char* path) {
    const std::string file = escapeControls(path);
    switch (report.status) {
    case READ_FAILED:
        return "Could not read file " + file + ": " + std::strerror(report.error) + "\n";
    case READ_NOT_SHOWN: {
        std::string message = "The word \"" + escapeControls(report.word) + "\" in " + file +
                              " holds " + characterName(report.character) +
                              ", which the game cannot show" +
                              drawnLettersNote(report.character);
        if (report.character == UNICODE_REPLACEMENT ||
            (report.character >= 0x80 && report.character < 0xA0)) {
            message += " (the file is not text in its encoding: save it as UTF-8)";
        }
        return message + "\n";
    }
    case READ_TOO_MANY_LETTERS:
        return "The words of " + file + " hold more than " + std::to_string(MAX_TABLE_LETTERS) +
               " different letters beyond A-Z (the word \"" + escapeControls(report.word) +
               "\" brings one more): use fewer of them\n";
    case READ_ZERO_BYTE:
        return file + " holds a 0 byte at line " + std::to_string(report.line) + ", column " +
               std::to_string(report.column) +
               ", which a list of words cannot hold: save it as UTF-8 text (or UTF-16 with its "
               "byte-order mark)\n";
    default:
        return "";
    }
}

std::string moreWordsMessage(const char* path, std::uint32_t maxWords) {
    return escapeControls(path) + " holds more than " + std::to_string(maxWords) +
           " words: only the first " + std::to_string(maxWords) + " are used\n";
}

std::string noWordsMessage(const char* path) {
    return escapeControls(path) +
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
