// Builds the game's letter grid so that every word list that fits is played: the generator's
// random build first, and when that leaves words out, further builds and then a complete search.
#include "placement.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "game.h"

namespace {

// One grid square as a copy of its n x n cells, row by row.
using SquareCopy = std::vector<char>;

void copySquare(char grid[][GRID_CAPACITY], std::uint32_t n, SquareCopy& copy) {
    copy.resize(static_cast<std::size_t>(n) * n);
    for (std::uint32_t row = 0; row < n; ++row) {
        std::memcpy(copy.data() + static_cast<std::size_t>(row) * n, grid[row], n);
    }
}

void restoreSquare(const SquareCopy& copy, std::uint32_t n, char grid[][GRID_CAPACITY]) {
    for (std::uint32_t row = 0; row < n; ++row) {
        std::memcpy(grid[row], copy.data() + static_cast<std::size_t>(row) * n, n);
    }
}

// The first search, with places in random order, may spend one part in this many of the steps.
constexpr std::uint32_t SPREAD_SEARCH_SHARE = 4;

// A random index below `count` (count > 0).
std::uint32_t drawBelow(std::uint32_t count) {
    return static_cast<std::uint32_t>(std::rand()) % count;
}

// ---- The search -----------------------------------------------------------------------------

// A word's place is a slot: 0 to n*n - 1 start a word left to right at (slot / n, slot % n),
// n*n to 2*n*n - 1 start it top to bottom at ((slot - n*n) / n, slot % n). Every slot of every
// word is "open" while the word would fit there: inside the square, and agreeing with every
// letter already in the grid. Writing a letter closes exactly the open slots that put another
// letter into its cell, so open slots never need to be checked again, and the word with the
// fewest open slots is the most constrained.
struct Search {
    char (*grid)[GRID_CAPACITY];
    std::uint32_t n;
    const char (*words)[MAX_WORD_LENGTH];
    std::uint32_t wordCount;
    std::uint32_t slotCount;                  // slots of one word: 2 * n * n
    std::vector<std::uint32_t> lengths;
    std::vector<std::uint8_t> isOpen;         // word * slotCount + slot
    std::vector<std::uint32_t> openCount;     // per word
    std::vector<std::uint8_t> isPlaced;       // per word
    std::vector<std::uint32_t> closed;        // word * slotCount + slot, in the order closed
    std::vector<std::uint32_t> written;       // row * n + column of each letter written, in order
    std::vector<std::vector<std::uint32_t>> tried;  // per depth: the slots of its word, in order
    int isCrossingFirst = 0;                  // a word's places writing fewest letters first
    std::vector<std::uint32_t> newLetters;    // per slot of the word being tried, while ordering
    std::vector<std::uint32_t> ordered;       // the slots in their new order, while ordering
    std::uint64_t steps = 0;
    std::uint64_t stepLimit = 0;
    std::uint32_t bestDepth = 0;              // most words the search had placed at once
    SquareCopy bestSquare;                    // the grid when it had, before the fill
};

// The open flags of `word`'s slots.
std::uint8_t* openSlotsOf(Search& search, std::uint32_t word) {
    return search.isOpen.data() + static_cast<std::size_t>(word) * search.slotCount;
}

void openAllSlots(Search& search) {
    const std::uint32_t n = search.n;
    search.isOpen.assign(static_cast<std::size_t>(search.wordCount) * search.slotCount, 0);
    search.openCount.assign(search.wordCount, 0);
    for (std::uint32_t word = 0; word < search.wordCount; ++word) {
        const std::uint32_t length = search.lengths[word];
        std::uint8_t* open = openSlotsOf(search, word);
        // The caller keeps every length within 1 to n, so each word has n * (n - length + 1)
        // starts in each direction.
        for (std::uint32_t row = 0; row < n; ++row) {
            for (std::uint32_t column = 0; column < n; ++column) {
                open[row * n + column] = column + length <= n ? 1 : 0;
                open[n * n + row * n + column] = row + length <= n ? 1 : 0;
            }
        }
        search.openCount[word] = 2 * n * (n - length + 1);
    }
}

void closeSlot(Search& search, std::uint32_t word, std::uint32_t slot) {
    const std::size_t index = static_cast<std::size_t>(word) * search.slotCount + slot;
    if (search.isOpen[index] != 0) {
        search.isOpen[index] = 0;
        --search.openCount[word];
        search.closed.push_back(static_cast<std::uint32_t>(index));
    }
}

// Writes `letter` into the empty cell (row, column) and closes every open slot of an unplaced
// word that puts another letter there. Returns 0 when some unplaced word has no open slot left.
int writeLetter(Search& search, std::uint32_t row, std::uint32_t column, char letter) {
    const std::uint32_t n = search.n;
    search.grid[row][column] = letter;
    search.written.push_back(row * n + column);
    int isViable = 1;
    for (std::uint32_t other = 0; other < search.wordCount; ++other) {
        if (search.isPlaced[other] != 0) {
            continue;
        }
        const char* word = search.words[other];
        const std::uint32_t length = search.lengths[other];
        search.steps += length;
        // Letter i of `other` lies on this cell when it starts i squares to the left or above.
        // A start off the square's far side is never open, so only the near side is tested.
        for (std::uint32_t i = 0; i < length; ++i) {
            if (word[i] == letter) {
                continue;
            }
            if (column >= i) {
                closeSlot(search, other, row * n + column - i);
            }
            if (row >= i) {
                closeSlot(search, other, n * n + (row - i) * n + column);
            }
        }
        if (search.openCount[other] == 0) {
            isViable = 0;
        }
    }
    return isViable;
}

// Puts `word` at `slot` (an open one). Returns 0 when that leaves another word no place.
int placeAt(Search& search, std::uint32_t word, std::uint32_t slot) {
    const std::uint32_t n = search.n;
    const int isVertical = slot >= n * n ? 1 : 0;
    const std::uint32_t start = slot % (n * n);
    const std::uint32_t row = start / n;
    const std::uint32_t column = start % n;
    search.isPlaced[word] = 1;
    for (std::uint32_t i = 0; i < search.lengths[word]; ++i) {
        const std::uint32_t cellRow = isVertical ? row + i : row;
        const std::uint32_t cellColumn = isVertical ? column : column + i;
        // An open slot agrees with every letter in the grid, so a full cell already holds it.
        if (search.grid[cellRow][cellColumn] == '\0' &&
            !writeLetter(search, cellRow, cellColumn, search.words[word][i])) {
            return 0;
        }
    }
    return 1;
}

// Takes back everything written and closed since the marks, and the word itself.
void takeBack(Search& search, std::uint32_t word, std::size_t closedMark, std::size_t writtenMark) {
    const std::uint32_t n = search.n;
    while (search.closed.size() > closedMark) {
        const std::uint32_t index = search.closed.back();
        search.closed.pop_back();
        search.isOpen[index] = 1;
        ++search.openCount[index / search.slotCount];
    }
    while (search.written.size() > writtenMark) {
        const std::uint32_t cell = search.written.back();
        search.written.pop_back();
        search.grid[cell / n][cell % n] = '\0';
    }
    search.isPlaced[word] = 0;
}

// The unplaced word with the fewest open slots; among equals, one drawn at random.
std::uint32_t mostConstrainedWord(Search& search) {
    std::uint32_t fewest = 0;
    std::uint32_t equalCount = 0;
    for (std::uint32_t word = 0; word < search.wordCount; ++word) {
        if (search.isPlaced[word] != 0) {
            continue;
        }
        if (equalCount == 0 || search.openCount[word] < fewest) {
            fewest = search.openCount[word];
            equalCount = 0;
        }
        equalCount += search.openCount[word] == fewest ? 1 : 0;
    }
    std::uint32_t pick = drawBelow(equalCount);
    for (std::uint32_t word = 0; word < search.wordCount; ++word) {
        if (search.isPlaced[word] == 0 && search.openCount[word] == fewest) {
            if (pick == 0) {
                return word;
            }
            --pick;
        }
    }
    return 0;  // not reached: some word is unplaced
}

// Puts the slots that would write the fewest new letters for `word` first (those crossing the
// most letters already in the grid), keeping the order of slots that write equally many.
void orderByNewLetters(Search& search, std::uint32_t word, std::vector<std::uint32_t>& slots) {
    const std::uint32_t n = search.n;
    const std::uint32_t length = search.lengths[word];
    // Counting sort over 0 to length new letters, stable.
    std::vector<std::uint32_t>& newLetters = search.newLetters;
    std::uint32_t starts[MAX_WORD_LENGTH + 1] = {};  // length + 2 of them used
    newLetters.resize(slots.size());
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const std::uint32_t slot = slots[k];
        const int isVertical = slot >= n * n ? 1 : 0;
        const std::uint32_t row = slot % (n * n) / n;
        const std::uint32_t column = slot % n;
        std::uint32_t count = 0;
        for (std::uint32_t i = 0; i < length; ++i) {
            const char cell = search.grid[isVertical ? row + i : row][isVertical ? column : column + i];
            count += cell == '\0' ? 1 : 0;
        }
        newLetters[k] = count;
        ++starts[count + 1];
    }
    search.steps += static_cast<std::uint64_t>(slots.size()) * length;
    for (std::uint32_t count = 1; count <= length + 1; ++count) {
        starts[count] += starts[count - 1];
    }
    search.ordered.resize(slots.size());
    for (std::size_t k = 0; k < slots.size(); ++k) {
        search.ordered[starts[newLetters[k]]++] = slots[k];
    }
    slots.swap(search.ordered);
}

