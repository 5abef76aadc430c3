// The places words may still take in a square grid, kept as letters are written.
#include "grid/slots.h"

namespace {

// 1 when a word of `length` letters (1 to n) starting at `start` (row or column) and taking
// `step` squares a letter along it stays inside the square.
int staysInside(std::uint32_t n, std::uint32_t length, std::uint32_t start, int step) {
    return step > 0 ? start + length <= n : step < 0 ? start + 1 >= length : 1;
}

}  // namespace

void SlotBook::reset(std::uint32_t side, std::uint32_t directions,
                     const char (*list)[MAX_WORD_LENGTH], std::uint32_t count, int counting) {
    n = side;
    squareCount = side * side;
    directionCount = directions;
    slotCount = directions * squareCount;
    wordCount = count;
    words = list;
    isCounting = counting;
    lengths.assign(count, 0);
    isOpen.assign(static_cast<std::size_t>(count) * slotCount, 0);
    openCount.assign(count, 0);
    isPlaced.assign(count, 0);
    closed.clear();
    coverCount.assign(counting ? squareCount : 0, 0);
    // The open slots of a word depend on its length only: each length's are worked out once.
    std::vector<std::vector<std::uint8_t>> openOfLength(side + 1);
    std::vector<std::uint32_t> countOfLength(side + 1, 0);
    for (std::uint32_t word = 0; word < count; ++word) {
        std::uint32_t length = 0;
        while (list[word][length] != '\0') {
            ++length;
        }
        lengths[word] = length;
        std::vector<std::uint8_t>& lengthOpen = openOfLength[length];
        if (lengthOpen.empty()) {
            lengthOpen.assign(slotCount, 0);
            for (std::uint32_t d = 0; d < directions; ++d) {
                const Direction direction = DIRECTIONS[d];
                for (std::uint32_t row = 0; row < side; ++row) {
                    for (std::uint32_t column = 0; column < side; ++column) {
                        const int isInside = staysInside(side, length, row, direction.rowStep) &&
                                             staysInside(side, length, column, direction.columnStep);
                        lengthOpen[d * squareCount + row * side + column] = isInside ? 1 : 0;
                        countOfLength[length] += isInside ? 1 : 0;
                    }
                }
            }
        }
        std::uint8_t* open = openOf(word);
        for (std::uint32_t slot = 0; slot < slotCount; ++slot) {
            open[slot] = lengthOpen[slot];
            if (counting && open[slot] != 0) {
                for (std::uint32_t i = 0; i < length; ++i) {
                    ++coverCount[squareOf(slot, i)];
                }
            }
        }
        openCount[word] = countOfLength[length];
    }
    copies.assign(count, {});
    for (std::uint32_t word = 0; word < count; ++word) {
        for (std::uint32_t other = 0; other < count; ++other) {
            if (other == word || lengths[other] != lengths[word]) {
                continue;
            }
            int isSame = 1;
            int isBackwards = directions == DIRECTION_COUNT ? 1 : 0;
            for (std::uint32_t i = 0; i < lengths[word]; ++i) {
                isSame = isSame && list[word][i] == list[other][i];
                isBackwards = isBackwards && list[word][i] == list[other][lengths[word] - 1 - i];
            }
            if (isSame || isBackwards) {
                copies[word].push_back(other);
            }
        }
    }
}

int SlotBook::closeOver(std::uint32_t square, char letter, std::uint64_t& steps) {
    const auto row = static_cast<int>(square / n);
    const auto column = static_cast<int>(square % n);
    int isDeadEnd = 0;
    for (std::uint32_t word = 0; word < wordCount; ++word) {
        if (isPlaced[word] != 0) {
            continue;
        }
        const char* text = words[word];
        const std::uint32_t length = lengths[word];
        // One step a letter for the two directions of level 1, more for more directions.
        steps += static_cast<std::uint64_t>(length) * directionCount / 2;
        // Letter i of the word lies on this square when it starts i steps back along a
        // direction. A start whose word leaves the square is never open, so only the start is
        // tested.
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
                    isDeadEnd |= close(word, d * squareCount +
                                                 static_cast<std::uint32_t>(startRow) * n +
                                                 static_cast<std::uint32_t>(startColumn));
                }
            }
        }
    }
    return isDeadEnd;
}

void SlotBook::reopenTo(std::size_t mark) {
    while (closed.size() > mark) {
        const std::uint32_t index = closed.back();
        closed.pop_back();
        isOpen[index] = 1;
        const std::uint32_t word = index / slotCount;
        ++openCount[word];
        if (isCounting) {
            const std::uint32_t slot = index % slotCount;
            for (std::uint32_t i = 0; i < lengths[word]; ++i) {
                ++coverCount[squareOf(slot, i)];
            }
        }
    }
}

void SlotBook::setPlaced(std::uint32_t word, int placed) {
    isPlaced[word] = placed ? 1 : 0;
}
