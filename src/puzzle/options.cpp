// Reads the command-line options of every program of the game (the game, the plain game, the
// page's game and the sheet) from one table, and writes a puzzle's options back as arguments.
#include "puzzle/options.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "puzzle/puzzleNumber.h"

namespace {

// What an option's value is, and where it goes.
enum OptionValue {
    VALUE_NONE,    // a flag: `field` is set to `lowest`
    VALUE_NUMBER,  // decimal digits, from `lowest` to `highest`
    VALUE_WORD,    // one of `words` in any case: `field` is set to its index
    VALUE_TEXT,    // any text but the empty one
};

// The fields an option sets.
enum OptionField {
    FIELD_NUMBER,
    FIELD_LEVEL,
    FIELD_SIZE,
    FIELD_PICK,
    FIELD_LOWERCASE,
    FIELD_CLEAN,
    FIELD_AVOID,
    FIELD_COUNT,
    FIELD_PAPER,
    FIELD_KEY,
    FIELD_NAME_LINE,
    FIELD_PLAY_LINE,
    FIELD_KEY_APART,
    FIELD_TITLE,
    FIELD_OUTPUT,
};

struct Option {
    const char* name;
    int programs;  // the OptionProgram values that take it, or-ed
    OptionValue value;
    OptionField field;
    std::uint32_t lowest;
    std::uint32_t highest;
    const char* words[2];        // VALUE_WORD: the values, each stored as its index
    const char* missingMessage;  // the value missing (or empty, for VALUE_TEXT)
    const char* invalidMessage;  // a printf format of the value given
};

constexpr int BOTH = PROGRAM_GAME | PROGRAM_SHEET;

constexpr Option OPTIONS[] = {
    {"--puzzle", BOTH, VALUE_NUMBER, FIELD_NUMBER, 0, MAX_PUZZLE_NUMBER, {},
     PUZZLE_MISSING_MESSAGE, PUZZLE_INVALID_MESSAGE},
    {"--level", BOTH, VALUE_NUMBER, FIELD_LEVEL, MIN_LEVEL, MAX_LEVEL, {},
     "The option --level needs a level, 1, 2 or 3\n",
     "Not a level: '%s' (a level is 1, 2 or 3: 3 hides words in all eight directions)\n"},
    {"--size", BOTH, VALUE_NUMBER, FIELD_SIZE, MIN_GRID_SIZE, MAX_GRID_SIZE, {},
     "The option --size needs a grid size, 8 to 30 squares\n",
     "Not a grid size: '%s' (a grid size is a whole number of squares from 8 to 30)\n"},
    {"--pick", BOTH, VALUE_NUMBER, FIELD_PICK, 1, MAX_PICK, {},
     "The option --pick needs a number of words to pick, 1 to 100\n",
     "Not a number of words to pick: '%s' (a whole number from 1 to 100)\n"},
    {"--lowercase", BOTH, VALUE_NONE, FIELD_LOWERCASE, 1, 1, {}, nullptr, nullptr},
    {"--clean", BOTH, VALUE_NONE, FIELD_CLEAN, 1, 1, {}, nullptr, nullptr},
    {"--avoid", BOTH, VALUE_TEXT, FIELD_AVOID, 0, 0, {},
     "The option --avoid needs a file of words to keep out of the fill\n", nullptr},
    {"--count", PROGRAM_SHEET, VALUE_NUMBER, FIELD_COUNT, 1, MAX_SHEET_COUNT, {},
     "The option --count needs a number of puzzles, 1 to 100\n",
     "Not a number of puzzles: '%s' (a whole number from 1 to 100)\n"},
    {"--paper", PROGRAM_SHEET, VALUE_WORD, FIELD_PAPER, 0, 0, {"a4", "letter"},
     "The option --paper needs a paper size, a4 or letter\n",
     "Not a paper size: '%s' (a4 or letter)\n"},
    {"--key", PROGRAM_SHEET, VALUE_WORD, FIELD_KEY, 0, 0, {"all", "placed"},
     "The option --key needs placed or all\n", "Not a kind of key: '%s' (placed or all)\n"},
    {"--no-name-line", PROGRAM_SHEET, VALUE_NONE, FIELD_NAME_LINE, 0, 0, {}, nullptr, nullptr},
    {"--no-play-line", PROGRAM_SHEET, VALUE_NONE, FIELD_PLAY_LINE, 0, 0, {}, nullptr, nullptr},
    {"--keys-apart", PROGRAM_SHEET, VALUE_NONE, FIELD_KEY_APART, 1, 1, {}, nullptr, nullptr},
    {"--title", PROGRAM_SHEET, VALUE_TEXT, FIELD_TITLE, 0, 0, {},
     "The option --title needs a title\n", nullptr},
    {"--output", PROGRAM_SHEET, VALUE_TEXT, FIELD_OUTPUT, 0, 0, {},
     "The option --output needs a file name\n", nullptr},
};

// The value of `option` at argv[*i], given as "--name VALUE" or "--name=VALUE": 1 with *value
// set and *i moved to the value's argument, 0 when argv[*i] is another argument (also
// "--names"), -1 when the option is the last argument and has no value.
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

// The number field an option sets, or null for a text field.
std::uint32_t* numberField(OptionField field, ProgramChoice* choice) {
    switch (field) {
    case FIELD_NUMBER: return &choice->puzzle.number;
    case FIELD_LEVEL: return &choice->puzzle.level;
    case FIELD_SIZE: return &choice->puzzle.size;
    case FIELD_PICK: return &choice->puzzle.pick;
    case FIELD_COUNT: return &choice->sheet.count;
    case FIELD_PAPER: return &choice->sheet.paper;
    case FIELD_KEY: return &choice->sheet.key;
    default: return nullptr;
    }
}

// The value `text` of `option` as the number to store; false when the option refuses it.
bool valueOf(const Option& option, const char* text, std::uint32_t* number) {
    if (option.value == VALUE_WORD) {
        for (std::uint32_t i = 0; i < 2; ++i) {
            if (strcasecmp(text, option.words[i]) == 0) {
                *number = i;
                return true;
            }
        }
        return false;
    }
    std::uint32_t value = 0;
    if (!parsePuzzleNumber(text, &value) || value < option.lowest || value > option.highest) {
        return false;
    }
    *number = value;
    return true;
}

// Stores an option's checked value (a number, or `text` for a text field) in *choice.
void store(const Option& option, std::uint32_t number, const char* text, ProgramChoice* choice) {
    switch (option.field) {
    case FIELD_LOWERCASE: choice->puzzle.isLowercase = static_cast<int>(number); break;
    case FIELD_CLEAN: choice->puzzle.isClean = 1; break;
    case FIELD_AVOID:
        choice->puzzle.avoidPath = text;
        choice->puzzle.isClean = 1;
        break;
    case FIELD_NAME_LINE: choice->sheet.hasNameLine = static_cast<int>(number); break;
    case FIELD_PLAY_LINE: choice->sheet.hasPlayLine = static_cast<int>(number); break;
    case FIELD_KEY_APART: choice->sheet.isKeyApart = static_cast<int>(number); break;
    case FIELD_TITLE: choice->sheet.title = text; break;
    case FIELD_OUTPUT: choice->sheet.output = text; break;
    default:
        *numberField(option.field, choice) = number;
        if (option.field == FIELD_NUMBER) {
            choice->puzzle.hasNumber = 1;
        }
    }
}

}  // namespace

