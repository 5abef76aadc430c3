// An exact verdict on a placement: the list, side and level as a satisfiability problem in
// DIMACS form, settled by Debian's minisat (tools/setup.sh bench installs it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

enum class ExactVerdict { PLACEABLE, UNPLACEABLE, UNKNOWN };

struct ExactResult {
    ExactVerdict verdict = ExactVerdict::UNKNOWN;
    double seconds = 0;   // the solver's run, as the clock saw it
    std::string problem;  // why there is no verdict, when there is none
};

// Whether `words` (letter codes, one byte each) can all be placed in an n x n grid in the
// directions of `level`, crossing only where letters agree: one variable per place of each word
// and one per letter of each square; each word takes one of its places, a place puts its
// letters into its squares, and a square holds at most one letter. UNKNOWN when minisat is
// missing or has not decided within `cpuSeconds`. A PLACEABLE answer is checked against the
// solver's model before it is given.
ExactResult placeExactly(const std::vector<std::string>& words, std::uint32_t n,
                         std::uint32_t level, std::uint32_t cpuSeconds);

}  // namespace bench
