// Letters of every language the font draws: one byte per letter in words and grids, and the
// per-list table that turns those bytes back into the text shown on screen and paper.
#include "words/letters.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "utf8.h"

namespace {

#include "letterTables.inc"

constexpr char32_t CAPITAL_SIGMA = 0x03A3;
constexpr char32_t SMALL_SIGMA = 0x03C3;
constexpr char32_t FINAL_SIGMA = 0x03C2;

// ---- Tables ------------------------------------------------------------------------------------

// The row of `table` whose first column is `key`, or null.
template <std::size_t WIDTH, std::size_t ROWS>
const std::uint16_t* findRow(const std::uint16_t (&table)[ROWS][WIDTH], char32_t key) {
    if (key > 0xFFFF) {
        return nullptr;
    }
    const auto* row = std::lower_bound(
        std::begin(table), std::end(table), key,
        [](const std::uint16_t(&entry)[WIDTH], char32_t value) { return entry[0] < value; });
    return row != std::end(table) && (*row)[0] == key ? *row : nullptr;
}

std::uint16_t combiningClass(char32_t character) {
    const std::uint16_t* row = findRow(COMBINING_CLASSES, character);
    return row != nullptr ? row[1] : 0;
}

// The primary composite of `first` and `second`, or 0.
char32_t composite(char32_t first, char32_t second) {
    constexpr std::size_t COUNT = std::size(DECOMPOSITIONS);
    // The rows of the primary composites, sorted by their pairs: made once, at the first use.
    static const auto BY_PAIR = [] {
        struct Index {
            std::uint16_t rows[COUNT];
            std::size_t count;
        } index{};
        for (std::size_t row = 0; row < COUNT; ++row) {
            if (DECOMPOSITIONS[row][3] != 0) {
                index.rows[index.count++] = static_cast<std::uint16_t>(row);
            }
        }
        std::sort(index.rows, index.rows + index.count, [](std::uint16_t a, std::uint16_t b) {
            return DECOMPOSITIONS[a][1] != DECOMPOSITIONS[b][1]
                       ? DECOMPOSITIONS[a][1] < DECOMPOSITIONS[b][1]
                       : DECOMPOSITIONS[a][2] < DECOMPOSITIONS[b][2];
        });
        return index;
    }();
    const std::uint16_t* end = BY_PAIR.rows + BY_PAIR.count;
    const std::uint16_t* row =
        std::lower_bound(BY_PAIR.rows, end, 0, [first, second](std::uint16_t entry, int) {
            const std::uint16_t* pair = DECOMPOSITIONS[entry];
            return pair[1] != first ? pair[1] < first : pair[2] < second;
        });
    return row != end && DECOMPOSITIONS[*row][1] == first && DECOMPOSITIONS[*row][2] == second
               ? DECOMPOSITIONS[*row][0]
               : 0;
}

// Appends the full canonical decomposition of `character` to out[*length..), as long as it
// fits below `capacity`.
void decompose(char32_t character, char32_t* out, std::uint32_t* length, std::uint32_t capacity) {
    const std::uint16_t* row = findRow(DECOMPOSITIONS, character);
    if (row == nullptr) {
        if (*length < capacity) {
            out[(*length)++] = character;
        }
        return;
    }
    decompose(row[1], out, length, capacity);
    if (row[2] != 0) {
        decompose(row[2], out, length, capacity);
    }
}

// ---- Text ---------------------------------------------------------------------------------------

// Writes `character` as UTF-8 into `out` (LETTER_TEXT_SIZE bytes), 0-terminated.
void writeLetterText(char32_t character, char (&out)[LETTER_TEXT_SIZE]) {
    out[encodeUtf8(character, out)] = '\0';
}

// The simple lower-case mapping of a stored capital, when it maps back to it.
char32_t smallLetter(char32_t capital) {
    if (capital >= 'A' && capital <= 'Z') {
        return capital - 'A' + 'a';
    }
    const std::uint16_t* row = findRow(LOWER_CASES, capital);
    return row != nullptr ? row[1] : capital;
}

// ---- The fill -----------------------------------------------------------------------------------

enum Script { SCRIPT_LATIN, SCRIPT_GREEK, SCRIPT_CYRILLIC, SCRIPT_COUNT };

// The script a letter belongs to for choosing the fill's alphabet; SCRIPT_COUNT for digits,
// punctuation and symbols, which count for none.
Script scriptOf(char32_t character) {
    if ((character >= 'A' && character <= 'Z') || (character >= 0xC0 && character <= 0x024F &&
                                                   character != 0xD7 && character != 0xF7)) {
        return SCRIPT_LATIN;
    }
    if (character >= 0x0370 && character <= 0x03FF) {
        return SCRIPT_GREEK;
    }
    if (character >= 0x0400 && character <= 0x04FF) {
        return SCRIPT_CYRILLIC;
    }
    return SCRIPT_COUNT;
}

// The capitals of each script's alphabet: A-Z; Α-Ω without the code point no letter has; the
// 33 letters of Russian, Ё among them.
std::uint32_t alphabetOf(Script script, char32_t* out) {
    std::uint32_t count = 0;
    if (script == SCRIPT_GREEK) {
        for (char32_t c = 0x0391; c <= 0x03A9; ++c) {
            if (c != 0x03A2) {
                out[count++] = c;
            }
        }
    } else if (script == SCRIPT_CYRILLIC) {
        for (char32_t c = 0x0410; c <= 0x042F; ++c) {
            out[count++] = c;
            if (c == 0x0415) {
                out[count++] = 0x0401;  // Ё follows Е
            }
        }
    } else {
        for (char32_t c = 'A'; c <= 'Z'; ++c) {
            out[count++] = c;
        }
    }
    return count;
}

}  // namespace

