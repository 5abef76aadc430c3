// Tests playing with the keyboard alone (the cursor, marking a line with Enter and ending it)
// by running startGame on the recording device.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphicalGameTest.h"
#include "recordedDrawLog.h"

namespace {

using namespace screenTest;

const std::string YELLOW_FRAME = "fdf900ff";

// CAT along row 0 from the corner, DOG down column 0 below it.
Rows keyGrid() { return gridOf({"CAT", "D", "O", "G"}); }

const std::vector<std::string> KEY_WORDS = {"CAT", "DOG"};

// A key pressed and released within one frame, then a frame without keys.
Script key(int raylibKey) {
    ScriptedFrame tap;
    tap.keysTapped = {raylibKey};
    return {tap, idle()};
}

Script keys(std::initializer_list<int> raylibKeys) {
    Script script;
    for (const int raylibKey : raylibKeys) {
        script = script + key(raylibKey);
    }
    return script;
}

// `raylibKey` held for `frames` frames, the system repeating it in each but the first, then
// released.
Script holdRepeating(int raylibKey, int frames) {
    Script script;
    for (int k = 0; k < frames; ++k) {
        ScriptedFrame frame;
        frame.keysDown = {raylibKey};
        if (k > 0) {
            frame.keysRepeated = {raylibKey};
        }
        script.push_back(frame);
    }
    script.push_back(idle());
    return script;
}

// `raylibKey` held down for `frames` frames without repeats, then released.
Script holdStill(int raylibKey, int frames) {
    ScriptedFrame frame;
    frame.keysDown = {raylibKey};
    return Script(static_cast<std::size_t>(frames), frame) + Script{idle()};
}

// The square of the cursor drawn in `frame`: where its outermost yellow outline starts.
std::optional<Square> cursorOf(int frame) {
    for (const DrawCall& call : callsOf(frame)) {
        if (call.kind == DrawKind::RectangleLines && hex(call.color) == YELLOW_FRAME) {
            return Square{(call.y - 1 - 54) / 40, (call.x - 1) / 40};
        }
    }
    return std::nullopt;
}

// The white lines drawn in `frame`, in the notation of toString.
std::vector<std::string> whiteLinesOf(int frame) {
    std::vector<std::string> lines;
    for (const DrawCall& call : callsOf(frame)) {
        if (call.kind == DrawKind::Line && hex(call.color) == WHITE_LINE) {
            lines.push_back(platform::toString(call));
        }
    }
    return lines;
}

std::vector<std::string> lineBetween(Square from, Square to) {
    const Vector2 start = centre(from.first, from.second);
    const Vector2 end = centre(to.first, to.second);
    return {"line " + std::to_string(static_cast<int>(start.x)) + " " +
            std::to_string(static_cast<int>(start.y)) + " " +
            std::to_string(static_cast<int>(end.x)) + " " + std::to_string(static_cast<int>(end.y)) +
            " " + WHITE_LINE};
}

const Squares CAT_SQUARES = {{0, 0}, {0, 1}, {0, 2}};
const Squares DOG_SQUARES = {{1, 0}, {2, 0}, {3, 0}};

struct KeyCase {
    const char* name;
    Script script;
    std::optional<Square> cursor;     // in the last frame
    std::vector<std::string> line;    // white lines of the last frame
    Squares found;                    // green in the last frame
    std::vector<bool> struck;         // per listed word
};

void expectCase(const KeyCase& c) {
    SCOPED_TRACE(c.name);
    runGame({keyGrid(), KEY_WORDS}, c.script);
    const int last = lastFrame();
    EXPECT_EQ(cursorOf(last), c.cursor);
    EXPECT_EQ(whiteLinesOf(last), c.line);
    EXPECT_EQ(squaresMarked(last, 'g'), c.found);
    EXPECT_EQ(struckOf(last), c.struck);
}

const std::vector<bool> NONE_STRUCK = {false, false};

TEST(KeyboardPlay, CursorMoves) {
    const KeyCase cases[] = {
        {"no key: no cursor", {idle(), idle()}, std::nullopt, {}, {}, NONE_STRUCK},
        {"the first arrow shows the cursor on (0, 0)", key(KEY_DOWN), Square{0, 0}, {}, {},
         NONE_STRUCK},
        {"each later arrow moves it one square", keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_DOWN}),
         Square{1, 2}, {}, {}, NONE_STRUCK},
        {"it stops at the top and left edges", keys({KEY_UP, KEY_UP, KEY_LEFT, KEY_DOWN, KEY_LEFT}),
         Square{1, 0}, {}, {}, NONE_STRUCK},
        {"it stops at the right edge", holdRepeating(KEY_RIGHT, 25), Square{0, 19}, {}, {},
         NONE_STRUCK},
        {"it stops at the bottom edge", key(KEY_LEFT) + holdRepeating(KEY_DOWN, 24),
         Square{19, 0}, {}, {}, NONE_STRUCK},
        {"a held key moves once a repeat", holdRepeating(KEY_RIGHT, 4), Square{0, 3}, {}, {},
         NONE_STRUCK},
        {"a held key without repeats moves once", key(KEY_UP) + holdStill(KEY_DOWN, 5),
         Square{1, 0}, {}, {}, NONE_STRUCK},
        {"Enter and Backspace before the first arrow do nothing",
         keys({KEY_ENTER, KEY_BACKSPACE, KEY_KP_ENTER}), std::nullopt, {}, {}, NONE_STRUCK},
        {"Enter before the first arrow marks nothing", keys({KEY_ENTER, KEY_RIGHT}), Square{0, 0},
         {}, {}, NONE_STRUCK},
    };
    for (const KeyCase& c : cases) {
        expectCase(c);
    }
}

