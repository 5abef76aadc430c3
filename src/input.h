// Reads a word list file into a WordList and its LetterTable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "glyphgrid.h"
#include "words/letters.h"

// How the bytes of a word file were read.
enum TextEncoding : std::int32_t {
    ENCODING_UTF8 = 0,          // valid UTF-8 (ASCII is), without a byte-order mark
    ENCODING_UTF8_BOM = 1,      // UTF-8 after the byte-order mark EF BB BF
    ENCODING_UTF16_LE = 2,      // after the byte-order mark FF FE ("Unicode" on Windows)
    ENCODING_UTF16_BE = 3,      // after the byte-order mark FE FF
    ENCODING_WINDOWS_1252 = 4,  // no byte-order mark and not valid UTF-8
    ENCODING_UTF16_LE_NO_MARK = 5,  // no byte-order mark: UTF-16 by its 0 bytes, low byte first
    ENCODING_UTF16_BE_NO_MARK = 6,  // the same, high byte first
};

// How a read ended.
enum ReadStatus : std::int32_t {
    READ_DONE = 0,            // the words are stored (perhaps none)
    READ_FAILED = 1,          // the stream reported an error (errno tells which)
    READ_NOT_SHOWN = 2,       // a word holds a character the game cannot show
    READ_TOO_MANY_LETTERS = 3,  // the list holds more than MAX_TABLE_LETTERS letters beyond ASCII
    READ_ZERO_BYTE = 4,       // a 0 byte, which no text holds (the file is not text, or damaged)
};

// Bytes of a word file read at most; the page reads no more either.
constexpr std::uint32_t MAX_READ_BYTES = 4 * 1024 * 1024;

// What readWordFile found.
struct WordFileReport {
    std::uint32_t count = 0;       // words stored, in rows 0 to count - 1
    ReadStatus status = READ_DONE;
    TextEncoding encoding = ENCODING_UTF8;
    int hasMoreWords = 0;          // 1 when a word follows the last one stored (maxWords reached)
    std::string word;              // READ_NOT_SHOWN, READ_TOO_MANY_LETTERS: the word, as UTF-8
                                   // in the file's own case, cut to its first 99 letters
    char32_t character = 0;        // READ_NOT_SHOWN: the first character that cannot be shown
    int error = 0;                 // READ_FAILED: errno of the failed read
    std::uint32_t line = 0;        // READ_ZERO_BYTE: the line of the 0 byte, from 1
    std::uint32_t column = 0;      // READ_ZERO_BYTE: its place in the line, in characters from 1
};

// Reads words from `file`, from its current position, into rows 0, 1, ... of `words` and
// their letters beyond ASCII into `table` (emptied first), as letter codes (letters.h).
// - The bytes: UTF-8 or UTF-16 (LE or BE) after its byte-order mark, which is dropped; without
//   one, UTF-8 while the bytes read are valid UTF-8, else all of them Windows-1252 (its five
//   undefined bytes 81, 8D, 8F, 90 and 9D as the control characters U+0081 ... U+009D, which
//   no word may hold). A UTF-16 surrogate without its pair, an odd last byte, or a sequence
//   that is not UTF-8 after a UTF-8 mark reads as U+FFFD.
// - A 0 byte (in UTF-16 a unit 0) is no text: it ends the word before it and the read, with
//   READ_ZERO_BYTE and its line and column. Only a file without a mark whose bytes, read as
//   UTF-16 from the first (low byte first when the first 0 byte stands at an odd offset, else
//   high byte first; then the other way), give at least one word and, up to the read's end,
//   only separators and characters a word may hold (isLetterShown, combining marks) is read
//   as UTF-16 instead (ENCODING_UTF16_LE_NO_MARK, ..._BE_NO_MARK): in UTF-16 every
//   ASCII character, the separators among them, holds a 0 byte.
// - Words are separated by runs of blank, comma, semicolon, tab, carriage return, line feed and
//   every other Unicode White_Space character (the no-break space, U+2000 to U+200A, ...);
//   form feed and vertical tab stay in their words, as every other ASCII byte does.
// - Each word is composed to NFC, upper-cased (simple mapping) and cut to its first
//   MAX_WORD_LENGTH - 1 letters. A word holding a character that isLetterShown refuses ends
//   the read with READ_NOT_SHOWN (naming the word and the character); one that brings the
//   table past MAX_TABLE_LETTERS letters with READ_TOO_MANY_LETTERS.
// - Reading stops once `maxWords` words are stored and the first byte of a further word, if
//   any, has been read (hasMoreWords); at the end of the file; at a read error (READ_FAILED,
//   the words so far stored); or after MAX_READ_BYTES bytes. Whether the bytes are UTF-8 is
//   decided on the bytes up to the end of the last word stored.
// A null `file`, `words` or `table` gives an empty report and reads nothing; maxWords 0 reads
// nothing. The stream stays open.
WordFileReport readWordFile(std::FILE* file, char words[][MAX_WORD_LENGTH], std::uint32_t maxWords,
                            LetterTable* table);

// readWordFile without the report: the number of words stored, those read before a failure.
// The letter codes above 127 then stand for the letters of a table the caller does not see, so
// this suits lists of ASCII words (and tools that only count).
std::uint32_t readWords(std::FILE* file, char words[][MAX_WORD_LENGTH], std::uint32_t maxWords);

// Opens the word file `path` for reading as readWordFile reads it, or gives null (errno tells
// why; EISDIR for a directory, which opens but cannot be read). A named pipe never holds the
// program in open: it is given up to 3 s for a writer (a program writing to it already, or
// opening it meanwhile), and refused without one (ENXIO); once it has one, reads wait for its
// words as from any pipe. The caller closes the file.
std::FILE* openWordFile(const char* path);

// ---- Messages --------------------------------------------------------------------------------
// The messages about a word file, as every program that reads one writes them (each ends with a
// line feed). `path` is the file's name as given; each message shows it through escapeControls.

// `text` (a file's name, a word) as a message shows it: each control character (C0, DEL and
// C1) as <U+XXXX> and each byte that is not UTF-8 as <0xXX>, so that no byte of a name or a
// file reaches a terminal as a control sequence. Any other text is itself.
std::string escapeControls(std::string_view text);

// The message for a report whose status is not READ_DONE.
std::string readFailureMessage(const WordFileReport& report, const char* path);

// The note that only the first `maxWords` words are played, for a report with hasMoreWords.
std::string moreWordsMessage(const char* path, std::uint32_t maxWords);

// The message of a list without a word, for a program that has nothing to show then.
std::string noWordsMessage(const char* path);

// The English explanation that follows the placement message ("... placed 18 of 20"): the
// words longer than the side `n` (in letters, as the table shows them), or else how many
// letters the list holds against the n x n squares.
std::string placementExplanation(const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                                 std::uint32_t n, const LetterTable* table);
