// Places a word list by covering, with the fewest ways left chosen first.
#include "grid/coverSearch.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "grid/directions.h"
#include "grid/slots.h"

namespace {

// The first run's steps; later runs get a multiple of them (lubyTerm).
constexpr std::uint64_t COVER_FIRST_STEPS = 40000;

struct Choice {
    std::uint32_t word;
    std::uint32_t slot;
    std::uint32_t rank;  // lower goes first
};

struct Cover {
    char (*grid)[GRID_CAPACITY];
    const CoverTask* task;
    std::uint32_t n;
    std::uint32_t squareCount;
    SlotBook book;                            // with each square's open slots counted
    std::vector<std::uint8_t> isEmptied;      // per square: left empty for good
    std::vector<std::uint32_t> written;       // squares written, in order
    std::vector<std::uint32_t> emptied;       // squares left empty, in order
    std::vector<std::uint32_t> placed;        // words placed, in order
    std::vector<std::uint32_t> slotOf;        // per word: its slot while placed
    std::uint32_t openSquares = 0;            // squares neither written nor left empty
    std::uint64_t lettersLeft = 0;            // letters of the words not yet placed
    int isDeadEnd = 0;                        // some unplaced word has no open slot
    std::uint64_t steps = 0;
    std::uint64_t runLimit = 0;               // the steps at which this run gives up
    std::mt19937 random;
    std::vector<std::uint32_t> wordKey;       // per word, this run: its place among equals
    std::vector<std::uint32_t> squareKey;     // per square, this run
    std::vector<std::uint32_t> squareOrder;   // this run's order of the squares
    std::vector<std::vector<Choice>> levels;  // per depth: the choices tried there
};

struct Marks {
    std::size_t closed;
    std::size_t written;
    std::size_t emptied;
    std::size_t placed;
};

Marks marksOf(const Cover& cover) {
    return {cover.book.closed.size(), cover.written.size(), cover.emptied.size(),
            cover.placed.size()};
}

char& cellOf(Cover& cover, std::uint32_t square) {
    return cover.grid[square / cover.n][square % cover.n];
}

int isOpenSquare(Cover& cover, std::uint32_t square) {
    return cellOf(cover, square) == '\0' && cover.isEmptied[square] == 0 ? 1 : 0;
}

// Puts `word` at its open `slot`: every place of the word stops counting over its squares, its
// letters are written and close the places of other words they contradict.
void placeAt(Cover& cover, std::uint32_t word, std::uint32_t slot) {
    SlotBook& book = cover.book;
    std::uint8_t* open = book.openOf(word);
    for (std::uint32_t other = 0; other < book.slotCount; ++other) {
        if (open[other] != 0) {
            book.close(word, other);
        }
    }
    cover.steps += book.slotCount / 8 + 1;
    book.setPlaced(word, 1);
    cover.slotOf[word] = slot;
    cover.placed.push_back(word);
    cover.lettersLeft -= book.lengths[word];
    const char* text = cover.task->words[word];
    for (std::uint32_t i = 0; i < book.lengths[word]; ++i) {
        const std::uint32_t square = book.squareOf(slot, i);
        if (cellOf(cover, square) == '\0') {
            cellOf(cover, square) = text[i];
            cover.written.push_back(square);
            --cover.openSquares;
            cover.isDeadEnd |= book.closeOver(square, text[i], cover.steps);
        }
    }
}

void takeBack(Cover& cover, const Marks& marks) {
    cover.book.reopenTo(marks.closed);
    while (cover.written.size() > marks.written) {
        cellOf(cover, cover.written.back()) = '\0';
        cover.written.pop_back();
        ++cover.openSquares;
    }
    while (cover.emptied.size() > marks.emptied) {
        cover.isEmptied[cover.emptied.back()] = 0;
        cover.emptied.pop_back();
        ++cover.openSquares;
    }
    while (cover.placed.size() > marks.placed) {
        const std::uint32_t word = cover.placed.back();
        cover.placed.pop_back();
        cover.book.setPlaced(word, 0);
        cover.lettersLeft += cover.book.lengths[word];
    }
    cover.isDeadEnd = 0;
}

// Adds `word` at `slot` to the choices, ranked: the most letters crossed first, then the
// word's preferred direction, then the longest words, then this run's order. A place that
// writes no letter while a copy of the word is placed is left out.
void addChoice(Cover& cover, std::uint32_t word, std::uint32_t slot, std::vector<Choice>& choices) {
    const SlotBook& book = cover.book;
    std::uint32_t crossings = 0;
    for (std::uint32_t i = 0; i < book.lengths[word]; ++i) {
        crossings += cellOf(cover, book.squareOf(slot, i)) != '\0' ? 1 : 0;
    }
    if (book.isCopyPlace(word, book.lengths[word] - crossings)) {
        return;
    }
    const std::vector<std::uint32_t>& preferred = cover.task->preferred;
    const std::uint32_t isPreferred =
        !preferred.empty() && slot / cover.squareCount == preferred[word] ? 1 : 0;
    const auto tie = static_cast<std::uint32_t>(cover.random() & 0xFFFF);
    choices.push_back({word, slot,
                       ((MAX_WORD_LENGTH - crossings) << 24) | ((1 - isPreferred) << 23) |
                           ((MAX_WORD_LENGTH - book.lengths[word]) << 16) | tie});
}

// The choices at this node into `choices`: the places of the most constrained word, or the
// words that can go over the most constrained open square when every open square must be
// covered. Returns 0 at a dead end (a square that must be covered and cannot be).
int collectChoices(Cover& cover, std::vector<Choice>& choices) {
    SlotBook& book = cover.book;
    choices.clear();
    std::uint32_t word = book.wordCount;
    for (std::uint32_t other = 0; other < book.wordCount; ++other) {
        if (book.isPlaced[other] == 0 &&
            (word == book.wordCount || book.openCount[other] < book.openCount[word] ||
             (book.openCount[other] == book.openCount[word] &&
              cover.wordKey[other] < cover.wordKey[word]))) {
            word = other;
        }
    }
    cover.steps += book.wordCount;
    std::uint32_t square = cover.squareCount;
    if (cover.openSquares <= cover.lettersLeft) {
        // The first open square of this run's order, unless one has fewer than two ways left;
        // one with none is a dead end.
        for (std::uint32_t k = 0; k < cover.squareCount; ++k) {
            const std::uint32_t other = cover.squareOrder[k];
            if (!isOpenSquare(cover, other)) {
                continue;
            }
            if (book.coverCount[other] == 0) {
                return 0;
            }
            if (square == cover.squareCount || book.coverCount[other] < book.coverCount[square]) {
                square = other;
            }
        }
        cover.steps += cover.squareCount / 4 + 1;
    }
    if (square != cover.squareCount &&
        book.coverCount[square] <= book.openCount[word]) {
        const std::uint32_t n = cover.n;
        const auto row = static_cast<int>(square / n);
        const auto column = static_cast<int>(square % n);
        for (std::uint32_t other = 0; other < book.wordCount; ++other) {
            if (book.isPlaced[other] != 0) {
                continue;
            }
            const std::uint8_t* open = book.openOf(other);
            cover.steps += static_cast<std::uint64_t>(book.lengths[other]) * book.directionCount / 2;
            for (std::uint32_t d = 0; d < book.directionCount; ++d) {
                for (std::uint32_t i = 0; i < book.lengths[other]; ++i) {
                    const int startRow = row - static_cast<int>(i) * DIRECTIONS[d].rowStep;
                    const int startColumn = column - static_cast<int>(i) * DIRECTIONS[d].columnStep;
                    if (startRow < 0 || startRow >= static_cast<int>(n) || startColumn < 0 ||
                        startColumn >= static_cast<int>(n)) {
                        continue;
                    }
                    const std::uint32_t slot = d * cover.squareCount +
                                               static_cast<std::uint32_t>(startRow) * n +
                                               static_cast<std::uint32_t>(startColumn);
                    if (open[slot] != 0) {
                        addChoice(cover, other, slot, choices);
                    }
                }
            }
        }
    } else {
        const std::uint8_t* open = book.openOf(word);
        for (std::uint32_t slot = 0; slot < book.slotCount; ++slot) {
            if (open[slot] != 0) {
                addChoice(cover, word, slot, choices);
            }
        }
        cover.steps += book.slotCount / 8 + 1;
    }
    cover.steps += choices.size() * 2;
    std::sort(choices.begin(), choices.end(),
              [](const Choice& a, const Choice& b) { return a.rank < b.rank; });
    return 1;
}

// 1: every word placed; 0: none below this node; -1: this run's steps ran out. Leaves the
// state as it found it unless every word is placed.
int coverFrom(Cover& cover, std::size_t depth) {
    if (cover.placed.size() == cover.book.wordCount) {
        return 1;
    }
    if (cover.steps >= cover.runLimit) {
        return -1;
    }
    if (cover.levels.size() <= depth) {
        cover.levels.resize(depth + 1);
    }
    if (!collectChoices(cover, cover.levels[depth])) {
        return 0;
    }
    for (std::size_t k = 0; k < cover.levels[depth].size(); ++k) {
        const Choice choice = cover.levels[depth][k];
        const Marks marks = marksOf(cover);
        placeAt(cover, choice.word, choice.slot);
        int result = 0;
        if (!cover.isDeadEnd) {
            result = coverFrom(cover, depth + 1);
        }
        if (result == 1) {
            return 1;
        }
        takeBack(cover, marks);
        if (result == -1 || cover.steps >= cover.runLimit) {
            return -1;
        }
    }
    return 0;
}

}  // namespace

