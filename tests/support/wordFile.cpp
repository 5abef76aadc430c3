// Test helper: runs readWords over a word file made from given bytes.
#include "wordFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "input.h"

ReadResult readFromText(const std::string& fileText, std::uint32_t maxWords) {
    std::FILE* file = std::tmpfile();
    // EXPECT_NE records the failure but does not leave the function, so the null check below must
    // return before the stream is used.
    EXPECT_NE(file, nullptr);
    if (file == nullptr) {
        return {};
    }
    std::fwrite(fileText.data(), 1, fileText.size(), file);
    // Writing left the position at the end; C also requires a reposition or flush between writing
    // and reading one stream.
    std::rewind(file);
    WordList words;
    std::memset(words, '#', sizeof words);  // so that a missing 0 byte shows
    const std::uint32_t count = readWords(file, words, maxWords);
    // ftell needs the stream still open, so the result is built before fclose.
    ReadResult result{wordsOf(words, count), std::ftell(file)};
    std::fclose(file);
    return result;
}

std::vector<std::string> wordsOf(const char words[][MAX_WORD_LENGTH], std::uint32_t count) {
    std::vector<std::string> result;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A row without a 0 byte gives exactly MAX_WORD_LENGTH, so the copy below stays within the
        // row.
        const std::size_t length = strnlen(words[i], MAX_WORD_LENGTH);
        EXPECT_LT(length, MAX_WORD_LENGTH) << "row " << i << " has no 0 byte";
        result.emplace_back(words[i], length);
    }
    return result;
}

LettersRead readLettersFromText(const std::string& fileText, std::uint32_t maxWords) {
    LettersRead result;
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    if (file == nullptr) {
        return result;
    }
    std::fwrite(fileText.data(), 1, fileText.size(), file);
    std::rewind(file);
    static WordList words;
    // The static list still holds the previous call's rows, whose 0 bytes could hide a missing
    // one.
    std::memset(words, '#', sizeof words);
    result.report = readWordFile(file, words, maxWords, &result.table);
    std::fclose(file);
    result.codes = wordsOf(words, result.report.count);
    for (const std::string& row : result.codes) {
        result.words.push_back(wordText(&result.table, row.c_str(), MAX_WORD_LENGTH, 0));
    }
    return result;
}