// Places the words not yet placed, `depth` of them being placed already. Returns 1 with every
// word in the grid, or 0 with the grid as it was (no layout below here, or the steps ran out).
int searchFrom(Search& search, std::uint32_t depth) {
    if (depth == search.wordCount) {
        return 1;
    }
    const std::uint32_t word = mostConstrainedWord(search);
    std::vector<std::uint32_t>& slots = search.tried[depth];
    slots.clear();
    const std::uint8_t* open = openSlotsOf(search, word);
    for (std::uint32_t slot = 0; slot < search.slotCount; ++slot) {
        if (open[slot] != 0) {
            slots.push_back(slot);
        }
    }
    search.steps += search.slotCount;
    // Shuffled, so that the layout found is as random as the generator's.
    for (std::uint32_t i = static_cast<std::uint32_t>(slots.size()); i > 1; --i) {
        const std::uint32_t j = drawBelow(i);
        const std::uint32_t last = slots[i - 1];
        slots[i - 1] = slots[j];
        slots[j] = last;
    }
    if (search.isCrossingFirst) {
        orderByNewLetters(search, word, slots);
    }
    for (const std::uint32_t slot : slots) {
        if (search.steps > search.stepLimit) {
            return 0;
        }
        const std::size_t closedMark = search.closed.size();
        const std::size_t writtenMark = search.written.size();
        if (placeAt(search, word, slot)) {
            if (depth + 1 > search.bestDepth) {
                search.bestDepth = depth + 1;
                copySquare(search.grid, search.n, search.bestSquare);
            }
            if (searchFrom(search, depth + 1)) {
                return 1;
            }
        }
        takeBack(search, word, closedMark, writtenMark);
    }
    return 0;
}

