// Builds the game's letter grid so that every word list that fits is played: the generator's
// random build first, and when that leaves words out, further builds and then a complete search.
#include "grid/placement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game.h"
#include "grid/coverSearch.h"
#include "grid/packing.h"
#include "grid/slots.h"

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

// The first packing run's steps; later runs get a multiple of them (lubyTerm).
constexpr std::uint64_t PACKING_FIRST_STEPS = 20000;

// A random index below `count` (count > 0).
std::uint32_t drawBelow(std::uint32_t count) {
    return static_cast<std::uint32_t>(std::rand()) % count;
}

// ---- The search -----------------------------------------------------------------------------

// The search over places word by word, on the slots of slots.h: the word with the fewest open
// slots is the most constrained.
struct Search {
    char (*grid)[GRID_CAPACITY];
    std::uint32_t n;
    const char (*words)[MAX_WORD_LENGTH];
    std::uint32_t wordCount;
    std::uint32_t directionCount;             // the level's, the first of DIRECTIONS
    SlotBook book;                            // the open slots of every word
    std::vector<std::uint32_t> preferred;     // per word: the direction its places start with
    int isPreferring = 0;                     // each word's places in `preferred` first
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

// Writes `letter` into the empty square and closes every open slot of an unplaced word that
// puts another letter there. Returns 0 when some unplaced word has no open slot left.
int writeLetter(Search& search, std::uint32_t square, char letter) {
    search.grid[square / search.n][square % search.n] = letter;
    search.written.push_back(square);
    return search.book.closeOver(square, letter, search.steps) ? 0 : 1;
}

// The letters `word` would write at `slot` into squares still empty.
std::uint32_t newLettersAt(const Search& search, std::uint32_t word, std::uint32_t slot) {
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < search.book.lengths[word]; ++i) {
        const std::uint32_t square = search.book.squareOf(slot, i);
        count += search.grid[square / search.n][square % search.n] == '\0' ? 1 : 0;
    }
    return count;
}

// Puts `word` at `slot` (an open one). Returns 0 when that leaves another word no place.
int placeAt(Search& search, std::uint32_t word, std::uint32_t slot) {
    search.book.setPlaced(word, 1);
    for (std::uint32_t i = 0; i < search.book.lengths[word]; ++i) {
        const std::uint32_t square = search.book.squareOf(slot, i);
        // An open slot agrees with every letter in the grid, so a full square already holds it.
        if (search.grid[square / search.n][square % search.n] == '\0' &&
            !writeLetter(search, square, search.words[word][i])) {
            return 0;
        }
    }
    return 1;
}

// Takes back everything written and closed since the marks, and the word itself.
void takeBack(Search& search, std::uint32_t word, std::size_t closedMark, std::size_t writtenMark) {
    const std::uint32_t n = search.n;
    search.book.reopenTo(closedMark);
    while (search.written.size() > writtenMark) {
        const std::uint32_t cell = search.written.back();
        search.written.pop_back();
        search.grid[cell / n][cell % n] = '\0';
    }
    search.book.setPlaced(word, 0);
}