TEST(KeyboardPlay, MarkingLines) {
    const KeyCase cases[] = {
        {"Enter marks the cursor's square", keys({KEY_RIGHT, KEY_ENTER}), Square{0, 0},
         lineBetween({0, 0}, {0, 0}), {}, NONE_STRUCK},
        {"the line runs from the mark to the cursor",
         keys({KEY_RIGHT, KEY_ENTER, KEY_RIGHT, KEY_RIGHT}), Square{0, 2},
         lineBetween({0, 0}, {0, 2}), {}, NONE_STRUCK},
        {"ending on a word along the row",
         keys({KEY_RIGHT, KEY_ENTER, KEY_RIGHT, KEY_RIGHT, KEY_ENTER}), Square{0, 2}, {},
         CAT_SQUARES, {true, false}},
        {"ending on a word read backwards",
         keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_ENTER, KEY_LEFT, KEY_LEFT, KEY_ENTER}),
         Square{0, 0}, {}, CAT_SQUARES, {true, false}},
        {"ending on a word down the column",
         keys({KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_KP_ENTER}), Square{3, 0}, {},
         DOG_SQUARES, {false, true}},
        {"the first arrow picks the row",
         keys({KEY_RIGHT, KEY_ENTER, KEY_RIGHT, KEY_DOWN, KEY_UP, KEY_RIGHT, KEY_ENTER}),
         Square{0, 2}, {}, CAT_SQUARES, {true, false}},
        {"the first arrow picks the column",
         keys({KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_RIGHT, KEY_DOWN}), Square{3, 0},
         lineBetween({1, 0}, {3, 0}), {}, NONE_STRUCK},
        {"an arrow against the edge picks too",
         keys({KEY_DOWN, KEY_ENTER, KEY_LEFT, KEY_DOWN}), Square{0, 0},
         lineBetween({0, 0}, {0, 0}), {}, NONE_STRUCK},
        {"ending on no word", keys({KEY_RIGHT, KEY_ENTER, KEY_RIGHT, KEY_ENTER}), Square{0, 1}, {},
         {}, NONE_STRUCK},
        {"ending one square too far",
         keys({KEY_RIGHT, KEY_ENTER, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_ENTER}), Square{0, 3},
         {}, {}, NONE_STRUCK},
        {"Backspace drops the mark untested, and the cursor moves freely again",
         keys({KEY_RIGHT, KEY_ENTER, KEY_RIGHT, KEY_RIGHT, KEY_BACKSPACE, KEY_DOWN}), Square{1, 2},
         {}, {}, NONE_STRUCK},
        {"a held Enter marks once", key(KEY_RIGHT) + holdRepeating(KEY_ENTER, 4), Square{0, 0},
         lineBetween({0, 0}, {0, 0}), {}, NONE_STRUCK},
        {"a held arrow runs along the line", keys({KEY_RIGHT, KEY_ENTER}) +
         holdRepeating(KEY_RIGHT, 2) + key(KEY_ENTER), Square{0, 2}, {}, CAT_SQUARES,
         {true, false}},
    };
    for (const KeyCase& c : cases) {
        expectCase(c);
    }
}

