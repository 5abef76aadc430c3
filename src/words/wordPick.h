// Picks the words of a puzzle from a word bank: a number always picks the same words.
#pragma once

#include <cstdint>

#include "glyphgrid.h"
#include "words/letters.h"

constexpr std::uint32_t MAX_BANK_WORDS = 1000;  // words a bank holds, read from its file
constexpr std::uint32_t MAX_PICK = MAX_WORDS;   // words a puzzle may pick

// Rows of a word bank, as a WordList's: row i holds word i, 0-terminated.
using WordBank = char[MAX_BANK_WORDS][MAX_WORD_LENGTH];

// Copies min(pickCount, bankCount) of bank words 0 to bankCount - 1 into rows 0, 1, ... of
// `words`, in the bank's order, and returns how many. Which words is decided by `number` alone
// (through a generator of its own, so rand() is neither drawn from nor seeded): the same bank,
// count and number pick the same words on every machine and in the browser, and each set of
// pickCount positions is equally likely. pickCount is at most MAX_PICK; a larger one counts as
// MAX_PICK. A bank of pickCount words or fewer is copied whole.
// The bank's letters beyond ASCII are codes of `bankTable`; the picked words get codes of
// `table` (emptied first) in the order they first use them, so that words and table are byte
// for byte what reading a file of just the picked words gives. Null tables are empty ones.
std::uint32_t pickWords(const char bank[][MAX_WORD_LENGTH], std::uint32_t bankCount,
                        const LetterTable* bankTable, std::uint32_t pickCount,
                        std::uint32_t number, char words[][MAX_WORD_LENGTH], LetterTable* table);
