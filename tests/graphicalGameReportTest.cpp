// Tests what the game reports beside its window while it is played (the page's mirror for
// screen readers): the grid's place, the cursor, the line's squares, the words found and the
// win, each once, as the game itself sees them, by running startGame on the recording device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicalGameTest.h"

namespace {

using namespace screenTest;

// Writes each report as one short line: "grid 0 54 40 20 800 895", "cursor 21",
// "line 20 40 60", "line" (no line), "ended no word" (how the line ended), "found 1: 20 40 60"
// (the word and its squares), "help TEXT" and "help closed" (the F1 box), "won 185 380 512 70"
// (the win box).
class ReportLog final : public PlayReport {
public:
    std::vector<std::string> lines;

    void gridShown(float left, float top, std::uint32_t squareSize, std::uint32_t side,
                   float width, float height) override {
        lines.push_back("grid " + std::to_string(static_cast<int>(left)) + " " +
                        std::to_string(static_cast<int>(top)) + " " +
                        std::to_string(squareSize) + " " + std::to_string(side) + " " +
                        std::to_string(static_cast<int>(width)) + " " +
                        std::to_string(static_cast<int>(height)));
    }
    void cursorMoved(std::uint32_t square) override {
        lines.push_back("cursor " + std::to_string(square));
    }
    void lineChanged(const std::uint32_t* squares, std::uint32_t count) override {
        std::string line = "line";
        for (std::uint32_t k = 0; k < count; ++k) {
            line += " " + std::to_string(squares[k]);
        }
        lines.push_back(line);
    }
    void lineEnded(PlayLineEnd how) override {
        static const char* const kinds[] = {"", "no word", "found", "found before", "dropped"};
        lines.push_back(std::string("ended ") + kinds[how]);
    }
    void wordFound(std::uint32_t wordIndex, const std::uint32_t* squares,
                   std::uint32_t count) override {
        std::string line = "found " + std::to_string(wordIndex) + ":";
        for (std::uint32_t k = 0; k < count; ++k) {
            line += " " + std::to_string(squares[k]);
        }
        lines.push_back(line);
    }
    void helpShown(const char* text) override {
        lines.push_back(text != nullptr ? std::string("help ") + text : "help closed");
    }
    void gameWon(float left, float top, float width, float height) override {
        lines.push_back("won " + std::to_string(static_cast<int>(left)) + " " +
                        std::to_string(static_cast<int>(top)) + " " +
                        std::to_string(static_cast<int>(width)) + " " +
                        std::to_string(static_cast<int>(height)));
    }
};

Script tap(int raylibKey) {
    ScriptedFrame frame;
    frame.keysTapped = {raylibKey};
    return {frame, idle()};
}

Script taps(std::initializer_list<int> raylibKeys) {
    Script script;
    for (const int raylibKey : raylibKeys) {
        script = script + tap(raylibKey);
    }
    return script;
}

// CAT along row 0 from the corner, DOG down column 0 below it; two words, 20 x 20 squares of
// 40 pixels below the 54-pixel banner, one row of words below the grid.
Game reportedGame(ReportLog& log, std::uint32_t level = 1) {
    Game game{gridOf({"CAT", "D", "O", "G"}), {"CAT", "DOG"}};
    game.level = level;
    game.report = &log;
    return game;
}

struct ReportCase {
    const char* name;
    std::uint32_t level;
    Script script;
    std::vector<std::string> reports;  // after the grid's
};

TEST(GameReport, TellsEachChangeOfCursorLineFoundWordsAndTheWinOnce) {
    const ReportCase cases[] = {
        {"keys: the first arrow shows the cursor on the corner, Enter to Enter finds CAT", 1,
         taps({KEY_RIGHT, KEY_RIGHT, KEY_LEFT, KEY_ENTER, KEY_RIGHT, KEY_RIGHT, KEY_ENTER}),
         {"cursor 0", "cursor 1", "cursor 0", "line 0", "cursor 1", "line 0 1", "cursor 2",
          "line 0 1 2", "line", "ended found", "found 0: 0 1 2"}},
        {"a drag finds DOG, then CAT: the line as it grows, the words, then the win", 1,
         drag(centre(1, 0), centre(3, 0)) + drag(centre(0, 0), centre(0, 2)),
         {"line 20", "line 20 40 60", "line", "ended found", "found 1: 20 40 60", "line 0",
          "line 0 1 2", "line", "ended found", "found 0: 0 1 2", "won 185 380 512 70"}},
        {"a line that spells nothing ends unfound; Backspace drops a marked line", 1,
         drag(centre(0, 0), centre(0, 1)) + taps({KEY_DOWN, KEY_ENTER, KEY_BACKSPACE}),
         {"line 0", "line 0 1", "line", "ended no word", "cursor 0", "line 0", "line",
          "ended dropped"}},
        {"CAT traced again, at its place or the other way, is told as found before", 2,
         drag(centre(0, 0), centre(0, 2)) + drag(centre(0, 2), centre(0, 0)),
         {"line 0", "line 0 1 2", "line", "ended found", "found 0: 0 1 2", "line 2",
          "line 2 1 0", "line", "ended found before"}},
        {"F1 drops the marked line and shows its box's text; a key closes it", 1,
         taps({KEY_DOWN, KEY_ENTER, KEY_F1, KEY_N}),
         {"cursor 0", "line 0", "line", "ended dropped", "help Keys\nMore keys", "help closed"}},
        {"at level 2 a line drawn from the end gives its squares from where it began", 2,
         drag(centre(3, 0), centre(1, 0)),
         {"line 60", "line 60 40 20", "line", "ended found", "found 1: 20 40 60"}},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReportLog log;
        Game game = reportedGame(log, c.level);
        game.helpText = "Keys\nMore keys";
        runGame(game, c.script);
        std::vector<std::string> expected = {"grid 0 54 40 20 800 895"};
        expected.insert(expected.end(), c.reports.begin(), c.reports.end());
        EXPECT_EQ(log.lines, expected);
    }
}

// The report changes nothing that is drawn: the same play draws the same frames with and
// without it.
TEST(GameReport, DrawsTheSameFramesAsAGameWithoutIt) {
    const Script script = taps({KEY_RIGHT, KEY_ENTER, KEY_RIGHT}) +
                          drag(centre(1, 0), centre(3, 0)) + drag(centre(0, 0), centre(0, 2));
    Game plain{gridOf({"CAT", "D", "O", "G"}), {"CAT", "DOG"}};
    runGame(plain, script);
    std::vector<std::string> unreported;
    for (const DrawCall& call : platform::recordedDrawCalls()) {
        unreported.push_back(std::to_string(call.frame) + " " + platform::toString(call));
    }
    ReportLog log;
    runGame(reportedGame(log), script);
    std::vector<std::string> reported;
    for (const DrawCall& call : platform::recordedDrawCalls()) {
        reported.push_back(std::to_string(call.frame) + " " + platform::toString(call));
    }
    EXPECT_EQ(reported, unreported);
    EXPECT_EQ(log.lines.back(), "won 185 380 512 70");
}

}  // namespace