TEST(KeyboardPlay, MouseAndKeysTogether) {
    ScriptedFrame heldWithArrow = held(centre(0, 0));
    heldWithArrow.keysTapped = {KEY_DOWN};
    ScriptedFrame heldWithEnter = held(centre(0, 2));
    heldWithEnter.keysTapped = {KEY_ENTER};
    const KeyCase cases[] = {
        {"a mouse press drops the mark; Enter then marks anew",
         keys({KEY_RIGHT, KEY_ENTER, KEY_RIGHT, KEY_RIGHT}) +
             drag(centre(10, 10), centre(10, 12)) + key(KEY_ENTER),
         Square{0, 2}, lineBetween({0, 2}, {0, 2}), {}, NONE_STRUCK},
        {"arrows and Enter during a drag change neither the drag nor the cursor",
         key(KEY_RIGHT) + Script{held(centre(0, 0)), heldWithArrow, heldWithEnter,
                                 up(centre(0, 2)), idle()},
         Square{0, 0}, {}, CAT_SQUARES, {true, false}},
    };
    for (const KeyCase& c : cases) {
        expectCase(c);
    }
}

TEST(KeyboardPlay, DuringADragTheMouseLineIsDrawnUnchanged) {
    ScriptedFrame heldWithArrow = held(centre(0, 2));
    heldWithArrow.keysTapped = {KEY_DOWN};
    runGame({keyGrid(), KEY_WORDS}, key(KEY_RIGHT) + Script{held(centre(0, 0)), heldWithArrow});
    EXPECT_EQ(whiteLinesOf(lastFrame()), lineBetween({0, 0}, {0, 2}));
    EXPECT_EQ(cursorOf(lastFrame()), (Square{0, 0}));
}