// ---- Letters ------------------------------------------------------------------------------------

bool isLetterShown(char32_t character) {
    if (character >= 0x20 && character < 0x7F) {
        return true;
    }
    return std::any_of(std::begin(LETTER_RANGES), std::end(LETTER_RANGES),
                       [character](const LetterRange& range) {
                           return character >= range.first && character <= range.last;
                       });
}

char32_t upperLetter(char32_t character) {
    if (character >= 'a' && character <= 'z') {
        return character - 'a' + 'A';
    }
    const std::uint16_t* row = findRow(UPPER_CASES, character);
    return row != nullptr ? row[1] : character;
}

std::uint32_t composeLetters(char32_t* text, std::uint32_t length, std::uint32_t capacity) {
    // Decomposed, a word grows (at most four marks a letter in these scripts); what does not
    // fit is cut, as a word keeps only its first letters.
    constexpr std::uint32_t DECOMPOSED_CAPACITY = 4 * MAX_WORD_LENGTH * 4;
    char32_t decomposed[DECOMPOSED_CAPACITY];
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        decompose(text[i], decomposed, &count, DECOMPOSED_CAPACITY);
    }
    // Canonical order: each run of combining marks sorted by class, stably.
    for (std::uint32_t i = 0; i < count;) {
        std::uint32_t end = i;
        while (end < count && combiningClass(decomposed[end]) != 0) {
            ++end;
        }
        std::stable_sort(decomposed + i, decomposed + end, [](char32_t a, char32_t b) {
            return combiningClass(a) < combiningClass(b);
        });
        i = end == i ? i + 1 : end;
    }
    // Canonical composition, in place in `decomposed`: a character joins the last starter
    // unless something stands between them whose class is 0 or at least its own. After the
    // sort the marks between are in rising class, so the last one written decides.
    std::uint32_t out = 0;
    std::uint32_t starter = 0;
    bool hasStarter = false;
    std::uint16_t lastClass = 0;  // of the last character written after the starter
    for (std::uint32_t i = 0; i < count; ++i) {
        const char32_t character = decomposed[i];
        const std::uint16_t characterClass = combiningClass(character);
        if (hasStarter) {
            const bool isBlocked = out != starter + 1 && lastClass >= characterClass;
            const char32_t joined = isBlocked ? 0 : composite(decomposed[starter], character);
            if (joined != 0) {
                decomposed[starter] = joined;
                continue;
            }
        }
        if (characterClass == 0) {
            starter = out;
            hasStarter = true;
        }
        lastClass = characterClass;
        decomposed[out++] = character;
    }
    const std::uint32_t kept = std::min(out, capacity);
    std::copy(decomposed, decomposed + kept, text);
    return kept;
}

unsigned char letterCode(LetterTable* table, char32_t character) {
    if (character < 0x80) {
        return static_cast<unsigned char>(character);
    }
    for (std::uint32_t i = 0; i < table->count; ++i) {
        if (table->letters[i].character == character) {
            return static_cast<unsigned char>(FIRST_LETTER_CODE + i);
        }
    }
    if (table->count == MAX_TABLE_LETTERS) {
        return 0;
    }
    Letter& letter = table->letters[table->count];
    letter.character = character;
    writeLetterText(character, letter.capital);
    writeLetterText(smallLetter(character), letter.small);
    return static_cast<unsigned char>(FIRST_LETTER_CODE + table->count++);
}

char32_t letterCharacter(const LetterTable* table, unsigned char code) {
    if (code < FIRST_LETTER_CODE) {
        return code;
    }
    const std::uint32_t index = code - FIRST_LETTER_CODE;
    return table != nullptr && index < table->count ? table->letters[index].character
                                                    : UNICODE_REPLACEMENT;
}

