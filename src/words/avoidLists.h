// The words a clean fill keeps out: the built-in list of each bundled language (data/avoid/,
// compiled in), a list of one's own read from a file (--avoid), and those words as the letter
// codes of one puzzle.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "grid/cleanFill.h"
#include "words/letters.h"

// Forbidden words as characters (composed and upper-cased as the reader reads words).
struct AvoidWords {
    std::vector<std::u32string> words;
};

// One built-in list: its language (the file's name, "en") and its words as written there.
struct BuiltInAvoidList {
    const char* language;
    const char* text;
};

// The built-in lists, in the order of their files' names.
const std::vector<BuiltInAvoidList>& builtInAvoidLists();

// The words of every built-in list (the language of a word list is not known, so a fill keeps
// out the words of them all).
AvoidWords builtInAvoidWords();

// Reads the words of `text` (a list as a word file holds it) into *words, after those there.
// Gives 0 when the reader refuses it; `message` then gets the reader's message naming `name`.
int readAvoidText(const std::string& text, const char* name, AvoidWords* words,
                  std::string* message);

// Reads the words of `file` (--avoid's, opened by openWordFile) as readAvoidText does.
int readAvoidWords(std::FILE* file, const char* name, AvoidWords* words, std::string* message);

// `words` as the letter codes of `table` (a puzzle's) read at `level`: a word holding a
// character that neither ASCII nor the table has cannot be spelled by that puzzle and is left
// out.
ForbiddenWords forbiddenCodes(const AvoidWords& words, const LetterTable& table,
                              std::uint32_t level);

// The text of forbidden words (letter codes of `table`) for a message: "HELL, DAMN".
std::string forbiddenText(const std::vector<std::string>& words, const LetterTable& table);