TEST(KeyboardPlay, KeysAloneReachTheWin) {
    const Script script = keys({KEY_RIGHT, KEY_ENTER, KEY_RIGHT, KEY_RIGHT, KEY_ENTER, KEY_LEFT,
                                KEY_LEFT, KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    runGame({keyGrid(), KEY_WORDS}, script);
    EXPECT_FALSE(showsWin(lastFrame() - 2));  // the frames of the last Enter
    EXPECT_TRUE(showsWin(lastFrame() - 1));
    EXPECT_TRUE(showsWin(lastFrame()));
    EXPECT_EQ(struckOf(lastFrame()), (std::vector<bool>{true, true}));
}

// The cursor's frame goes after the squares and before the word list; the keyboard's line
// where the mouse line goes, last.
TEST(KeyboardPlay, DrawOrder) {
    runGame({keyGrid(), KEY_WORDS}, keys({KEY_RIGHT, KEY_ENTER, KEY_RIGHT}));
    const std::vector<std::string> lines = linesOf(lastFrame());
    const std::string lastSquare = "text \".\" 770 824 30 c8c8c8ff";
    const std::vector<std::string> run = {lastSquare, "lines 41 55 35 35 " + YELLOW_FRAME, "lines 42 56 33 33 " + YELLOW_FRAME,
           "lines 43 57 31 31 " + YELLOW_FRAME, "text \"CAT\" 5 869 18 ffffffff"};
    EXPECT_TRUE(containsRun(lines, run));
    EXPECT_EQ(lines.back(), lineBetween({0, 0}, {0, 1}).front());
}

// After the win the arrows still move the cursor, and on a square under the win box the box
// hides it, at any scale: its frame is drawn before the box.
TEST(KeyboardPlay, TheWinBoxCoversTheCursor) {
    Script script = keys({KEY_RIGHT, KEY_ENTER, KEY_RIGHT, KEY_RIGHT, KEY_ENTER, KEY_LEFT,
                          KEY_LEFT, KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    script = script + keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN});
    for (int k = 0; k < 8; ++k) {
        script = script + key(KEY_RIGHT);
    }
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        runGame({keyGrid(), KEY_WORDS}, script, true, scale);
        ASSERT_TRUE(showsWin(lastFrame()));
        EXPECT_EQ(cursorOf(lastFrame()), (Square{9, 8}));
        // The win box spans (185, 380) to (697, 450); the cursor's square (9, 8) lies inside.
        int yellow = 0;
        for (int y = static_cast<int>(380 * scale); y < static_cast<int>(450 * scale); ++y) {
            for (int x = static_cast<int>(185 * scale); x < static_cast<int>(697 * scale); ++x) {
                yellow += hex(platform::pixelAt(x, y)) == YELLOW_FRAME ? 1 : 0;
            }
        }
        EXPECT_EQ(yellow, 0);
    }
}

// The frame is 3 pixels wide inside the outlines: on square (0, 0), row 5 of the square is
// crossed by the left outline, the frame's two sides and the three right outlines.
TEST(KeyboardPlay, CursorPixels) {
    runGame({keyGrid(), KEY_WORDS}, key(KEY_UP));
    const Color gray = LIGHTGRAY;
    const Color yellow = YELLOW;
    const Color blue = DARKBLUE;
    auto expected = [&](int offset) {
        if (offset == 0 || (offset >= 36 && offset <= 38)) {
            return gray;
        }
        if ((offset >= 1 && offset <= 3) || (offset >= 33 && offset <= 35)) {
            return yellow;
        }
        return blue;
    };
    for (int offset = 0; offset < 40; ++offset) {
        SCOPED_TRACE(offset);
        const Color across = platform::pixelAt(offset, 54 + 5);  // above the letter
        const Color down = platform::pixelAt(5, 54 + offset);    // left of the letter
        EXPECT_EQ(hex(across), hex(expected(offset)));
        EXPECT_EQ(hex(down), hex(expected(offset)));
    }
    // The square beside it has no frame.
    EXPECT_EQ(hex(platform::pixelAt(40 + 2, 54 + 5)), hex(blue));
}

// ---- Nothing changes for a player who never touches the arrows ----------------------------

// A small game played with the mouse alone: a word found, a line over no word, typing, a word
// found backwards and the win by a click.
Script mouseGame() {
    return Script{idle()} + drag({20, 74}, {100, 74}) + Script{typing(U"ze")} +
           drag({20, 114}, {140, 154}) + drag({140, 114}, {60, 114}) +
           Script{held({20, 194}), up({20, 194}), idle(), typing(U"q"), idle()};
}

// The draw log of mouseGame is kept as the screen drew it before it had keyboard play
// (tests/graphicalGameNoKeysDrawLog.txt, its frames in the .png beside it; a drawing change
// records both again with tools/recordDrawLogs.sh).
TEST(KeyboardPlay, WithoutArrowsEveryFrameIsAsBefore) {
    const Game game = {{"CAT.", ".DOG", "....", "Q..."}, {"CAT", "DOG", "Q"}, 160};
    std::vector<std::string> before;
    {
        const FramePictures pictures;
        runGame(game, mouseGame());
        before = keptDrawLog("graphicalGameNoKeysDrawLog", currentDrawLog(), pictures);
        EXPECT_TRUE(isKeptPictureOf("graphicalGameNoKeysDrawLog", pictures))
            << "tests/graphicalGameNoKeysDrawLog.png is not the log's picture: "
               "tools/recordDrawLogs.sh records both";
    }
    ASSERT_GT(before.size(), 1000u) << "tests/graphicalGameNoKeysDrawLog.txt not read";

    // Enter and Backspace before the first arrow change nothing either.
    Script withKeys = mouseGame();
    withKeys[0].keysTapped = {KEY_ENTER};
    withKeys[4].keysDown = {KEY_BACKSPACE};
    withKeys[9].keysTapped = {KEY_KP_ENTER};
    const std::pair<const char*, Script> runs[] = {{"no key", mouseGame()},
                                                   {"other keys", withKeys}};
    for (const auto& [name, script] : runs) {
        SCOPED_TRACE(name);
        runGame(game, script);
        const std::vector<std::string> log = currentDrawLog();
        ASSERT_EQ(log.size(), before.size());
        for (std::size_t i = 0; i < log.size(); ++i) {
            ASSERT_EQ(log[i], before[i]) << "call " << i;
        }
    }
}

// ---- A new puzzle ----------------------------------------------------------------------------

ScriptedFrame holding(std::vector<int> raylibKeys) {
    ScriptedFrame frame;
    frame.keysDown = std::move(raylibKeys);
    return frame;
}

TEST(NewPuzzle, ControlNEndsTheGameWithTheWindowOpen) {
    struct Case {
        const char* name;
        std::vector<int> keysBefore;  // held in the frame before
        std::vector<int> keysDown;
        int end;
        int frames;  // drawn before the game ended
    };
    // The game ends after the frame before N's press, without drawing the old grid again.
    const Case cases[] = {
        // Control goes down a frame ahead of N, which came after it.
        {"left Control and N", {}, {KEY_LEFT_CONTROL, KEY_N}, GAME_NEW_PUZZLE, 3},
        {"right Control and N", {KEY_RIGHT_CONTROL}, {KEY_RIGHT_CONTROL, KEY_N}, GAME_NEW_PUZZLE, 2},
        // A quick Ctrl+N can come as Control's release in the frame of N's press.
        {"Control let go as N goes down", {KEY_LEFT_CONTROL}, {KEY_N}, GAME_NEW_PUZZLE, 2},
        {"N alone", {}, {KEY_N}, GAME_CLOSED, 4},
        {"Control alone", {}, {KEY_LEFT_CONTROL}, GAME_CLOSED, 4},
        {"N held on from before Control", {KEY_N}, {KEY_LEFT_CONTROL, KEY_N}, GAME_CLOSED, 4},
        {"N, then Control, between two frames", {}, {KEY_N, KEY_LEFT_CONTROL}, GAME_CLOSED, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runGame({keyGrid(), KEY_WORDS},
                          {idle(), holding(c.keysBefore), holding(c.keysDown), idle()}),
                  c.end);
        EXPECT_EQ(platform::recordedWindow().wasClosed, c.end == GAME_CLOSED);
        EXPECT_EQ(platform::recordedFrameCount(), c.frames);
    }
}

TEST(NewPuzzle, NextGameStartsInTheSameWindowWithNothingFound) {
    // CAT found in the first game, then Ctrl+N held for two frames: one new game.
    const Script first = drag(centre(0, 0), centre(0, 2)) +
                         Script{holding({KEY_LEFT_CONTROL, KEY_N}), holding({KEY_LEFT_CONTROL, KEY_N})};
    ASSERT_EQ(runGame({keyGrid(), KEY_WORDS}, first + drag(centre(1, 0), centre(1, 2)) +
                                                  Script{idle()}),
              GAME_NEW_PUZZLE);
    // Control goes down in frame 3, N in the next one, which ends the game.
    ASSERT_EQ(platform::recordedFrameCount(), 4);
    EXPECT_EQ(fillsOf(3)[0], "ggg.................");
    const Game second = {gridOf({"", "DOG"}), {"DOG", "CAT"}};
    EXPECT_EQ(continueGame(second), GAME_CLOSED);
    EXPECT_TRUE(platform::recordedWindow().wasClosed);
    EXPECT_EQ(platform::recordedWindow().title, "Glyphgrid");
    // The second game's first frame: its own grid and list, nothing found.
    EXPECT_EQ(fillsOf(4), gridOf({}));
    EXPECT_EQ(struckOf(4), (std::vector<bool>{false, false}));
    EXPECT_TRUE(containsRun(linesOf(4), {"text \"D\" 10 104 30 c8c8c8ff"}));
    // A word found in it.
    EXPECT_EQ(fillsOf(7)[1], "ggg.................");
    EXPECT_EQ(struckOf(7), (std::vector<bool>{true, false}));
}

// A search for the next puzzle that comes to its events by the frames after its start: frame
// k's are what the k-th frame after the Ctrl+N finds (polled once it is drawn).
class ScriptedSearch final : public PuzzleSearch {
public:
    using Events = std::vector<std::pair<SearchEvent, std::string>>;
    explicit ScriptedSearch(std::vector<Events> frames) : frames_(std::move(frames)) {}
    int starts = 0;

    void start() override {
        ++starts;
        frame_ = 0;
        next_ = 0;
    }
    SearchEvent poll(std::string* message) override {
        message->clear();
        if (frame_ < frames_.size() && next_ < frames_[frame_].size()) {
            *message = frames_[frame_][next_].second;
            return frames_[frame_][next_++].first;
        }
        ++frame_;
        next_ = 0;
        return SEARCH_GOING;
    }

private:
    std::vector<Events> frames_;
    std::size_t frame_ = 0;
    std::size_t next_ = 0;
};

// The notice's texts in `frame` (the box's size, 16), and its moving bar's left edge (-1: none).
std::vector<std::string> noticeOf(int frame) {
    std::vector<std::string> texts;
    for (const DrawCall& call : callsOf(frame)) {
        if (call.kind == DrawKind::Text && call.fontSize == 16) {
            texts.push_back(call.text);
        }
    }
    return texts;
}

int barOf(int frame) {
    for (const DrawCall& call : callsOf(frame)) {
        if (call.kind == DrawKind::Rectangle && call.height == 4 && hex(call.color) == "fdf900ff") {
            return call.x;
        }
    }
    return -1;
}

const Script CONTROL_N = {holding({KEY_LEFT_CONTROL}), holding({KEY_LEFT_CONTROL, KEY_N})};
const std::string SKIPPED = "Puzzle 8 skipped: the words could not all be placed in it";

// While the next puzzle is looked for, the game keeps drawing a frame after frame with a notice
// that it looks, each number skipped as a line of it and a bar that moves on every frame; once
// the puzzle is built the game ends for the new one.
TEST(NewPuzzle, TheWindowKeepsDrawingWithANoticeWhileTheSearchLooks) {
    ScriptedSearch search({{}, {{SEARCH_SKIPPED, SKIPPED}}, {}, {{SEARCH_BUILT, ""}}});
    Game game{keyGrid(), KEY_WORDS};
    game.search = &search;
    // Ctrl+N is read after frame 1 is drawn; frames 2 to 5 are drawn while the search looks.
    Script script = Script{idle()} + CONTROL_N;
    script.resize(20, idle());
    EXPECT_EQ(runGame(game, script), GAME_NEW_PUZZLE);
    EXPECT_EQ(search.starts, 1);
    EXPECT_EQ(platform::recordedFrameCount(), 6);
    EXPECT_TRUE(noticeOf(1).empty());
    EXPECT_EQ(noticeOf(2), (std::vector<std::string>{"Looking for a new puzzle ..."}));
    EXPECT_EQ(noticeOf(4), (std::vector<std::string>{"Looking for a new puzzle ...", SKIPPED}));
    std::vector<int> bars;
    for (int frame = 2; frame <= 5; ++frame) {
        bars.push_back(barOf(frame));
    }
    EXPECT_EQ(bars, (std::vector<int>{36 + 8 * 2, 36 + 8 * 3, 36 + 8 * 4, 36 + 8 * 5}));
}

// When no new puzzle could be placed the game goes on, with the notice saying so; the player
// goes on finding words during the search and after it.
TEST(NewPuzzle, APuzzleThatStaysIsSaidInTheWindowAndTheGameGoesOn) {
    const std::string kept = "No new puzzle of these words could be placed; puzzle 7 stays";
    ScriptedSearch search({{{SEARCH_SKIPPED, SKIPPED}},
                           {{SEARCH_SKIPPED, "Puzzle 9 skipped"}},
                           {{SEARCH_KEPT, "Puzzle 10 skipped\n" + kept}}});
    Game game{keyGrid(), KEY_WORDS};
    game.search = &search;
    const Script script = Script{idle()} + CONTROL_N + drag(centre(0, 0), centre(0, 2)) +
                          Script{idle(), idle()};
    EXPECT_EQ(runGame(game, script), GAME_CLOSED);
    const int last = lastFrame();
    EXPECT_EQ(noticeOf(last), (std::vector<std::string>{"Looking for a new puzzle ...", SKIPPED,
                                                        "Puzzle 9 skipped", "Puzzle 10 skipped",
                                                        kept}));
    EXPECT_EQ(barOf(last), -1) << "the search is over";
    EXPECT_EQ(fillsOf(last)[0], "ggg.................");
}

// The widths of the grey bar at the notice's foot in `frame`, or -1 when it has none.
int countdownOf(int frame) {
    for (const DrawCall& call : callsOf(frame)) {
        if (call.kind == DrawKind::Rectangle && call.height == 4 && hex(call.color) == "c8c8c8ff") {
            return call.width;
        }
    }
    return -1;
}

// After a puzzle that stays, the notice goes by itself while the player does nothing: a grey
// bar shrinks on every frame, so the window draws on, and the notice is gone after 300 frames.
TEST(NewPuzzle, TheNoticeOfAPuzzleThatStaysGoesByItselfWithABarThatShrinks) {
    ScriptedSearch search({{{SEARCH_KEPT, "No new puzzle of these words could be placed; "
                                          "puzzle 7 stays"}}});
    Game game{keyGrid(), KEY_WORDS};
    game.search = &search;
    Script script = Script{idle()} + CONTROL_N;
    script.resize(320, idle());
    EXPECT_EQ(runGame(game, script), GAME_CLOSED);
    int shrinking = 0;
    int previous = countdownOf(3);
    EXPECT_GT(previous, 700);
    for (int frame = 4; countdownOf(frame) > 0; ++frame) {
        EXPECT_LT(countdownOf(frame), previous) << "frame " << frame;
        previous = countdownOf(frame);
        ++shrinking;
    }
    EXPECT_GE(shrinking, 290);
    EXPECT_TRUE(noticeOf(lastFrame()).empty());
    EXPECT_EQ(countdownOf(lastFrame()), -1);
}

}  // namespace