// The unplaced word with the fewest open slots; among equals, one drawn at random.
std::uint32_t mostConstrainedWord(Search& search) {
    std::uint32_t fewest = 0;
    std::uint32_t equalCount = 0;
    for (std::uint32_t word = 0; word < search.wordCount; ++word) {
        if (search.book.isPlaced[word] != 0) {
            continue;
        }
        if (equalCount == 0 || search.book.openCount[word] < fewest) {
            fewest = search.book.openCount[word];
            equalCount = 0;
        }
        equalCount += search.book.openCount[word] == fewest ? 1 : 0;
    }
    std::uint32_t pick = drawBelow(equalCount);
    for (std::uint32_t word = 0; word < search.wordCount; ++word) {
        if (search.book.isPlaced[word] == 0 && search.book.openCount[word] == fewest) {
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
    const std::uint32_t length = search.book.lengths[word];
    // Counting sort over 0 to length new letters, stable.
    std::vector<std::uint32_t>& newLetters = search.newLetters;
    std::uint32_t starts[MAX_WORD_LENGTH + 1] = {};  // length + 2 of them used
    newLetters.resize(slots.size());
    for (std::size_t k = 0; k < slots.size(); ++k) {
        std::uint32_t count = 0;
        for (std::uint32_t i = 0; i < length; ++i) {
            const std::uint32_t square = search.book.squareOf(slots[k], i);
            count += search.grid[square / search.n][square % search.n] == '\0' ? 1 : 0;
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

// Puts the slots of `word`'s preferred direction first, keeping the order within each part.
void preferDirection(Search& search, std::uint32_t word, std::vector<std::uint32_t>& slots) {
    const std::uint32_t squareCount = search.n * search.n;
    search.ordered.clear();
    for (const std::uint32_t slot : slots) {
        if (slot / squareCount == search.preferred[word]) {
            search.ordered.push_back(slot);
        }
    }
    for (const std::uint32_t slot : slots) {
        if (slot / squareCount != search.preferred[word]) {
            search.ordered.push_back(slot);
        }
    }
    search.steps += slots.size();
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
    const std::uint8_t* open = search.book.openOf(word);
    for (std::uint32_t slot = 0; slot < search.book.slotCount; ++slot) {
        if (open[slot] != 0) {
            slots.push_back(slot);
        }
    }
    search.steps += search.book.slotCount;
    // Shuffled, so that the layout found is as random as the generator's.
    for (std::uint32_t i = static_cast<std::uint32_t>(slots.size()); i > 1; --i) {
        const std::uint32_t j = drawBelow(i);
        const std::uint32_t last = slots[i - 1];
        slots[i - 1] = slots[j];
        slots[j] = last;
    }
    if (search.isPreferring) {
        preferDirection(search, word, slots);
    }
    if (search.isCrossingFirst) {
        orderByNewLetters(search, word, slots);
    }
    for (const std::uint32_t slot : slots) {
        if (search.steps > search.stepLimit) {
            return 0;
        }
        if (!search.book.copies[word].empty() &&
            search.book.isCopyPlace(word, newLettersAt(search, word, slot))) {
            continue;  // the very squares of a copy, perhaps
        }
        const std::size_t closedMark = search.book.closed.size();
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

// Deals each word the direction its places start with, from decks that alternate the
// directions `level` adds with those of the level below, each deck shuffled: a list of two
// words or more then holds one of the level's new directions (a diagonal at level 2, a word
// backwards at level 3), and the words share the directions as evenly as their count allows.
void dealDirections(Search& search, std::uint32_t level) {
    const std::uint32_t newFirst = directionCountOf(level - 1);
    const std::uint32_t newCount = search.directionCount - newFirst;
    std::vector<std::uint32_t> olds;
    std::vector<std::uint32_t> news;
    std::uint32_t isNewTurn = drawBelow(2);
    search.preferred.assign(search.wordCount, 0);
    search.isPreferring = 1;
    for (std::uint32_t word = 0; word < search.wordCount; ++word) {
        std::vector<std::uint32_t>& deck = isNewTurn ? news : olds;
        if (deck.empty()) {
            const std::uint32_t first = isNewTurn ? newFirst : 0;
            const std::uint32_t count = isNewTurn ? newCount : newFirst;
            for (std::uint32_t d = 0; d < count; ++d) {
                deck.push_back(first + d);
            }
            for (std::uint32_t i = count; i > 1; --i) {
                const std::uint32_t j = drawBelow(i);
                const std::uint32_t last = deck[i - 1];
                deck[i - 1] = deck[j];
                deck[j] = last;
            }
        }
        search.preferred[word] = deck.back();
        deck.pop_back();
        isNewTurn = 1 - isNewTurn;
    }
}

// Searches for a layout of every word in the cleared square (every length within 1 to n) until
// the steps reach stepLimit. Returns 1 with every word in the grid, else 0 with the grid cleared
// and `bestSquare` holding the most words placed at once (`bestDepth` of them).
int searchLayout(Search& search) {
    for (std::uint32_t row = 0; row < search.n; ++row) {
        std::memset(search.grid[row], 0, search.n);
    }
    search.book.reset(search.n, search.directionCount, search.words, search.wordCount);
    search.tried.resize(search.wordCount);
    if (search.bestSquare.empty()) {
        copySquare(search.grid, search.n, search.bestSquare);
    }
    return searchFrom(search, 0);
}

// ---- Packing --------------------------------------------------------------------------------

// The squares row by row from a random corner (or column by column), starting at a random
// square and going round: the packing fills the grid from there.
void drawSquareOrder(std::uint32_t n, std::vector<std::uint32_t>& order) {
    const std::uint32_t symmetry = drawBelow(8);
    const std::uint32_t offset = drawBelow(n * n);
    order.resize(static_cast<std::size_t>(n) * n);
    for (std::uint32_t k = 0; k < n * n; ++k) {
        const std::uint32_t index = (k + offset) % (n * n);
        std::uint32_t row = index / n;
        std::uint32_t column = index % n;
        if ((symmetry & 1) != 0) {
            const std::uint32_t swapped = row;
            row = column;
            column = swapped;
        }
        row = (symmetry & 2) != 0 ? n - 1 - row : row;
        column = (symmetry & 4) != 0 ? n - 1 - column : column;
        order[k] = row * n + column;
    }
}

void shuffle(std::vector<std::uint32_t>& values) {
    for (auto i = static_cast<std::uint32_t>(values.size()); i > 1; --i) {
        const std::uint32_t j = drawBelow(i);
        const std::uint32_t last = values[i - 1];
        values[i - 1] = values[j];
        values[j] = last;
    }
}

// Packing runs with restarts, each in a new order of squares and words, until one places every
// word or `stepLimit` steps are spent. Returns 1 with the words in the grid (the rest 0) and
// each word's slot in `slots`.
int packWithRestarts(char grid[][GRID_CAPACITY], std::uint32_t n,
                     const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                     std::uint32_t directionCount, const std::vector<std::uint32_t>& preferred,
                     std::uint64_t stepLimit, std::uint64_t& steps,
                     std::vector<std::uint32_t>& slots) {
    PackingTask task;
    task.n = n;
    task.words = words;
    task.wordCount = wordCount;
    task.directionCount = directionCount;
    const std::vector<std::uint32_t> unpreferred(wordCount, DIRECTION_COUNT);
    task.wordOrder.resize(wordCount);
    for (std::uint32_t word = 0; word < wordCount; ++word) {
        task.wordOrder[word] = word;
    }
    const std::uint64_t start = steps;
    for (std::uint64_t run = 0; steps - start < stepLimit; ++run) {
        // Every other run without the dealt directions, and only left to right and top to
        // bottom, which pack tightest.
        const int isSpreading = run % 2 == 0 && !preferred.empty() ? 1 : 0;
        task.preferred = isSpreading ? preferred : unpreferred;
        task.directionCount = isSpreading ? directionCount : directionCountOf(DEFAULT_LEVEL);
        drawSquareOrder(n, task.squareOrder);
        shuffle(task.wordOrder);
        // Each run's share is beyond what it takes to set itself up.
        const std::uint64_t left = stepLimit - (steps - start);
        task.stepLimit = std::min<std::uint64_t>(
            left, packingSetUpSteps(task.directionCount * n * n, wordCount) +
                      PACKING_FIRST_STEPS * lubyTerm(run));
        if (packWords(grid, task, steps, slots)) {
            return 1;
        }
    }
    return 0;
}

// Turns each word that shares no square with another word backwards in its own squares, one
// in two at random (one draw a word), so that a level-3 grid packed with words read forwards
// still holds words read backwards. A word read backwards is a level-3 word, so the layout
// stays one of the level's.
void turnLoneWords(char grid[][GRID_CAPACITY], std::uint32_t n,
                   const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                   const std::vector<std::uint32_t>& slots) {
    std::vector<std::uint8_t> wordsOver(static_cast<std::size_t>(n) * n, 0);
    const auto forEachSquare = [n](std::uint32_t slot, std::uint32_t length, auto&& visit) {
        const Direction direction = DIRECTIONS[slot / (n * n)];
        const auto row = static_cast<int>(slot % (n * n) / n);
        const auto column = static_cast<int>(slot % n);
        for (std::uint32_t i = 0; i < length; ++i) {
            const auto step = static_cast<int>(i);
            visit(static_cast<std::uint32_t>(row + step * direction.rowStep),
                  static_cast<std::uint32_t>(column + step * direction.columnStep), i);
        }
    };
    for (std::uint32_t word = 0; word < wordCount; ++word) {
        forEachSquare(slots[word], static_cast<std::uint32_t>(std::strlen(words[word])),
                      [&](std::uint32_t row, std::uint32_t column, std::uint32_t) {
                          std::uint8_t& count = wordsOver[row * n + column];
                          count = static_cast<std::uint8_t>(count < 2 ? count + 1 : 2);
                      });
    }
    for (std::uint32_t word = 0; word < wordCount; ++word) {
        const auto length = static_cast<std::uint32_t>(std::strlen(words[word]));
        int isLone = 1;
        forEachSquare(slots[word], length, [&](std::uint32_t row, std::uint32_t column, std::uint32_t) {
            isLone = isLone && wordsOver[row * n + column] == 1;
        });
        if (isLone && drawBelow(2) == 1) {
            forEachSquare(slots[word], length,
                          [&](std::uint32_t row, std::uint32_t column, std::uint32_t i) {
                              grid[row][column] = words[word][length - 1 - i];
                          });
        }
    }
}

// Where the level's own searches gave up: the level-1 build of the same puzzle number, which
// every level's directions include. Keeps the grid that places more words, `placed` of them
// being in the grid now; the work of both goes into `work`.
std::uint32_t buildAtLevelOne(char grid[][GRID_CAPACITY], std::uint32_t n,
                              const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                              std::uint32_t searchSteps, PlacementStats& work,
                              std::uint32_t placed) {
    SquareCopy own;
    copySquare(grid, n, own);
    PlacementStats lower;
    seedGlyphgrid(glyphgridSeed());
    const std::uint32_t lowerPlaced =
        buildGlyphgridWithin(grid, n, words, wordCount, searchSteps, &lower, DEFAULT_LEVEL);
    work.builds += lower.builds;
    work.searchSteps += lower.searchSteps;
    work.packingSteps += lower.packingSteps;
    work.coverSteps += lower.coverSteps;
    if (lowerPlaced == wordCount) {
        work.path = PlacementPath::LEVEL_ONE;
        work.verdict = PlacementVerdict::PLACED;
        return lowerPlaced;
    }
    if (lowerPlaced > placed) {
        return lowerPlaced;
    }
    restoreSquare(own, n, grid);
    return placed;
}

// The longest stretch two words can share when they lie along one line in one direction: one
// inside the other, or an end of `a` the start of `b` or the other way round.
std::uint32_t collinearShare(const std::string& a, const std::string& b) {
    if (a.find(b) != std::string::npos) {
        return static_cast<std::uint32_t>(b.size());
    }
    if (b.find(a) != std::string::npos) {
        return static_cast<std::uint32_t>(a.size());
    }
    const std::size_t shorter = std::min(a.size(), b.size());
    for (std::size_t k = shorter; k > 0; --k) {
        if (a.compare(a.size() - k, k, b, 0, k) == 0 || b.compare(b.size() - k, k, a, 0, k) == 0) {
            return static_cast<std::uint32_t>(k);
        }
    }
    return 0;
}

}  // namespace

std::uint64_t fewestSquaresNeeded(const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                                  std::uint32_t level) {
    // Each letter: as many squares as the word holding it most often has.
    std::uint32_t most[256] = {};
    std::uint64_t letters = 0;
    std::vector<std::string> texts(wordCount);
    std::vector<std::array<std::uint8_t, 256>> holds(wordCount);
    for (std::uint32_t word = 0; word < wordCount; ++word) {
        texts[word] = words[word];
        letters += texts[word].size();
        std::uint32_t counts[256] = {};
        holds[word].fill(0);
        for (const char letter : texts[word]) {
            const auto code = static_cast<unsigned char>(letter);
            most[code] = std::max(most[code], ++counts[code]);
            holds[word][code] = 1;
        }
    }
    std::uint64_t byLetter = 0;
    for (const std::uint32_t count : most) {
        byLetter += count;
    }
    // Each square taken by k words saves k - 1 letters, no more than the k(k - 1)/2 pairs of
    // words over it, and two words on different lines meet in one square at most.
    std::uint64_t shared = 0;
    for (std::uint32_t a = 0; a < wordCount && shared < letters; ++a) {
        for (std::uint32_t b = a + 1; b < wordCount; ++b) {
            std::uint32_t share = collinearShare(texts[a], texts[b]);
            if (level >= MAX_LEVEL) {
                const std::string backwards(texts[b].rbegin(), texts[b].rend());
                share = std::max(share, collinearShare(texts[a], backwards));
            }
            if (share == 0) {
                for (std::uint32_t code = 0; code < 256 && share == 0; ++code) {
                    share = holds[a][code] != 0 && holds[b][code] != 0 ? 1 : 0;
                }
            }
            shared += share;
        }
    }
    const std::uint64_t bySharing = letters > shared ? letters - shared : 0;
    return std::max(byLetter, bySharing);
}

std::uint32_t buildGlyphgrid(char grid[][GRID_CAPACITY], std::uint32_t n,
                             const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                             std::uint32_t level) {
    return buildGlyphgridWithin(grid, n, words, wordCount, SEARCH_STEP_LIMIT, nullptr, level);
}

std::uint32_t buildGlyphgridWithin(char grid[][GRID_CAPACITY], std::uint32_t n,
                                   const char words[][MAX_WORD_LENGTH], std::uint32_t wordCount,
                                   std::uint32_t searchSteps, PlacementStats* stats,
                                   std::uint32_t level) {
    PlacementStats unused;
    PlacementStats& work = stats != nullptr ? *stats : unused;
    work = PlacementStats{};
    std::vector<std::uint32_t> lengths(wordCount);
    int isEveryWordFitting = 1;
    for (std::uint32_t word = 0; word < wordCount; ++word) {
        lengths[word] = static_cast<std::uint32_t>(std::strlen(words[word]));
        isEveryWordFitting = isEveryWordFitting && lengths[word] > 0 && lengths[word] <= n;
    }
    const int isFirstLevel = level <= DEFAULT_LEVEL ? 1 : 0;
    std::uint32_t bestPlaced = 0;
    SquareCopy bestSquare;
    if (isFirstLevel || !isEveryWordFitting || n > GRID_CAPACITY) {
        bestPlaced = createGlyphgridAtLevel(grid, n, words, wordCount, level);
        work.builds = 1;
        if (bestPlaced == wordCount || !isEveryWordFitting || n > GRID_CAPACITY) {
            // Placed, or no layout can hold some word.
            work.verdict = bestPlaced == wordCount ? PlacementVerdict::PLACED
                           : isEveryWordFitting    ? PlacementVerdict::NOT_FOUND
                                                   : PlacementVerdict::WORD_TOO_LONG;
            return bestPlaced;
        }
        work.path = PlacementPath::REBUILD;
    } else {
        seedGlyphgridOnce();
    }
    // A list whose letters cannot fit is refused at once, with the first build's grid.
    work.squaresNeeded = fewestSquaresNeeded(words, wordCount, level);
    if (work.squaresNeeded > std::uint64_t{n} * n) {
        work.verdict = PlacementVerdict::TOO_MANY_LETTERS;
        if (!isFirstLevel) {
            bestPlaced = createGlyphgridAtLevel(grid, n, words, wordCount, level);
            work.builds = 1;
        }
        return bestPlaced;
    }
    if (!isFirstLevel) {
        for (std::uint32_t row = 0; row < n; ++row) {
            std::memset(grid[row], 0, n);
        }
    }
    copySquare(grid, n, bestSquare);
    for (std::uint32_t build = 0; isFirstLevel && build < REBUILD_COUNT; ++build) {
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
    search.directionCount = directionCountOf(level);
    if (!isFirstLevel) {
        dealDirections(search, level);
    }
    search.stepLimit = searchSteps / SPREAD_SEARCH_SHARE;
    work.path = PlacementPath::SEARCH;
    int isPlaced = searchLayout(search);
    // At level 1 the search that crosses most letters first follows, as it always has; at the
    // other levels the packing takes over from the first search.
    if (!isPlaced && search.steps > search.stepLimit && isFirstLevel) {
        work.path = PlacementPath::PACKED_SEARCH;
        search.isCrossingFirst = 1;
        search.stepLimit = searchSteps;
        isPlaced = searchLayout(search);
    }
    work.searchSteps = search.steps;
    // A search that ends within its steps has tried every layout: none holds the list.
    const int isExhausted = !isPlaced && search.steps <= search.stepLimit ? 1 : 0;
    if (!isPlaced && !isExhausted) {
        std::uint64_t packingSteps = 0;
        std::vector<std::uint32_t> slots;
        isPlaced = packWithRestarts(grid, n, words, wordCount, search.directionCount,
                                    search.preferred, searchSteps * PACKING_SHARE / PACKING_SHARE_OF,
                                    packingSteps, slots);
        work.packingSteps = packingSteps;
        if (isPlaced) {
            work.path = PlacementPath::PACKING;
            if (search.directionCount == DIRECTION_COUNT) {
                turnLoneWords(grid, n, words, wordCount, slots);
            }
        }
    }
    // Where all of those gave up, the cover search, in the level's own directions, for lists
    // of at most half as many letters again as the grid has squares: it looks for layouts that
    // cover the grid, and denser lists it leaves to the bound, which settles them sooner.
    std::uint64_t letters = 0;
    for (const std::uint32_t length : lengths) {
        letters += length;
    }
    if (!isPlaced && !isExhausted && 2 * letters <= 3 * std::uint64_t{n} * n) {
        CoverTask task;
        task.n = n;
        task.words = words;
        task.wordCount = wordCount;
        task.directionCount = search.directionCount;
        task.preferred = search.preferred;
        task.stepLimit = std::uint64_t{searchSteps} * COVER_SHARE / COVER_SHARE_OF;
        task.seed = static_cast<std::uint32_t>(std::rand());
        std::vector<std::uint32_t> slots;
        isPlaced = coverWords(grid, task, work.coverSteps, slots);
        if (isPlaced) {
            work.path = PlacementPath::COVER_SEARCH;
        }
    }
    work.verdict = isPlaced      ? PlacementVerdict::PLACED
                   : isExhausted ? PlacementVerdict::NO_LAYOUT
                                 : PlacementVerdict::NOT_FOUND;
    std::uint32_t placed = wordCount;
    // The generator's own fill, so that a searched grid looks like a built one; a level-1
    // build's grid is filled already.
    int isToFill = 1;
    if (!isPlaced && search.bestDepth <= bestPlaced) {
        restoreSquare(bestSquare, n, grid);
        isToFill = !isFirstLevel;
        placed = bestPlaced;  // a grid of the builds
    } else if (!isPlaced) {
        restoreSquare(search.bestSquare, n, grid);
        placed = search.bestDepth;
    }
    if (isToFill) {
        fillGlyphgridGaps(grid, n);
    }
    if (work.verdict == PlacementVerdict::NOT_FOUND && !isFirstLevel) {
        placed = buildAtLevelOne(grid, n, words, wordCount, searchSteps, work, placed);
    }
    return placed;
}
