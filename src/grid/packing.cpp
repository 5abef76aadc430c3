// Packs a word list into the grid square by square.
#include "grid/packing.h"

#include <algorithm>
#include <cstring>

#include "grid/directions.h"
#include "grid/slots.h"

namespace {

// Candidates of one shape (start, direction and length) crossing no letter are alike in all
// but their letters; at most this many of them are tried at one square.
constexpr std::uint32_t ALIKE_TRIES = 2;

// The packing on the slots of slots.h, where a square left empty for good also closes every
// open slot over it.
struct Packer {
    char (*grid)[GRID_CAPACITY];
    const PackingTask* task;
    std::uint32_t n;
    std::uint32_t squareCount;                // n * n
    SlotBook book;                            // the open slots of every word
    std::vector<std::uint8_t> isEmptied;      // per square: left empty for good
    std::vector<std::uint32_t> written;       // squares written, in order
    std::vector<std::uint32_t> emptied;       // squares left empty, in order
    std::vector<std::uint32_t> placed;        // words placed, in order
    std::vector<std::uint32_t> slotOf;        // per word: its slot while placed
    std::uint32_t openSquares = 0;            // squares neither written nor left empty
    std::uint64_t lettersLeft = 0;            // letters of the words not yet placed
    int isDeadEnd = 0;                        // some unplaced word has no open slot
    std::vector<std::uint8_t> alikeKept;      // per shape (shapeOf): candidates kept at a square
    std::uint64_t steps = 0;
};

struct Candidate {
    std::uint32_t word;
    std::uint32_t slot;
    std::uint32_t crossings;  // letters of the grid it goes over
    std::uint32_t rank;       // the order of the word in task.wordOrder
};

// A candidate's shape, its slot and its length, as an index below slotCount * (n + 1).
std::size_t shapeOf(const Packer& packer, const Candidate& candidate) {
    return static_cast<std::size_t>(candidate.slot) * (packer.n + 1) + packer.book.lengths[candidate.word];
}

struct Marks {
    std::size_t closed;
    std::size_t written;
    std::size_t emptied;
    std::size_t placed;
};

Marks marksOf(const Packer& packer) {
    return {packer.book.closed.size(), packer.written.size(), packer.emptied.size(),
            packer.placed.size()};
}

char& cellOf(Packer& packer, std::uint32_t square) {
    return packer.grid[square / packer.n][square % packer.n];
}

// Closes the open slots of unplaced words that put a letter other than `letter` on `square`;
// with letter 0, every open slot over it.
void closeOver(Packer& packer, std::uint32_t square, char letter) {
    packer.isDeadEnd |= packer.book.closeOver(square, letter, packer.steps);
}

// Puts `word` at its open `slot`. Sets isDeadEnd when that leaves another word no place.
void placeAt(Packer& packer, std::uint32_t word, std::uint32_t slot) {
    packer.book.setPlaced(word, 1);
    packer.slotOf[word] = slot;
    packer.placed.push_back(word);
    packer.lettersLeft -= packer.book.lengths[word];
    const char* text = packer.task->words[word];
    for (std::uint32_t i = 0; i < packer.book.lengths[word]; ++i) {
        const std::uint32_t square = packer.book.squareOf(slot, i);
        // An open slot agrees with every letter in the grid, so a full square already holds it.
        if (cellOf(packer, square) == '\0') {
            cellOf(packer, square) = text[i];
            packer.written.push_back(square);
            --packer.openSquares;
            closeOver(packer, square, text[i]);
        }
    }
}

void leaveEmpty(Packer& packer, std::uint32_t square) {
    packer.isEmptied[square] = 1;
    packer.emptied.push_back(square);
    --packer.openSquares;
    closeOver(packer, square, '\0');
}

void takeBack(Packer& packer, const Marks& marks) {
    packer.book.reopenTo(marks.closed);
    while (packer.written.size() > marks.written) {
        cellOf(packer, packer.written.back()) = '\0';
        packer.written.pop_back();
        ++packer.openSquares;
    }
    while (packer.emptied.size() > marks.emptied) {
        packer.isEmptied[packer.emptied.back()] = 0;
        packer.emptied.pop_back();
        ++packer.openSquares;
    }
    while (packer.placed.size() > marks.placed) {
        const std::uint32_t word = packer.placed.back();
        packer.placed.pop_back();
        packer.book.setPlaced(word, 0);
        packer.lettersLeft += packer.book.lengths[word];
    }
    packer.isDeadEnd = 0;
}

// Places every unplaced word that has one open slot left, until none has. Returns 0 at a dead
// end (a word with no place left).
int placeForcedWords(Packer& packer) {
    int isChanged = 1;
    while (isChanged && !packer.isDeadEnd) {
        isChanged = 0;
        for (std::uint32_t word = 0; word < packer.task->wordCount && !packer.isDeadEnd; ++word) {
            if (packer.book.isPlaced[word] != 0 || packer.book.openCount[word] != 1) {
                continue;
            }
            const std::uint8_t* open = packer.book.openOf(word);
            const auto slot = static_cast<std::uint32_t>(
                std::find(open, open + packer.book.slotCount, 1) - open);
            packer.steps += packer.book.slotCount / 8 + 1;
            if (!packer.book.copies[word].empty()) {
                std::uint32_t newLetters = 0;
                for (std::uint32_t i = 0; i < packer.book.lengths[word]; ++i) {
                    newLetters += cellOf(packer, packer.book.squareOf(slot, i)) == '\0' ? 1 : 0;
                }
                if (packer.book.isCopyPlace(word, newLetters)) {
                    packer.isDeadEnd = 1;  // its one place may be a copy's
                    break;
                }
            }
            placeAt(packer, word, slot);
            isChanged = 1;
        }
    }
    return packer.isDeadEnd ? 0 : 1;
}

// The candidates over `square`: every open slot of every unplaced word that covers it, best
// first: most crossings, then the word's preferred direction, then the longest words, then
// task.wordOrder.
void collectCandidates(Packer& packer, std::uint32_t square, std::vector<Candidate>& candidates) {
    const PackingTask& task = *packer.task;
    const std::uint32_t n = packer.n;
    const auto row = static_cast<int>(square / n);
    const auto column = static_cast<int>(square % n);
    candidates.clear();
    for (std::uint32_t rank = 0; rank < task.wordCount; ++rank) {
        const std::uint32_t word = task.wordOrder[rank];
        if (packer.book.isPlaced[word] != 0) {
            continue;
        }
        const std::uint32_t length = packer.book.lengths[word];
        const std::uint8_t* open = packer.book.openOf(word);
        packer.steps += static_cast<std::uint64_t>(length) * task.directionCount / 2;
        for (std::uint32_t d = 0; d < task.directionCount; ++d) {
            for (std::uint32_t i = 0; i < length; ++i) {
                const int startRow = row - static_cast<int>(i) * DIRECTIONS[d].rowStep;
                const int startColumn = column - static_cast<int>(i) * DIRECTIONS[d].columnStep;
                if (startRow < 0 || startRow >= static_cast<int>(n) || startColumn < 0 ||
                    startColumn >= static_cast<int>(n)) {
                    continue;
                }
                const std::uint32_t slot = d * packer.squareCount +
                                           static_cast<std::uint32_t>(startRow) * n +
                                           static_cast<std::uint32_t>(startColumn);
                if (open[slot] == 0) {
                    continue;
                }
                std::uint32_t crossings = 0;
                for (std::uint32_t k = 0; k < length; ++k) {
                    crossings += cellOf(packer, packer.book.squareOf(slot, k)) != '\0' ? 1 : 0;
                }
                packer.steps += 1;
                if (packer.book.isCopyPlace(word, length - crossings)) {
                    continue;  // the very squares of a copy, perhaps
                }
                candidates.push_back({word, slot, crossings, rank});
            }
        }
    }
    const auto isBefore = [&packer, &task](const Candidate& a, const Candidate& b) {
        if (a.crossings != b.crossings) {
            return a.crossings > b.crossings;
        }
        const int aPreferred = a.slot / packer.squareCount == task.preferred[a.word] ? 1 : 0;
        const int bPreferred = b.slot / packer.squareCount == task.preferred[b.word] ? 1 : 0;
        if (aPreferred != bPreferred) {
            return aPreferred > bPreferred;
        }
        if (packer.book.lengths[a.word] != packer.book.lengths[b.word]) {
            return packer.book.lengths[a.word] > packer.book.lengths[b.word];
        }
        if (a.rank != b.rank) {
            return a.rank < b.rank;
        }
        return a.slot < b.slot;
    };
    std::sort(candidates.begin(), candidates.end(), isBefore);
    // Of the candidates that cross nothing, keep ALIKE_TRIES of each shape.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const Candidate candidate = candidates[k];
        if (candidate.crossings == 0) {
            std::uint8_t& alike = packer.alikeKept[shapeOf(packer, candidate)];
            if (alike == ALIKE_TRIES) {
                continue;
            }
            ++alike;
        }
        candidates[kept++] = candidate;
    }
    candidates.resize(kept);
    for (const Candidate& candidate : candidates) {
        packer.alikeKept[shapeOf(packer, candidate)] = 0;
    }
    packer.steps += candidates.size();
}

