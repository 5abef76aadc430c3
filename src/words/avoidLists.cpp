// The words a clean fill keeps out.
#include "words/avoidLists.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "input.h"
#include "words/wordPick.h"

namespace {

// The built-in lists, generated from data/avoid/*.txt when the build is configured.
const BuiltInAvoidList BUILT_IN_LISTS[] = {
#include "avoidLists.inc"
};

// Reads the words of `file` into *words; the reader's message naming `name` when it refuses.
int readAvoidStream(std::FILE* file, const char* name, AvoidWords* words, std::string* message) {
    // The bank and its table live on the heap because they are large, and both are freed on every
    // return.
    std::vector<char> bankBytes(sizeof(WordBank));
    auto* bank = reinterpret_cast<WordBank*>(bankBytes.data());
    auto table = std::make_unique<LetterTable>();
    const WordFileReport report = readWordFile(file, *bank, MAX_BANK_WORDS, table.get());
    // Nothing has been appended yet, so a refused file leaves *words as it was.
    if (report.status != READ_DONE) {
        *message = readFailureMessage(report, name);
        return 0;
    }
    // A code above ASCII means something only with the local table that numbered it, so each word
    // is kept as characters; forbiddenCodes numbers them again for each puzzle.
    for (std::uint32_t i = 0; i < report.count; ++i) {
        std::u32string word;
        for (const char* code = (*bank)[i]; *code != '\0'; ++code) {
            word += letterCharacter(table.get(), static_cast<unsigned char>(*code));
        }
        words->words.push_back(word);
    }
    return 1;
}

}  // namespace

const std::vector<BuiltInAvoidList>& builtInAvoidLists() {
    static const std::vector<BuiltInAvoidList> lists(std::begin(BUILT_IN_LISTS),
                                                     std::end(BUILT_IN_LISTS));
    return lists;
}

AvoidWords builtInAvoidWords() {
    AvoidWords words;
    for (const BuiltInAvoidList& list : builtInAvoidLists()) {
        std::string message;
        readAvoidText(list.text, list.language, &words, &message);
    }
    return words;
}

int readAvoidText(const std::string& text, const char* name, AvoidWords* words,
                  std::string* message) {
    // fmemopen takes a writable buffer, so the stream reads a copy, which has to outlive it: the
    // file is closed before the copy goes.
    std::string copy = text;
    std::FILE* file = fmemopen(copy.data(), copy.size(), "r");
    if (file == nullptr) {
        *message = std::string("Could not read the built-in list ") + name + "\n";
        return 0;
    }
    const int isRead = readAvoidStream(file, name, words, message);
    std::fclose(file);
    return isRead;
}

int readAvoidWords(std::FILE* file, const char* name, AvoidWords* words, std::string* message) {
    return readAvoidStream(file, name, words, message);
}

ForbiddenWords forbiddenCodes(const AvoidWords& words, const LetterTable& table,
                              std::uint32_t level) {
    ForbiddenWords forbidden;
    forbidden.level = level;
    for (const std::u32string& word : words.words) {
        std::string codes;
        for (const char32_t character : word) {
            if (character < FIRST_LETTER_CODE) {
                codes += static_cast<char>(character);
                continue;
            }
            // Looked up by hand because letterCode would add a missing character to the table. A
            // character at index 2 becomes FIRST_LETTER_CODE + 2.
            for (std::uint32_t i = 0; i < table.count; ++i) {
                if (table.letters[i].character == character) {
                    codes += static_cast<char>(FIRST_LETTER_CODE + i);
                    break;
                }
            }
        }
        // A character the table lacks added no code, so a shorter result marks a word this puzzle
        // cannot spell. ÄRGER without Ä in the table gives RGER, 4 codes for 5 characters, and is
        // dropped; kept, it would forbid RGER instead.
        if (!word.empty() && codes.size() == word.size()) {
            forbidden.words.push_back(codes);
        }
    }
    return forbidden;
}

std::string forbiddenText(const std::vector<std::string>& words, const LetterTable& table) {
    std::string text;
    for (const std::string& word : words) {
        // The final 0 asks wordText for capitals; the comma goes before each word but the first.
        text += (text.empty() ? "" : ", ") +
                wordText(&table, word.c_str(), static_cast<std::uint32_t>(word.size()), 0);
    }
    return text;
}
