// Packs a word list into the grid square by square.
#include "grid/packing.h"

#include <algorithm>
#include <cstring>

#include "grid/directions.h"

namespace {

// Candidates of one shape (start, direction and length) crossing no letter are alike in all
// but their letters; at most this many of them are tried at one square.
constexpr std::uint32_t ALIKE_TRIES = 2;

// A place of a word is a slot, d * n*n + row * n + column: the word starts at (row, column) in
// DIRECTIONS[d]. A slot is open while the word fits there: inside the square, over no square
// left empty, agreeing with every letter in the grid. Writing a letter or leaving a square empty
// closes exactly the open slots that it contradicts, so a word's open count is its places left.
struct Packer {
    char (*grid)[GRID_CAPACITY];
    const PackingTask* task;
    std::uint32_t n;
    std::uint32_t squareCount;                // n * n
    std::uint32_t slotCount;                  // slots of one word
    std::vector<std::uint32_t> lengths;
    std::vector<std::uint8_t> isOpen;         // word * slotCount + slot
    std::vector<std::uint32_t> openCount;     // per word
    std::vector<std::uint8_t> isPlaced;       // per word
    std::vector<std::uint8_t> isEmptied;      // per square: left empty for good
    std::vector<std::uint32_t> closed;        // word * slotCount + slot, in the order closed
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
    return static_cast<std::size_t>(candidate.slot) * (packer.n + 1) + packer.lengths[candidate.word];
}

struct Marks {
    std::size_t closed;
    std::size_t written;
    std::size_t emptied;
    std::size_t placed;
};

Marks marksOf(const Packer& packer) {
    return {packer.closed.size(), packer.written.size(), packer.emptied.size(),
            packer.placed.size()};
}

// The square of letter i of a word at `slot`.
std::uint32_t squareOf(const Packer& packer, std::uint32_t slot, std::uint32_t i) {
    const Direction direction = DIRECTIONS[slot / packer.squareCount];
    const std::uint32_t start = slot % packer.squareCount;
    const auto step = static_cast<int>(i);
    const auto row = static_cast<std::uint32_t>(static_cast<int>(start / packer.n) +
                                                step * direction.rowStep);
    const auto column = static_cast<std::uint32_t>(static_cast<int>(start % packer.n) +
                                                   step * direction.columnStep);
    return row * packer.n + column;
}

char& cellOf(Packer& packer, std::uint32_t square) {
    return packer.grid[square / packer.n][square % packer.n];
}

void closeSlot(Packer& packer, std::uint32_t word, std::uint32_t slot) {
    const std::size_t index = static_cast<std::size_t>(word) * packer.slotCount + slot;
    if (packer.isOpen[index] != 0) {
        packer.isOpen[index] = 0;
        if (--packer.openCount[word] == 0) {
            packer.isDeadEnd = 1;
        }
        packer.closed.push_back(static_cast<std::uint32_t>(index));
    }
}

// Closes the open slots of unplaced words that put a letter other than `letter` on `square`;
// with letter 0, every open slot over it.
void closeOver(Packer& packer, std::uint32_t square, char letter) {
    const std::uint32_t n = packer.n;
    const auto row = static_cast<int>(square / n);
    const auto column = static_cast<int>(square % n);
    const std::uint32_t directionCount = packer.task->directionCount;
    for (std::uint32_t word = 0; word < packer.task->wordCount; ++word) {
        if (packer.isPlaced[word] != 0) {
            continue;
        }
        const char* text = packer.task->words[word];
        const std::uint32_t length = packer.lengths[word];
        packer.steps += static_cast<std::uint64_t>(length) * directionCount / 2;
        for (std::uint32_t i = 0; i < length; ++i) {
            if (letter != '\0' && text[i] == letter) {
                continue;
            }
            const auto back = static_cast<int>(i);
            for (std::uint32_t d = 0; d < directionCount; ++d) {
                const int startRow = row - back * DIRECTIONS[d].rowStep;
                const int startColumn = column - back * DIRECTIONS[d].columnStep;
                if (startRow >= 0 && startRow < static_cast<int>(n) && startColumn >= 0 &&
                    startColumn < static_cast<int>(n)) {
                    closeSlot(packer, word,
                              d * packer.squareCount + static_cast<std::uint32_t>(startRow) * n +
                                  static_cast<std::uint32_t>(startColumn));
                }
            }
        }
    }
}

// Puts `word` at its open `slot`. Sets isDeadEnd when that leaves another word no place.
void placeAt(Packer& packer, std::uint32_t word, std::uint32_t slot) {
    packer.isPlaced[word] = 1;
    packer.slotOf[word] = slot;
    packer.placed.push_back(word);
    packer.lettersLeft -= packer.lengths[word];
    const char* text = packer.task->words[word];
    for (std::uint32_t i = 0; i < packer.lengths[word]; ++i) {
        const std::uint32_t square = squareOf(packer, slot, i);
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
    while (packer.closed.size() > marks.closed) {
        const std::uint32_t index = packer.closed.back();
        packer.closed.pop_back();
        packer.isOpen[index] = 1;
        ++packer.openCount[index / packer.slotCount];
    }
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
        packer.isPlaced[word] = 0;
        packer.lettersLeft += packer.lengths[word];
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
            if (packer.isPlaced[word] != 0 || packer.openCount[word] != 1) {
                continue;
            }
            const std::uint8_t* open =
                packer.isOpen.data() + static_cast<std::size_t>(word) * packer.slotCount;
            const auto slot = static_cast<std::uint32_t>(
                std::find(open, open + packer.slotCount, 1) - open);
            packer.steps += packer.slotCount / 8 + 1;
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
        if (packer.isPlaced[word] != 0) {
            continue;
        }
        const std::uint32_t length = packer.lengths[word];
        const std::uint8_t* open =
            packer.isOpen.data() + static_cast<std::size_t>(word) * packer.slotCount;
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
                    crossings += cellOf(packer, squareOf(packer, slot, k)) != '\0' ? 1 : 0;
                }
                packer.steps += 1;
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
        if (packer.lengths[a.word] != packer.lengths[b.word]) {
            return packer.lengths[a.word] > packer.lengths[b.word];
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
    packer.slotCount = task.directionCount * packer.squareCount;
    for (std::uint32_t row = 0; row < task.n; ++row) {
        std::memset(grid[row], 0, task.n);
    }
    packer.isOpen.assign(static_cast<std::size_t>(task.wordCount) * packer.slotCount, 0);
    packer.openCount.assign(task.wordCount, 0);
    packer.isPlaced.assign(task.wordCount, 0);
    packer.slotOf.assign(task.wordCount, 0);
    packer.isEmptied.assign(packer.squareCount, 0);
    packer.alikeKept.assign(static_cast<std::size_t>(packer.slotCount) * (task.n + 1), 0);
    packer.openSquares = packer.squareCount;
    // The open slots of a word depend on its length only: each length's are worked out once.
    std::vector<std::vector<std::uint8_t>> openOfLength(task.n + 1);
    for (std::uint32_t word = 0; word < task.wordCount; ++word) {
        const auto length = static_cast<std::uint32_t>(std::strlen(task.words[word]));
        packer.lengths.push_back(length);
        packer.lettersLeft += length;
        std::vector<std::uint8_t>& lengthOpen = openOfLength[length];
        if (lengthOpen.empty()) {
            lengthOpen.resize(packer.slotCount);
            for (std::uint32_t slot = 0; slot < packer.slotCount; ++slot) {
                const Direction direction = DIRECTIONS[slot / packer.squareCount];
                const auto row = static_cast<int>(slot % packer.squareCount / task.n);
                const auto column = static_cast<int>(slot % task.n);
                const int lastRow = row + static_cast<int>(length - 1) * direction.rowStep;
                const int lastColumn = column + static_cast<int>(length - 1) * direction.columnStep;
                lengthOpen[slot] = lastRow >= 0 && lastRow < static_cast<int>(task.n) &&
                                          lastColumn >= 0 && lastColumn < static_cast<int>(task.n)
                                      ? 1
                                      : 0;
            }
        }
        std::memcpy(packer.isOpen.data() + static_cast<std::size_t>(word) * packer.slotCount,
                    lengthOpen.data(), packer.slotCount);
        packer.openCount[word] = static_cast<std::uint32_t>(
            std::count(lengthOpen.begin(), lengthOpen.end(), std::uint8_t{1}));
        packer.steps += packingSetUpSteps(packer.slotCount, 1);
        packer.isDeadEnd = packer.isDeadEnd || packer.openCount[word] == 0;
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