OptionResult readOption(OptionProgram program, int argc, char* const argv[], int* i,
                        ProgramChoice* choice, char (&message)[OPTION_MESSAGE_SIZE]) {
    for (const Option& option : OPTIONS) {
        if ((option.programs & program) == 0) {
            continue;
        }
        if (option.value == VALUE_NONE) {
            if (std::strcmp(argv[*i], option.name) != 0) {
                continue;
            }
            store(option, option.lowest, nullptr, choice);
            return OPTION_TAKEN;
        }
        const char* value = nullptr;
        const int taken = takeOptionValue(option.name, argc, argv, i, &value);
        if (taken == 0) {
            continue;
        }
        if (taken < 0 || (option.value == VALUE_TEXT && value[0] == '\0')) {
            std::snprintf(message, sizeof message, "%s", option.missingMessage);
            return OPTION_REFUSED;
        }
        std::uint32_t number = 0;
        if (option.value != VALUE_TEXT && !valueOf(option, value, &number)) {
            // The value is the user's own text: it fills the format's %s, never the format.
            std::snprintf(message, sizeof message, option.invalidMessage, value);
            return OPTION_REFUSED;
        }
        store(option, number, value, choice);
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
    if (choice.isClean != 0) {
        details += details.empty() ? "clean" : ", clean";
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
    if (choice.isClean != 0 && choice.avoidPath == nullptr) {
        arguments += " --clean";
    }
    return arguments;
}
