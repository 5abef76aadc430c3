// An exact verdict on a placement through Debian's minisat.
#include "exactPlacement.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "grid/directions.h"

// Turns a word placement question into clauses, lets the minisat program decide them and
// translates its answer back. encode lists every place a word can take and writes the rules as
// clauses over numbered variables; placeExactly puts them in a file in a temporary folder, runs
// the solver and reads the verdict. A claimed solution counts only after isLayout has replayed it
// on an empty grid. The variable numbering ties these steps together: places come first, from 1,
// and letters follow.
extern char** environ;

namespace bench {

namespace {

// One candidate position: `word` is an index into the word list, and row and column give the
// square of its first letter.
struct Place {
    std::uint32_t word;
    std::uint32_t row;
    std::uint32_t column;
    Direction direction;
};

// The squares are row * n + column; a letter variable is known by its square and letter code.
struct Encoding {
    std::vector<Place> places;                              // variable k + 1 is places[k]
    std::map<std::pair<std::uint32_t, unsigned char>, int> letters;  // variables after them
    std::vector<std::vector<int>> clauses;
};

// Gives the variable for a letter in a square, creating it on first use. New numbers start after
// the places, so `places` must be complete before the first call, or the two ranges would overlap.
// With 8 places and 2 letters known, the next new letter becomes variable 11.
int letterVariable(Encoding& encoding, std::uint32_t square, unsigned char letter) {
    const auto key = std::make_pair(square, letter);
    const auto found = encoding.letters.find(key);
    if (found != encoding.letters.end()) {
        return found->second;
    }
    const int variable =
        static_cast<int>(encoding.places.size() + encoding.letters.size()) + 1;
    encoding.letters.emplace(key, variable);
    return variable;
}

// Works in two passes: the first collects all places, which fixes their variable numbers, and the
// second writes the clauses that refer to them.
Encoding encode(const std::vector<std::string>& words, std::uint32_t n, std::uint32_t level) {
    Encoding encoding;
    for (std::uint32_t word = 0; word < words.size(); ++word) {
        const auto length = static_cast<int>(words[word].size());
        for (std::uint32_t d = 0; d < directionCountOf(level); ++d) {
            const Direction direction = DIRECTIONS[d];
            for (std::uint32_t row = 0; row < n; ++row) {
                for (std::uint32_t column = 0; column < n; ++column) {
                    const int lastRow = static_cast<int>(row) + (length - 1) * direction.rowStep;
                    const int lastColumn =
                        static_cast<int>(column) + (length - 1) * direction.columnStep;
                    // The start is inside the grid and the word runs straight, so checking its
                    // last square is enough. With n = 5, a 4-letter word and a column step of 1,
                    // column 1 ends at 4 and fits, while column 2 ends at 5 and does not. An empty
                    // word gets no place.
                    if (length > 0 && lastRow >= 0 && lastRow < static_cast<int>(n) &&
                        lastColumn >= 0 && lastColumn < static_cast<int>(n)) {
                        encoding.places.push_back({word, row, column, direction});
                    }
                }
            }
        }
    }
    std::vector<std::vector<int>> wordPlaces(words.size());
    for (std::size_t k = 0; k < encoding.places.size(); ++k) {
        const Place& place = encoding.places[k];
        const int variable = static_cast<int>(k) + 1;
        wordPlaces[place.word].push_back(variable);
        const std::string& word = words[place.word];
        for (std::size_t i = 0; i < word.size(); ++i) {
            // A negative step wraps around in unsigned arithmetic and the addition wraps it back:
            // row 3 with step -1 at i = 2 gives row 1.
            const std::uint32_t square =
                (place.row + static_cast<std::uint32_t>(static_cast<int>(i) * place.direction.rowStep)) * n +
                place.column + static_cast<std::uint32_t>(static_cast<int>(i) * place.direction.columnStep);
            // Reads as "if this place is taken, this square holds this letter". Nothing is implied
            // the other way, so a letter variable may be true without a place that needs it.
            encoding.clauses.push_back(
                {-variable, letterVariable(encoding, square, static_cast<unsigned char>(word[i]))});
        }
    }
    for (const std::vector<int>& places : wordPlaces) {
        // At least one place of the word must be true. No clause forbids a second one, so a model
        // may place a word twice.
        encoding.clauses.push_back(places);  // empty when the word fits nowhere: unsatisfiable
    }
    // Groups the letter variables by square; only letters that some place could put there have
    // one.
    std::map<std::uint32_t, std::vector<int>> squareLetters;
    for (const auto& [key, variable] : encoding.letters) {
        squareLetters[key.first].push_back(variable);
    }
    for (const auto& [square, variables] : squareLetters) {
        for (std::size_t a = 0; a < variables.size(); ++a) {
            for (std::size_t b = a + 1; b < variables.size(); ++b) {
                // No two letters of a square may both be true. Three possible letters give three
                // such pairs, and a square with one letter needs no clause.
                encoding.clauses.push_back({-variables[a], -variables[b]});
            }
        }
    }
    return encoding;
}

// 1 when the model places every word with every square holding one letter.
bool isLayout(const Encoding& encoding, const std::vector<std::string>& words, std::uint32_t n,
              const std::vector<bool>& isTrue) {
    // '\0' marks a square that no place has filled yet.
    std::vector<char> squares(static_cast<std::size_t>(n) * n, '\0');
    std::vector<bool> isPlaced(words.size(), false);
    for (std::size_t k = 0; k < encoding.places.size(); ++k) {
        // Variable k + 1 belongs to places[k], as in encode. Only place variables are read; the
        // squares are rebuilt from the words themselves, so the check does not lean on the
        // solver's letter variables.
        if (!isTrue[k + 1]) {
            continue;
        }
        const Place& place = encoding.places[k];
        const std::string& word = words[place.word];
        for (std::size_t i = 0; i < word.size(); ++i) {
            const int row = static_cast<int>(place.row) + static_cast<int>(i) * place.direction.rowStep;
            const int column =
                static_cast<int>(place.column) + static_cast<int>(i) * place.direction.columnStep;
            char& square = squares[static_cast<std::size_t>(row) * n + static_cast<std::size_t>(column)];
            // Crossing words may share a square only when they agree on its letter.
            if (square != '\0' && square != word[i]) {
                return false;
            }
            square = word[i];
        }
        isPlaced[place.word] = true;
    }
    for (const bool placed : isPlaced) {
        if (!placed) {
            return false;
        }
    }
    return true;
}

}  // namespace

ExactResult placeExactly(const std::vector<std::string>& words, std::uint32_t n,
                         std::uint32_t level, std::uint32_t cpuSeconds) {
    ExactResult result;
    const Encoding encoding = encode(words, n, level);
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char folderTemplate[] = "/tmp/glyphgrid-exact-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr) {
        result.problem = "no temporary folder";
        return result;
    }
    const std::filesystem::path folder = folderTemplate;
    const std::string problemPath = folder / "problem.cnf";
    const std::string answerPath = folder / "answer.txt";
    {
        // The inner block closes the stream, which flushes the whole problem to disk before the
        // solver opens it.
        std::ofstream problem(problemPath);
        // The DIMACS header states the number of variables and then of clauses; each clause
        // follows as its literals, ended by 0.
        problem << "p cnf " << encoding.places.size() + encoding.letters.size() << ' '
                << encoding.clauses.size() << '\n';
        for (const std::vector<int>& clause : encoding.clauses) {
            for (const int literal : clause) {
                problem << literal << ' ';
            }
            problem << "0\n";
        }
    }
    // The solver's own output is of no use here: its answer goes to answerPath.
    const std::string limit = "-cpu-lim=" + std::to_string(cpuSeconds);
    // The array holds pointers into the strings above, which must stay alive and unchanged until
    // the solver has been started.
    const char* arguments[] = {"minisat", "-verb=0", limit.c_str(), problemPath.c_str(),
                               answerPath.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "minisat", &actions, nullptr,
                                     const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // posix_spawnp returns 0 on success, and only then is there a child to wait for. The exit
    // status is not examined, since the verdict is taken from the answer file.
    if (spawned != 0 || waitpid(child, &status, 0) != child) {
        result.problem = "minisat could not be run (tools/setup.sh bench installs it)";
        std::filesystem::remove_all(folder);
        return result;
    }
    // Wall time from just before the start of the solver to its end; encoding and writing the
    // problem are not included.
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream answer(answerPath);
    std::string verdict;
    answer >> verdict;
    if (verdict == "UNSAT") {
        result.verdict = ExactVerdict::UNPLACEABLE;
    } else if (verdict == "SAT") {
        // Indexed by variable number, so it has one entry more than there are variables and entry
        // 0 stays false.
        std::vector<bool> isTrue(encoding.places.size() + encoding.letters.size() + 1, false);
        int literal = 0;
        // The model is a list of signed variables ended by 0: "1 -2 3 0" sets entries 1 and 3 and
        // leaves 2 false.
        while (answer >> literal && literal != 0) {
            if (literal > 0 && static_cast<std::size_t>(literal) < isTrue.size()) {
                isTrue[static_cast<std::size_t>(literal)] = true;
            }
        }
        if (isLayout(encoding, words, n, isTrue)) {
            result.verdict = ExactVerdict::PLACEABLE;
        } else {
            // The verdict stays UNKNOWN here, so a model that fails the check is never reported as
            // PLACEABLE.
            result.problem = "minisat's model is no layout";
        }
    } else {
        // Reached when the file is missing or empty or starts with any other word, as when the
        // solver stops at its CPU limit.
        result.problem = "no verdict within " + std::to_string(cpuSeconds) + " s";
    }
    std::filesystem::remove_all(folder);
    return result;
}

}  // namespace bench