const char* letterText(const LetterTable* table, unsigned char code, int isLowercase) {
    // Every byte as a text of its own, for ASCII and for bytes without a table entry.
    static const auto BYTE_TEXTS = [] {
        struct Texts {
            char text[256][2];
        } texts{};
        for (int i = 0; i < 256; ++i) {
            texts.text[i][0] = static_cast<char>(i);
        }
        return texts;
    }();
    if (code >= FIRST_LETTER_CODE && table != nullptr &&
        code - FIRST_LETTER_CODE < table->count) {
        const Letter& letter = table->letters[code - FIRST_LETTER_CODE];
        return isLowercase != 0 ? letter.small : letter.capital;
    }
    if (isLowercase != 0 && code >= 'A' && code <= 'Z') {
        return BYTE_TEXTS.text[code - 'A' + 'a'];
    }
    return BYTE_TEXTS.text[code];
}

std::string wordText(const LetterTable* table, const char* word, std::uint32_t letterCount,
                     int isLowercase) {
    std::string text;
    const std::size_t length = std::strlen(word);
    const std::size_t shown = std::min<std::size_t>(length, letterCount);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto code = static_cast<unsigned char>(word[i]);
        if (isLowercase != 0 && letterCharacter(table, code) == CAPITAL_SIGMA) {
            // A sigma that ends the word (the next letter is none or not a letter) is final.
            const bool isLast = i + 1 == length ||
                                scriptOf(letterCharacter(table, static_cast<unsigned char>(
                                             word[i + 1]))) == SCRIPT_COUNT;
            char sigma[LETTER_TEXT_SIZE];
            writeLetterText(isLast ? FINAL_SIGMA : SMALL_SIGMA, sigma);
            text += sigma;
        } else {
            text += letterText(table, code, isLowercase);
        }
    }
    return text;
}

std::uint32_t makeFillLetters(LetterTable* table, const char words[][MAX_WORD_LENGTH],
                              std::uint32_t wordCount, char* fill) {
    std::uint32_t counts[256] = {};
    std::uint32_t total = 0;
    bool isAscii = true;
    std::uint32_t scriptLetters[SCRIPT_COUNT + 1] = {};
    for (std::uint32_t k = 0; k < wordCount; ++k) {
        for (const char* byte = words[k]; *byte != '\0'; ++byte) {
            const auto code = static_cast<unsigned char>(*byte);
            ++counts[code];
            ++total;
            isAscii = isAscii && code < FIRST_LETTER_CODE;
            ++scriptLetters[scriptOf(letterCharacter(table, code))];
        }
    }
    fill[0] = '\0';
    if (isAscii) {
        return 0;
    }
    Script script = SCRIPT_LATIN;
    for (int s = SCRIPT_GREEK; s < SCRIPT_COUNT; ++s) {
        if (scriptLetters[s] > scriptLetters[script]) {
            script = static_cast<Script>(s);
        }
    }
    char32_t alphabet[40];
    const std::uint32_t alphabetSize = alphabetOf(script, alphabet);
    bool isInAlphabet[256] = {};
    std::uint32_t alphabetCodes[40];
    std::uint32_t codeCount = 0;
    for (std::uint32_t i = 0; i < alphabetSize; ++i) {
        const unsigned char code = letterCode(table, alphabet[i]);
        if (code != 0) {
            isInAlphabet[code] = true;
            alphabetCodes[codeCount++] = code;
        }
    }
    // Shares of a fill of about FILL_SLOTS codes: the list's other characters as they stand in
    // its letters, the alphabet evenly in what is left.
    constexpr std::uint32_t FILL_SLOTS = 1024;
    std::uint32_t otherTotal = 0;
    for (std::uint32_t code = 1; code < 256; ++code) {
        otherTotal += isInAlphabet[code] ? 0 : counts[code];
    }
    std::uint32_t length = 0;
    const std::uint32_t eachLetter =
        codeCount == 0 ? 0
                       : static_cast<std::uint32_t>(
                             (std::uint64_t{FILL_SLOTS} * (total - otherTotal) + total * codeCount / 2) /
                             (std::uint64_t{total} * codeCount));
    for (std::uint32_t i = 0; i < codeCount; ++i) {
        for (std::uint32_t j = 0; j < eachLetter && length < MAX_FILL_LETTERS; ++j) {
            fill[length++] = static_cast<char>(alphabetCodes[i]);
        }
    }
    for (std::uint32_t code = 1; code < 256; ++code) {
        if (isInAlphabet[code] || counts[code] == 0) {
            continue;
        }
        const std::uint32_t share = std::max<std::uint32_t>(
            1, static_cast<std::uint32_t>((std::uint64_t{FILL_SLOTS} * counts[code] + total / 2) / total));
        for (std::uint32_t j = 0; j < share && length < MAX_FILL_LETTERS; ++j) {
            fill[length++] = static_cast<char>(code);
        }
    }
    fill[length] = '\0';
    return length;
}
