// Fuzz target: arbitrary bytes as a word file, read by readWordFile with the letter table and
// its report, and run through the UTF-8 codec and the messages' escaping. Checks what every
// read and every message must hold, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzzInput.h"
#include "utf8.h"

namespace {

// The codec on arbitrary bytes: every byte is taken exactly once, validation agrees with
// decoding, and each character decoded encodes back to the bytes it came from.
void checkCodec(std::string_view bytes) {
    bool isValid = true;
    for (std::string_view rest = bytes; !rest.empty();) {
        char32_t character = 0;
        const std::size_t length = decodeUtf8(rest, &character);
        failCheck(length == 0 || length > 4 || length > rest.size(), "decoder took no byte");
        if (character == NOT_UTF8) {
            isValid = false;
            failCheck(length != 1, "a byte that is not UTF-8 takes more than itself");
        } else {
            char encoded[4];
            const std::size_t encodedLength = encodeUtf8(character, encoded);
            failCheck(std::string_view(encoded, encodedLength) != rest.substr(0, length),
                      "a character does not encode back to its bytes");
        }
        rest.remove_prefix(length);
    }
    failCheck(isUtf8(bytes) != isValid, "isUtf8 disagrees with decodeUtf8");
}

// A message's text: valid UTF-8 with no control character but its last line feed.
void checkMessage(const std::string& message) {
    failCheck(!isUtf8(message), "a message that is not UTF-8");
    for (std::size_t i = 0; i + 1 < message.size(); ++i) {
        const auto byte = static_cast<unsigned char>(message[i]);
        failCheck(byte < 0x20 || byte == 0x7F, "a control character in a message");
        failCheck(byte == 0xC2 && static_cast<unsigned char>(message[i + 1]) < 0xA0,
                  "a C1 control character in a message");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkCodec(bytes);
    checkMessage(escapeControls(bytes) + "\n");

    static WordList words;
    static LetterTable table;
    std::memset(words, '#', sizeof words);
    void* buffer = const_cast<std::uint8_t*>(data);
    std::FILE* file = size > 0 ? fmemopen(buffer, size, "r") : nullptr;
    const WordFileReport report = readWordFile(file, words, MAX_WORDS, &table);
    if (file != nullptr) {
        std::fclose(file);
    }
    failCheck(report.count > MAX_WORDS, "more words than MAX_WORDS");
    failCheck(table.count > MAX_TABLE_LETTERS, "more letters than the table holds");
    for (std::uint32_t i = 0; i < report.count; ++i) {
        const std::size_t length = strnlen(words[i], MAX_WORD_LENGTH);
        failCheck(length == 0 || length == MAX_WORD_LENGTH, "a row that is no word");
        for (std::size_t k = 0; k < length; ++k) {
            const auto code = static_cast<unsigned char>(words[i][k]);
            failCheck(isDelimiterByte(words[i][k]) || (code >= 'a' && code <= 'z'),
                      "a delimiter or a small letter in a word");
            failCheck(code < 0x20 || code == 0x7F, "a control character in a word");
            failCheck(code >= FIRST_LETTER_CODE && code - FIRST_LETTER_CODE >= table.count,
                      "a letter code without its letter");
        }
    }
    failCheck(report.status == READ_ZERO_BYTE && (report.line == 0 || report.column == 0),
              "a 0 byte reported nowhere");
    const bool isUtf16WithoutMark = report.encoding == ENCODING_UTF16_LE_NO_MARK ||
                                    report.encoding == ENCODING_UTF16_BE_NO_MARK;
    failCheck(isUtf16WithoutMark && report.count == 0, "UTF-16 without a mark and no word");
    if (report.status != READ_DONE) {
        checkMessage(readFailureMessage(report, "words.txt"));
    }
    return 0;
}