// 1: every word placed; 0: none below this node; -1: the steps ran out.
int packFrom(Packer& packer, std::size_t position, std::vector<std::vector<Candidate>>& levels,
             std::size_t depth) {
    if (packer.placed.size() == packer.task->wordCount) {
        return 1;
    }
    if (packer.steps >= packer.task->stepLimit) {
        return -1;
    }
    const std::vector<std::uint32_t>& order = packer.task->squareOrder;
    while (position < order.size() &&
           (cellOf(packer, order[position]) != '\0' || packer.isEmptied[order[position]] != 0)) {
        ++position;
    }
    if (position == order.size()) {
        return 0;  // no square left open, and words left over
    }
    const std::uint32_t square = order[position];
    if (levels.size() <= depth) {
        levels.resize(depth + 1);
    }
    collectCandidates(packer, square, levels[depth]);
    for (std::size_t k = 0; k < levels[depth].size(); ++k) {
        const Candidate candidate = levels[depth][k];
        const Marks marks = marksOf(packer);
        placeAt(packer, candidate.word, candidate.slot);
        if (!packer.isDeadEnd && placeForcedWords(packer)) {
            const int result = packFrom(packer, position + 1, levels, depth + 1);
            if (result != 0) {
                return result;
            }
        }
        takeBack(packer, marks);
        if (packer.steps >= packer.task->stepLimit) {
            return -1;
        }
    }
    // Left empty only while the squares still open can hold the letters still to place, as
    // they must unless words cross.
    if (packer.openSquares <= packer.lettersLeft) {
        return 0;
    }
    const Marks marks = marksOf(packer);
    leaveEmpty(packer, square);
    if (!packer.isDeadEnd && placeForcedWords(packer)) {
        const int result = packFrom(packer, position + 1, levels, depth + 1);
        if (result != 0) {
            return result;
        }
    }
    takeBack(packer, marks);
    return 0;
}

}  // namespace

