// Test helpers for the commands that play a puzzle again: file names a shell treats specially,
// what the entry's startGame double logged of a game (its words, rows and the commands it
// names), and a command run as pasted into a shell.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "childProcess.h"

namespace replay {

// File names a shell treats specially, in the commands that play a puzzle again.
inline const char* const REPLAY_NAMES[] = {
    "my words.txt",      "it's.txt", "$(touch PWNED).txt", "`touch PWNED`.txt",
    "a\nb.txt",          "-words.txt", "\"x\" y;z&.txt",
    "W\xC3\xB6rter der Woche \xE2\x80\x93 3b.txt",
};

// Everything that makes a puzzle besides its list and number, which every replay form names.
inline const std::vector<std::string> REPLAY_OPTIONS = {"--level", "2",  "--size",     "12",
                                                        "--pick",  "4",  "--lowercase"};

// What the double was handed for one game: the words and rows, whether they are shown small,
// and the commands its standard output line and its F1 box name.
struct ReplayedGame {
    std::vector<std::string> words;
    std::vector<std::string> rows;
    std::string lowercase;
    std::string lineCommand;   // the standard output line's, after "Puzzle N (...): "
    std::string playCommand;   // the F1 box's "Play it again:"
    std::string printCommand;  // the F1 box's "Print it:"
};

// The text between `from` and `to` in `text` (to its end without `to`).
inline std::string between(const std::string& text, const std::string& from,
                           const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) {
        return "";
    }
    const std::size_t end = text.find(to, start + from.size());
    return text.substr(start + from.size(),
                       end == std::string::npos ? std::string::npos : end - start - from.size());
}

inline ReplayedGame replayedGameOf(const std::string& log) {
    ReplayedGame game;
    // The line is logged as it is, a line feed of a file name included.
    const std::string line = between(log, "puzzleLine ", "\nlevel ");
    game.lineCommand = line.substr(line.find(": ") + 2);
    std::string help;
    std::istringstream lines(log);
    for (std::string entry; std::getline(lines, entry);) {
        if (entry.starts_with("help ")) {
            help += entry.substr(5) + "\n";
        } else if (entry.starts_with("word ")) {
            game.words.push_back(entry.substr(5));
        } else if (entry.starts_with("row ")) {
            game.rows.push_back(entry.substr(4));
        } else if (entry.starts_with("lowercase ")) {
            game.lowercase = entry.substr(10);
        }
    }
    game.playCommand = between(help, "Play it again:\n  ", "\nPrint it:");
    game.printCommand = between(help, "Print it:\n  ", "\n\nAny key");
    return game;
}

// Runs `command` as pasted into a shell in `folder`, with `bin` first on the path (where
// "glyphgrid" is the entry's double).
inline ChildResult runPasted(const std::string& command, const std::filesystem::path& folder,
                             const std::filesystem::path& bin, const std::string& log) {
    const char* path = std::getenv("PATH");
    return runChild({"/usr/bin/env", "PATH=" + bin.string() + ":" + (path != nullptr ? path : ""),
                     "GLYPHGRID_START_GAME_LOG=" + log, "/bin/sh", "-c", "cd \"$0\" && " + command,
                     folder.string()});
}

}  // namespace replay
