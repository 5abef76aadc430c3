// The desktop's puzzle export: no front end beside the window takes the words or the grid, and
// a player gets a puzzle again by the commands that play and print it.
#include "puzzle/puzzleExport.h"

#include <cstring>

namespace {

// `text` as one word of a POSIX shell: as it is when it holds only characters no shell treats
// specially, else in single quotes, each single quote written '\''.
std::string shellWord(const char* text) {
    constexpr const char* PLAIN = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                  "_-./+,:@%=";
    if (text[0] != '\0' && std::strspn(text, PLAIN) == std::strlen(text)) {
        return text;
    }
    std::string word = "'";
    for (const char* c = text; *c != '\0'; ++c) {
        word += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
    }
    return word + "'";
}

}  // namespace

void exportPuzzle(const char (*)[GRID_CAPACITY], std::uint32_t, const char (*)[MAX_WORD_LENGTH],
                  std::uint32_t, const LetterTable&, std::uint32_t, int) {}

std::string replayLines(const char* program, const std::string& arguments, const char* path) {
    // A file named like an option is named by its folder, so that it stays a file.
    const std::string file = path[0] == '-' ? std::string("./") + path : std::string(path);
    const std::string tail = " " + arguments + " " + shellWord(file.c_str()) + "\n";
    return "Play it again:\n  " + std::string(program) + tail + "Print it:\n  glyphgrid-sheet" +
           tail;
}