std::uint64_t packingSetUpSteps(std::uint32_t slotCount, std::uint32_t wordCount) {
    return static_cast<std::uint64_t>(slotCount / 8 + 1) * wordCount;
}

int packWords(char grid[][GRID_CAPACITY], const PackingTask& task, std::uint64_t& steps,
              std::vector<std::uint32_t>& slots) {
    Packer packer{};
    packer.grid = grid;
    packer.task = &task;
    packer.n = task.n;
    packer.squareCount = task.n * task.n;
    for (std::uint32_t row = 0; row < task.n; ++row) {
        std::memset(grid[row], 0, task.n);
    }
    packer.book.reset(task.n, task.directionCount, task.words, task.wordCount);
    packer.slotOf.assign(task.wordCount, 0);
    packer.isEmptied.assign(packer.squareCount, 0);
    packer.alikeKept.assign(static_cast<std::size_t>(packer.book.slotCount) * (task.n + 1), 0);
    packer.openSquares = packer.squareCount;
    for (std::uint32_t word = 0; word < task.wordCount; ++word) {
        packer.lettersLeft += packer.book.lengths[word];
        packer.steps += packingSetUpSteps(packer.book.slotCount, 1);
        packer.isDeadEnd = packer.isDeadEnd || packer.book.openCount[word] == 0;
    }
    std::vector<std::vector<Candidate>> levels;
    int result = 0;
    if (!packer.isDeadEnd && placeForcedWords(packer)) {
        result = packFrom(packer, 0, levels, 0);
    }
    steps += packer.steps;
    if (result == 1) {
        slots = packer.slotOf;
    } else {
        for (std::uint32_t row = 0; row < task.n; ++row) {
            std::memset(grid[row], 0, task.n);
        }
    }
    return result == 1 ? 1 : 0;
}