int coverWords(char grid[][GRID_CAPACITY], const CoverTask& task, std::uint64_t& steps,
               std::vector<std::uint32_t>& slots) {
    Cover cover{};
    cover.grid = grid;
    cover.task = &task;
    cover.n = task.n;
    cover.squareCount = task.n * task.n;
    for (std::uint32_t row = 0; row < task.n; ++row) {
        std::memset(grid[row], 0, task.n);
    }
    cover.book.reset(task.n, task.directionCount, task.words, task.wordCount, 1);
    cover.isEmptied.assign(cover.squareCount, 0);
    cover.slotOf.assign(task.wordCount, 0);
    cover.openSquares = cover.squareCount;
    cover.wordKey.resize(task.wordCount);
    cover.squareKey.resize(cover.squareCount);
    for (std::uint32_t word = 0; word < task.wordCount; ++word) {
        cover.lettersLeft += cover.book.lengths[word];
        cover.isDeadEnd = cover.isDeadEnd || cover.book.openCount[word] == 0;
    }
    const std::uint64_t firstSteps = COVER_FIRST_STEPS;
    cover.steps = static_cast<std::uint64_t>(cover.book.slotCount / 8 + 1) * task.wordCount * 4;
    cover.random.seed(task.seed);
    int result = cover.isDeadEnd ? 0 : -1;
    for (std::uint64_t run = 0; result == -1 && cover.steps < task.stepLimit; ++run) {
        for (std::uint32_t& key : cover.wordKey) {
            key = static_cast<std::uint32_t>(cover.random());
        }
        for (std::uint32_t& key : cover.squareKey) {
            key = static_cast<std::uint32_t>(cover.random());
        }
        // Row by row from a corner, or column by column.
        const std::uint32_t symmetry = cover.random() % 8;
        cover.squareOrder.resize(cover.squareCount);
        for (std::uint32_t k = 0; k < cover.squareCount; ++k) {
            std::uint32_t row = k / task.n;
            std::uint32_t column = k % task.n;
            if ((symmetry & 1) != 0) {
                std::swap(row, column);
            }
            row = (symmetry & 2) != 0 ? task.n - 1 - row : row;
            column = (symmetry & 4) != 0 ? task.n - 1 - column : column;
            cover.squareOrder[k] = row * task.n + column;
        }
        cover.runLimit = std::min(task.stepLimit, cover.steps + firstSteps * lubyTerm(run));
        // A run that ends within its steps has tried every choice it makes: the next would
        // find nothing either.
        result = coverFrom(cover, 0);
    }
    steps += cover.steps;
    if (result == 1) {
        slots = cover.slotOf;
        return 1;
    }
    for (std::uint32_t row = 0; row < task.n; ++row) {
        std::memset(grid[row], 0, task.n);
    }
    return 0;
}