// Searches for a layout of every word in the cleared square (every length within 1 to n) until
// the steps reach stepLimit. Returns 1 with every word in the grid, else 0 with the grid cleared
// and `bestSquare` holding the most words placed at once (`bestDepth` of them).
int searchLayout(Search& search) {
    for (std::uint32_t row = 0; row < search.n; ++row) {
        std::memset(search.grid[row], 0, search.n);
    }
    search.slotCount = 2 * search.n * search.n;
    openAllSlots(search);
    search.isPlaced.assign(search.wordCount, 0);
    search.tried.resize(search.wordCount);
    if (search.bestSquare.empty()) {
        copySquare(search.grid, search.n, search.bestSquare);
    }
    return searchFrom(search, 0);
}

}  // namespace

std::uint32_t buildGlyphgrid(char grid[][GRID_CAPACITY], std::uint32_t n,
                             const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount) {
    return buildGlyphgridWithin(grid, n, words, wordCount, SEARCH_STEP_LIMIT);
}

std::uint32_t buildGlyphgridWithin(char grid[][GRID_CAPACITY], std::uint32_t n,
                                   const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                                   std::uint32_t searchSteps, PlacementStats* stats) {
    PlacementStats unused;
    PlacementStats& work = stats != nullptr ? *stats : unused;
    work = PlacementStats{};
    std::uint32_t bestPlaced = createGlyphgrid(grid, n, words, wordCount);
    work.builds = 1;
    if (bestPlaced == wordCount || n > GRID_CAPACITY) {
        return bestPlaced;
    }
    std::vector<std::uint32_t> lengths(wordCount);
    for (std::uint32_t word = 0; word < wordCount; ++word) {
        lengths[word] = static_cast<std::uint32_t>(std::strlen(words[word]));
        if (lengths[word] == 0 || lengths[word] > n) {
            return bestPlaced;  // no layout can hold this word
        }
    }

    SquareCopy bestSquare;
    copySquare(grid, n, bestSquare);
    work.path = PlacementPath::REBUILD;
    for (std::uint32_t build = 0; build < REBUILD_COUNT; ++build) {
        const std::uint32_t placed = createGlyphgrid(grid, n, words, wordCount);
        ++work.builds;
        if (placed == wordCount) {
            return placed;
        }
        if (placed > bestPlaced) {
            bestPlaced = placed;
            copySquare(grid, n, bestSquare);
        }
    }

    // First with each word's places in random order, which spreads the words over the grid as
    // the generator does; then, for lists too dense for that, with the places that cross the
    // most letters first, which packs them. The first search alone settles a list it covers
    // completely within its steps.
    Search search{};
    search.grid = grid;
    search.n = n;
    search.words = words;
    search.wordCount = wordCount;
    search.lengths = lengths;
    search.stepLimit = searchSteps / SPREAD_SEARCH_SHARE;
    work.path = PlacementPath::SEARCH;
    int isPlaced = searchLayout(search);
    if (!isPlaced && search.steps > search.stepLimit) {
        work.path = PlacementPath::PACKED_SEARCH;
        search.isCrossingFirst = 1;
        search.stepLimit = searchSteps;
        isPlaced = searchLayout(search);
    }
    work.searchSteps = search.steps;
    if (!isPlaced) {
        if (search.bestDepth <= bestPlaced) {
            restoreSquare(bestSquare, n, grid);  // a filled grid of the builds
            return bestPlaced;
        }
        restoreSquare(search.bestSquare, n, grid);
    }
    // The generator's own fill, so that a searched grid looks like a built one.
    fillGlyphgridGaps(grid, n);
    return isPlaced ? wordCount : search.bestDepth;
}
