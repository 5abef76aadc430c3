// Reads a word list file into a WordList.
#include "input.h"

#include <cctype>
#include <cstring>

namespace {

constexpr const char* DELIMITERS = " ,;\t\r\n";
constexpr std::uint32_t MAX_STORED_BYTES = MAX_WORD_LENGTH - 1;

bool isDelimiter(char byte) {
    return byte != '\0' && std::strchr(DELIMITERS, byte) != nullptr;
}

// Appends the bytes of `token`, upper-cased, to the word in `row`, which holds `length` bytes
// so far; bytes beyond MAX_STORED_BYTES are dropped. Returns the new length.
std::uint32_t appendToWord(char* row, std::uint32_t length, const char* token) {
    for (const char* byte = token; *byte != '\0' && length < MAX_STORED_BYTES; ++byte) {
        row[length++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*byte)));
    }
    return length;
}

}  // namespace

std::uint32_t readWords(std::FILE* file, char words[][MAX_WORD_LENGTH], std::uint32_t maxWords) {
    if (file == nullptr || words == nullptr) {
        return 0;
    }
    char line[LINE_BUFFER_SIZE];
    std::uint32_t count = 0;
    // Word `count` may be open: begun at the very end of a full piece, so that the next piece
    // can continue it. Its bytes so far are in its row, `length` of them.
    bool isWordOpen = false;
    std::uint32_t length = 0;

    while (count < maxWords && std::fgets(line, LINE_BUFFER_SIZE, file) != nullptr) {
        // A 0 byte ends the text of a piece, so a piece that holds one is never full.
        const std::size_t textLength = std::strlen(line);
        const bool isFull = textLength == LINE_BUFFER_SIZE - 1;
        const bool runsOn = isFull && !isDelimiter(line[textLength - 1]);
        const char* textEnd = line + textLength;

        if (isWordOpen && (textLength == 0 || isDelimiter(line[0]))) {
            // The open word ended with the previous piece.
            words[count][length] = '\0';
            ++count;
            isWordOpen = false;
        }
        // NOTE: strtok keeps its place in hidden state, so only this loop may use it; the word
        // that runs across pieces lives in its row, never in strtok's state.
        for (char* token = std::strtok(line, DELIMITERS); token != nullptr && count < maxWords;
             token = std::strtok(nullptr, DELIMITERS)) {
            length = appendToWord(words[count], isWordOpen ? length : 0, token);
            isWordOpen = true;
            if (runsOn && token + std::strlen(token) == textEnd) {
                break;  // the word reaches the end of a full piece and may go on in the next
            }
            words[count][length] = '\0';
            ++count;
            isWordOpen = false;
        }
    }
    if (isWordOpen) {
        // The file ended (or failed) right after a full piece.
        words[count][length] = '\0';
        ++count;
    }
    return count;
}
