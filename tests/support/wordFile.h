// Test helper: runs readWords over a word file made from given bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glyphgrid.h"
#include "input.h"
#include "words/letters.h"

struct ReadResult {
    std::vector<std::string> words;  // rows 0 to count - 1, each up to its 0 byte
    long bytesConsumed;              // the stream's position when readWords returned
};

// Writes `fileText` to a temporary file and reads it with readWords and `maxWords`. Fails the
// current test when a returned row has no 0 byte within its MAX_WORD_LENGTH bytes.
ReadResult readFromText(const std::string& fileText, std::uint32_t maxWords = MAX_WORDS);

// The valid rows of a word list as strings; a row without a 0 byte fails the current test.
std::vector<std::string> wordsOf(const char words[][MAX_WORD_LENGTH], std::uint32_t count);

// What readWordFile made of a word file: the report, the rows as stored (letter codes) and as
// text in capitals (through the table), and the table.
struct LettersRead {
    WordFileReport report;
    std::vector<std::string> codes;
    std::vector<std::string> words;
    LetterTable table;
};

// Reads `fileText` with readWordFile and `maxWords`, as readFromText does.
LettersRead readLettersFromText(const std::string& fileText, std::uint32_t maxWords = MAX_WORDS);
