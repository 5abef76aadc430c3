// A program's standard error without the notes of fills that spell a word of the built-in
// lists ("The fill of Puzzle N spells ...: --clean ..."), which a test of something else need
// not expect: whether a fill spells one depends on the words and the number alone.
#pragma once

#include <string>

inline std::string withoutFillNotes(const std::string& errors) {
    std::string kept;
    std::size_t start = 0;
    while (start < errors.size()) {
        const std::size_t end = errors.find('\n', start);
        const std::size_t next = end == std::string::npos ? errors.size() : end + 1;
        const std::string line = errors.substr(start, next - start);
        const bool isFillNote = line.rfind("The fill of Puzzle ", 0) == 0 &&
                                line.find(": --clean makes a fill without such words.") !=
                                    std::string::npos;
        if (!isFillNote) {
            kept += line;
        }
        start = next;
    }
    return kept;
}
