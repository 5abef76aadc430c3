// Reads the command-line options that every program of the game takes alike (the puzzle number,
// the level, the grid's size and the words picked) and names a puzzle by them.
#include "puzzle/options.h"

#include <cstdio>
#include <cstring>

#include "puzzle/puzzleNumber.h"

namespace {

constexpr const char* LEVEL_MISSING_MESSAGE = "The option --level needs a level, 1, 2 or 3\n";
constexpr const char* LEVEL_INVALID_MESSAGE =
    "Not a level: '%s' (a level is 1, 2 or 3: 3 hides words in all eight directions)\n";
constexpr const char* SIZE_MISSING_MESSAGE =
    "The option --size needs a grid size, 8 to 30 squares\n";
constexpr const char* SIZE_INVALID_MESSAGE =
    "Not a grid size: '%s' (a grid size is a whole number of squares from 8 to 30)\n";
constexpr const char* PICK_MISSING_MESSAGE =
    "The option --pick needs a number of words to pick, 1 to 100\n";
constexpr const char* PICK_INVALID_MESSAGE =
    "Not a number of words to pick: '%s' (a whole number from 1 to 100)\n";

// Reads `text` as a whole number from `lowest` to `highest`, digits only.
bool parseNumberIn(const char* text, std::uint32_t lowest, std::uint32_t highest,
                   std::uint32_t* number) {
    std::uint32_t value = 0;
    if (!parsePuzzleNumber(text, &value) || value < lowest || value > highest) {
        return false;
    }
    *number = value;
    return true;
}

}  // namespace

int takeOptionValue(const char* option, int argc, char* const argv[], int* i, const char** value) {
    const char* argument = argv[*i];
    const std::size_t length = std::strlen(option);
    if (std::strncmp(argument, option, length) != 0) {
        return 0;
    }
    if (argument[length] == '=') {
        *value = argument + length + 1;
        return 1;
    }
    if (argument[length] != '\0') {
        return 0;
    }
    if (*i + 1 >= argc) {
        return -1;
    }
    *value = argv[++*i];
    return 1;
}

OptionResult readPuzzleOption(int argc, char* const argv[], int* i, PuzzleChoice* choice,
                              char (&message)[OPTION_MESSAGE_SIZE]) {
    struct Option {
        const char* name;
        std::uint32_t PuzzleChoice::*field;
        std::uint32_t lowest;
        std::uint32_t highest;
        const char* missingMessage;
        const char* invalidMessage;  // a printf format of the value given
    };
    static constexpr Option OPTIONS[] = {
        {"--puzzle", &PuzzleChoice::number, 0, MAX_PUZZLE_NUMBER, PUZZLE_MISSING_MESSAGE,
         PUZZLE_INVALID_MESSAGE},
        {"--level", &PuzzleChoice::level, MIN_LEVEL, MAX_LEVEL, LEVEL_MISSING_MESSAGE,
         LEVEL_INVALID_MESSAGE},
        {"--size", &PuzzleChoice::size, MIN_GRID_SIZE, MAX_GRID_SIZE, SIZE_MISSING_MESSAGE,
         SIZE_INVALID_MESSAGE},
        {"--pick", &PuzzleChoice::pick, 1, MAX_PICK, PICK_MISSING_MESSAGE, PICK_INVALID_MESSAGE},
    };
    if (std::strcmp(argv[*i], "--lowercase") == 0) {
        choice->isLowercase = 1;
        return OPTION_TAKEN;
    }
    for (const Option& option : OPTIONS) {
        const char* value = nullptr;
        const int taken = takeOptionValue(option.name, argc, argv, i, &value);
        if (taken == 0) {
            continue;
        }
        if (taken < 0) {
            std::snprintf(message, sizeof message, "%s", option.missingMessage);
            return OPTION_REFUSED;
        }
        if (!parseNumberIn(value, option.lowest, option.highest, &(choice->*option.field))) {
            // The value is the user's own text: it fills the format's %s, never the format.
            std::snprintf(message, sizeof message, option.invalidMessage, value);
            return OPTION_REFUSED;
        }
        if (option.field == &PuzzleChoice::number) {
            choice->hasNumber = 1;
        }
        return OPTION_TAKEN;
    }
    return OPTION_OTHER;
}

std::string puzzleName(std::uint32_t number, const PuzzleChoice& choice) {
    std::string name = "Puzzle " + std::to_string(number);
    std::string details;
    if (choice.level != DEFAULT_LEVEL) {
        details = "level " + std::to_string(choice.level);
    }
    if (choice.size != GRID_SIZE) {
        details += (details.empty() ? "size " : ", size ") + std::to_string(choice.size);
    }
    return details.empty() ? name : name + " (" + details + ")";
}

std::string puzzleArguments(std::uint32_t number, const PuzzleChoice& choice) {
    std::string arguments = "--puzzle " + std::to_string(number);
    if (choice.level != DEFAULT_LEVEL) {
        arguments += " --level " + std::to_string(choice.level);
    }
    if (choice.size != GRID_SIZE) {
        arguments += " --size " + std::to_string(choice.size);
    }
    if (choice.pick != 0) {
        arguments += " --pick " + std::to_string(choice.pick);
    }
    if (choice.isLowercase != 0) {
        arguments += " --lowercase";
    }
    return arguments;
}
