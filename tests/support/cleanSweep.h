// Test-side tools for the clean fill: a puzzle's exact fill squares and the forbidden words its
// fill spells, found by reading every line of the grid (not by the game's own check).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/puzzlePipeline.h"

// The bundled word lists (the .txt files of `examples`, the source's examples/), sorted.
std::vector<std::string> bundledListPaths(const std::string& examples);

// The fill squares of `puzzle` of `source` (isFill[row * size + column]), found by building
// its number again with a fill of one letter code (1) that no word holds: the generator's draws
// are the same, so every other square is the puzzle's own. *isSamePlacement gets whether every
// other square holds the puzzle's letter (so the build was the same).
std::vector<std::uint8_t> exactFillSquares(const WordSource& source, const Puzzle& puzzle,
                                           bool* isSamePlacement);

// The words of `forbidden` (letter codes) that some straight line of the level's directions
// spells over squares of which at least one is a fill square, each once, sorted.
std::vector<std::string> spelledInFill(const Puzzle& puzzle, std::uint32_t size,
                                       const std::vector<std::uint8_t>& isFill,
                                       const ForbiddenWords& forbidden);
