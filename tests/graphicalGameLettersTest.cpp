// Tests of the letters on the game screen and of the F1 box, by running startGame on the
// recording device: letter codes drawn as their letters, in capitals or small letters, the
// list's cut counted in letters, and the box that F1 shows and any press closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicalGameTest.h"
#include "words/letters.h"

namespace {

using namespace screenTest;

// The texts drawn in `frame` at `fontSize` from `top` down, in order.
std::vector<std::string> textsOf(int frame, int fontSize, int top = 0) {
    std::vector<std::string> texts;
    for (const DrawCall& call : callsOf(frame)) {
        if (call.kind == DrawKind::Text && call.fontSize == fontSize && call.y >= top) {
            texts.push_back(call.text);
        }
    }
    return texts;
}

constexpr int SQUARE_FONT_SIZE = 30;  // 0.75 of a 40-pixel square
constexpr int LIST_FONT_SIZE = 18;
constexpr int BOX_FONT_SIZE = 16;
constexpr int LIST_TOP = 854;  // below the banner and the grid

// A table of Ä (code 128), Σ (129) and Ö (130), as the reader makes one for a list.
struct Letters {
    LetterTable table;
    Letters() {
        letterCode(&table, U'Ä');
        letterCode(&table, U'Σ');
        letterCode(&table, U'Ö');
    }
};

// BÄR along row 0, KÖΣ (a word that ends in a sigma) along row 1, and a word of 16 Ä.
Game lettersGame(const Letters& letters, int isLowercase) {
    Game game{gridOf({"B\x80R", "K\x82\x81"}),
              {"B\x80R", "K\x82\x81", std::string(16, '\x80')}};
    game.letters = &letters.table;
    game.isLowercase = isLowercase;
    return game;
}

TEST(ScreenLetters, SquaresAndListShowTheLettersOfTheTable) {
    const Letters letters;
    struct LetterCase {
        const char* name;
        int isLowercase;
        std::vector<std::string> firstSquares;  // row 0, columns 0 to 3
        std::vector<std::string> list;
    };
    const LetterCase cases[] = {
        {"capitals", 0, {"B", "Ä", "R", "."},
         {"BÄR", "KÖΣ", "ÄÄÄÄÄÄÄÄÄÄÄÄ..."}},
        // A sigma that ends a word is written final in the list; a square stands alone.
        {"small letters", 1, {"b", "ä", "r", "."},
         {"bär", "köς", "ääääääääääää..."}},
    };
    for (const LetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        runGame(lettersGame(letters, c.isLowercase), {idle()});
        const std::vector<std::string> squares = textsOf(0, SQUARE_FONT_SIZE);
        ASSERT_EQ(squares.size(), GRID_SIZE * GRID_SIZE);
        EXPECT_EQ(std::vector<std::string>(squares.begin(), squares.begin() + 4), c.firstSquares);
        EXPECT_EQ(squares[GRID_SIZE + 2], c.isLowercase != 0 ? "σ" : "Σ");
        EXPECT_EQ(textsOf(0, LIST_FONT_SIZE, LIST_TOP), c.list);
    }
}

// Finding compares letter codes, so a word is found the same in small letters.
TEST(ScreenLetters, SmallLettersAreFoundAsCapitals) {
    const Letters letters;
    runGame(lettersGame(letters, 1), drag(centre(0, 0), centre(0, 2)));
    EXPECT_EQ(squaresMarked(lastFrame(), 'g'), (Squares{{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(struckOf(lastFrame()), (std::vector<bool>{true, false, false}));
}

// ---- The F1 box -----------------------------------------------------------------------------

const char* const HELP_TEXT = "Keys: the arrows\n\nPuzzle 7\nPlay it again:\n  glyphgrid --puzzle 7 "
                              "/a/folder/whose/name/runs/on/and/on/past/the/width/of/the/box.txt";

Game helpGame() {
    Game game{gridOf({"CAT"}), {"CAT"}};
    game.helpText = HELP_TEXT;
    return game;
}

Script key(int raylibKey) {
    ScriptedFrame tap;
    tap.keysTapped = {raylibKey};
    return {tap};
}

TEST(HelpBox, F1ShowsTheTextWrappedToTheBox) {
    runGame(helpGame(), Script{idle()} + key(KEY_F1) + Script{idle()});
    EXPECT_TRUE(textsOf(0, BOX_FONT_SIZE).empty());
    const std::vector<std::string> lines = textsOf(2, BOX_FONT_SIZE);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"Keys: the arrows", "", "Puzzle 7", "Play it again:"}));
    // The long command goes on over lines that each fit the box, and together say it all.
    std::string command;
    for (std::size_t i = 4; i < lines.size(); ++i) {
        EXPECT_LE(MeasureText(lines[i].c_str(), BOX_FONT_SIZE), 760 - 32) << lines[i];
        // A command goes on indented deeper than its first line.
        if (i > 4) {
            EXPECT_EQ(lines[i].rfind("      ", 0), 0u) << lines[i];
        }
        command += i == 4 ? lines[i] : " " + lines[i].substr(lines[i].find_first_not_of(' '));
    }
    EXPECT_EQ(command,
              "  glyphgrid --puzzle 7 /a/folder/whose/name/runs/on/and/on/past/the/width/of/"
              "the/box.txt");
    // Over the grid: a black box with a white frame, drawn after the squares.
    const std::vector<std::string> calls = linesOf(2);
    EXPECT_TRUE(containsRun(calls, {"rect 20 74 760 " + std::to_string(2 * 16 + lines.size() * 23 - 8) +
                                        " 000000ff"}));
}

// Any press closes the box, and does nothing else: a key is not a cheat letter or a move, a
// click starts no line.
TEST(HelpBox, AnyPressClosesItAndDoesNothingElse) {
    ScriptedFrame arrow;
    arrow.keysTapped = {KEY_RIGHT};
    struct CloseCase {
        const char* name;
        Script closing;
        Script before = {};  // played before F1
    };
    const CloseCase cases[] = {
        {"a typed letter", {typing(U"z")}},
        {"an arrow", {arrow}},
        {"F1 again", key(KEY_F1)},
        // The press that closes the box is held and let go at CAT's end, where a line from
        // the last one's start, CAT's first letter, would find it.
        {"a click", {held(centre(0, 2)), held(centre(0, 2)), up(centre(0, 2))},
         drag(centre(0, 0), centre(5, 5))},
    };
    runGame(helpGame(), {idle()});
    const std::vector<std::string> untouched = linesOf(0);
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        runGame(helpGame(),
                c.before + key(KEY_F1) + Script{idle()} + c.closing + Script{idle(), idle()});
        EXPECT_FALSE(textsOf(static_cast<int>(c.before.size()) + 1, BOX_FONT_SIZE).empty());
        EXPECT_TRUE(textsOf(lastFrame(), BOX_FONT_SIZE).empty());
        // Then the screen is as if no key had been pressed: nothing found, no cursor, no line.
        EXPECT_EQ(linesOf(lastFrame()), untouched);
    }
}

// The box's lines break at the last end of an argument that fits, as a shell reads the
// command: a quoted path keeps its blanks, and one longer than a line breaks after a '/'. A
// command goes on indented deeper, unless the indent would break an argument that fits.
// The lines keep room for the widest scale (see BoxTextStaysInsideItsFrameAtEveryScale):
// 71 letters at most.
TEST(HelpBox, LinesBreakBetweenArgumentsNeverInsideAQuotedPath) {
    struct WrapCase {
        const char* name;
        const char* text;
        std::vector<std::string> lines;
    };
    const WrapCase cases[] = {
        {"at the last blank that fits",
         "Words run in all eight directions, backwards too; a line reads from either end.",
         {"Words run in all eight directions, backwards too; a line reads from", "either end."}},
        {"a quoted path with blanks goes whole onto a line of its own",
         "  glyphgrid --puzzle 7 --level 3 --pick 5 --lowercase '/home/a teacher/Word lists of "
         "the year/W\u00f6rter der Woche \u2013 3b.txt'",
         {"  glyphgrid --puzzle 7 --level 3 --pick 5 --lowercase",
          "'/home/a teacher/Word lists of the year/W\u00f6rter der Woche \u2013 3b.txt'"}},
        {"a quote written as '\\'' stays inside its word",
         "  glyphgrid --puzzle 7 'it'\\''s a list of words for the class of three b.txt' --size 15",
         {"  glyphgrid --puzzle 7",
          "      'it'\\''s a list of words for the class of three b.txt' --size 15"}},
        {"a quoted path longer than a line breaks after its last '/' that fits",
         "  glyphgrid '/a folder/whose name/runs on and on/past the width/of the box and on/list.txt'",
         {"  glyphgrid", "      '/a folder/whose name/runs on and on/past the width/",
          "      of the box and on/list.txt'"}},
        {"a word without blank or '/' breaks between letters",
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" "xxxxxxxxxxxxxxxx", "xxxxxxxxx"}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game game = helpGame();
        game.helpText = c.text;
        runGame(game, key(KEY_F1) + Script{idle()});
        EXPECT_EQ(textsOf(1, BOX_FONT_SIZE), c.lines);
    }
}

// At every scale of the window, down to fitting a small screen and up to a dense one, the
// box's text keeps clear of its white frame: no pixel between the text's room and the frame's
// inside edge (logical x 768 to 776) is lit, while the text itself is drawn.
TEST(HelpBox, BoxTextStaysInsideItsFrameAtEveryScale) {
    Game game = helpGame();
    game.helpText =
        "Words run in all eight directions, backwards too; a line reads from either end.\n"
        "  glyphgrid --puzzle 1799091480 --level 3 --pick 5 --lowercase '/home/a teacher/Word "
        "lists/W\u00f6rter der Woche \u2013 3b.txt'\n"
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    for (const double scale : {1.0, 0.69, 0.8, 1.25, 1.5, 1.88, 2.0, 2.5}) {
        SCOPED_TRACE(scale);
        runGame(game, key(KEY_F1) + Script{idle()}, true, scale);
        const std::vector<std::string> lines = textsOf(1, BOX_FONT_SIZE);
        const double boxBottom = 74.0 + 2 * 16 + static_cast<double>(lines.size()) * 23 - 8;
        const auto device = [&](double logical) { return static_cast<int>(logical * scale); };
        int lit = 0;
        int textLit = 0;
        for (int y = device(77.0) + 1; y < device(boxBottom - 3.0); ++y) {
            for (int x = device(768.0) + 1; x < device(777.0); ++x) {
                lit += hex(platform::pixelAt(x, y)) != BLACK_FILL ? 1 : 0;
            }
            for (int x = device(36.0); x < device(700.0); ++x) {
                textLit += hex(platform::pixelAt(x, y)) != BLACK_FILL ? 1 : 0;
            }
        }
        EXPECT_EQ(lit, 0);
        EXPECT_GT(textLit, 0);
    }
}

// Without a text F1 does nothing: every frame is as without the key.
TEST(HelpBox, WithoutATextF1DoesNothing) {
    Game game = helpGame();
    game.helpText = nullptr;
    runGame(game, key(KEY_F1) + Script{idle()});
    EXPECT_EQ(linesOf(1), linesOf(0));
    EXPECT_TRUE(textsOf(1, BOX_FONT_SIZE).empty());
}

}  // namespace
