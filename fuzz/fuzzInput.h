// Shared by the fuzz targets: how an input splits into a grid side, a seed and a word file, and
// the checks that every word list from readWords must pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "glyphgrid.h"
#include "input.h"

// An input is: 1 byte for the grid side, 4 bytes of seed, then the word file's bytes.
struct FuzzInput {
    std::uint8_t sideByte;
    unsigned seed;
    const std::uint8_t* fileBytes;
    std::size_t fileSize;
};

inline FuzzInput splitFuzzInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input{0, 0, data, size};
    if (size >= 5) {
        input.sideByte = data[0];
        std::memcpy(&input.seed, data + 1, 4);
        input.fileBytes = data + 5;
        input.fileSize = size - 5;
    }
    return input;
}

// Stops the fuzzer with a message; libFuzzer keeps the input that led here.
inline void failCheck(bool isBroken, const char* what) {
    if (isBroken) {
        std::fprintf(stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

inline bool isDelimiterByte(char byte) {
    return byte == ' ' || byte == ',' || byte == ';' || byte == '\t' || byte == '\r' ||
           byte == '\n';
}

// Reads the input's word file into `words` and checks the list: at most MAX_WORDS words, each
// 1 to 99 bytes with its 0 byte in the row, no delimiter and no small letter a-z in it.
inline std::uint32_t readFuzzWords(const FuzzInput& input, WordList& words) {
    // fmemopen only reads the buffer in mode "r".
    void* bytes = const_cast<std::uint8_t*>(input.fileBytes);
    std::FILE* file = input.fileSize > 0 ? fmemopen(bytes, input.fileSize, "r") : nullptr;
    std::memset(words, '#', sizeof(WordList));
    const std::uint32_t count = readWords(file, words, MAX_WORDS);
    if (file != nullptr) {
        std::fclose(file);
    }
    failCheck(count > MAX_WORDS, "more words than MAX_WORDS");
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t length = strnlen(words[i], MAX_WORD_LENGTH);
        failCheck(length == MAX_WORD_LENGTH, "word row without its 0 byte");
        failCheck(length == 0, "empty word stored");
        for (std::size_t k = 0; k < length; ++k) {
            failCheck(isDelimiterByte(words[i][k]), "delimiter inside a word");
            failCheck(words[i][k] >= 'a' && words[i][k] <= 'z', "small letter in a word");
        }
    }
    return count;
}
