// Words with bytes above 127 on the game screen, through the real startGame on the recording
// device: they are drawn without a crash, a byte that is not valid UTF-8 draws as '?', and
// such a word can still be found.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphicalGame+Cheats.h"
#include "testing/testInterface.h"

namespace {

constexpr int GRID_TOP = 54;
constexpr int WORDS_TOP = 854;  // the word list below the 20 x 20 grid
constexpr int WORD_ROW_HEIGHT = 26;
constexpr Color FOUND_FILL{0, 228, 48, 255};

struct Area {
    int x;
    int y;
    int width;
    int height;
};
constexpr Area FIRST_WORD{0, WORDS_TOP, 205, WORD_ROW_HEIGHT + 15};  // the first entry's cell
constexpr Area FIRST_SQUARE{0, GRID_TOP, 40, 40};

std::vector<std::uint32_t> pixelsOf(const Area& area) {
    std::vector<std::uint32_t> pixels;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const Color c = platform::pixelAt(x, y);
            pixels.push_back((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
        }
    }
    return pixels;
}

// One frame of a game of one word over a grid of 'A's, whose square (0, 0) holds `corner`.
// Gives the pixels of `area`.
std::vector<std::uint32_t> drawOnce(const std::string& word, char corner, const Area& area,
                                    std::vector<platform::ScriptedFrame> script = {{}}) {
    static LetterGrid grid;
    static WordList words;
    std::memset(grid, 'A', sizeof grid);
    grid[0][0] = corner;
    std::snprintf(words[0], MAX_WORD_LENGTH, "%s", word.c_str());
    platform::useRecordingDevice(std::move(script));
    EXPECT_EQ(startGame(grid, GRID_SIZE, words, 1, WINDOW_SIZE), 1);
    return pixelsOf(area);
}

struct HighByteCase {
    const char* name;
    std::string word;      // as stored in the word list
    std::string drawnAs;   // what must look the same
};

const HighByteCase invalidCases[] = {
    {"a lone continuation byte", "\x80", "?"},
    {"a lead byte at the end", "AB\xC3", "AB?"},
    {"a lead byte before an ASCII letter", "\xC3" "A", "?A"},
    {"an overlong form", "\xC0\xAF", "??"},
    {"a surrogate", "\xED\xA0\x80", "???"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
    {"0xFF between letters", "A\xFF" "B", "A?B"},
};

TEST(ScreenHighBytes, InvalidUtf8InAWordDrawsAsQuestionMarks) {
    for (const HighByteCase& c : invalidCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawOnce(c.word, 'A', FIRST_WORD), drawOnce(c.drawnAs, 'A', FIRST_WORD));
    }
}

const HighByteCase validCases[] = {
    {"U+00C9, two bytes", "CAF\xC3\x89", "CAF??"},
    {"U+20AC, three bytes", "\xE2\x82\xAC" "5", "???5"},
};

TEST(ScreenHighBytes, ValidUtf8InAWordDrawsItsCharacters) {
    for (const HighByteCase& c : validCases) {
        SCOPED_TRACE(c.name);
        const auto drawn = drawOnce(c.word, 'A', FIRST_WORD);
        EXPECT_NE(drawn, drawOnce(c.drawnAs, 'A', FIRST_WORD));  // not one '?' a byte
        EXPECT_NE(drawn, drawOnce("", 'A', FIRST_WORD));         // not left out
    }
}

TEST(ScreenHighBytes, ASquareHoldingAByteAbove127DrawsAQuestionMark) {
    for (const char byte : {'\xC3', '\x80', '\xFF'}) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(byte)));
        EXPECT_EQ(drawOnce("CAT", byte, FIRST_SQUARE), drawOnce("CAT", '?', FIRST_SQUARE));
    }
}

TEST(ScreenHighBytes, AWordOfBytesAbove127IsFoundAndStruckThrough) {
    // The word's two bytes stand in squares (0, 0) and (0, 1); a line over both finds it.
    static LetterGrid grid;
    static WordList words;
    std::memset(grid, 'A', sizeof grid);
    grid[0][0] = '\xC3';
    grid[0][1] = '\x89';
    std::snprintf(words[0], MAX_WORD_LENGTH, "%s", "\xC3\x89");
    const Vector2 first{20.0f, GRID_TOP + 20.0f};
    const Vector2 second{60.0f, GRID_TOP + 20.0f};
    platform::useRecordingDevice({{first, false, {}, false},
                                  {first, true, {}, false},
                                  {second, true, {}, false},
                                  {second, false, {}, false}});
    ASSERT_EQ(startGame(grid, GRID_SIZE, words, 1, WINDOW_SIZE), 1);
    for (const int x : {3, 43}) {
        const Color fill = platform::pixelAt(x, GRID_TOP + 3);
        EXPECT_EQ(fill.g, FOUND_FILL.g) << "square at x " << x;
    }
    bool isStruck = false;
    bool isWon = false;
    for (const platform::DrawCall& call : platform::recordedDrawCalls()) {
        isStruck = isStruck || (call.kind == platform::DrawKind::Line && call.frame == 3 &&
                                call.y == WORDS_TOP + 15 + 5 && call.color.g == FOUND_FILL.g);
        isWon = isWon || (call.kind == platform::DrawKind::Text && call.frame == 3 &&
                          call.text == "Congratulations! You won!");
    }
    EXPECT_TRUE(isStruck);
    EXPECT_TRUE(isWon);
}

}  // namespace
