// Tests of the UTF-8 codec: what decodes to which character in how many bytes, what does not
// (overlong forms, surrogates, past U+10FFFF, cut sequences), what encodes back, and validation.
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace std::string_literals;

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    char32_t character;   // NOT_UTF8 for bytes that start no character
    std::size_t length;   // bytes taken
};

const DecodeCase decodeCases[] = {
    {"ascii", "A", 'A', 1},
    {"zero byte", "\0"s, 0, 1},
    {"two bytes, smallest", "\xC2\x80", 0x80, 2},
    {"two bytes", "\xC3\x89", 0xC9, 2},
    {"two bytes, largest", "\xDF\xBF", 0x7FF, 2},
    {"three bytes, smallest", "\xE0\xA0\x80", 0x800, 3},
    {"euro sign", "\xE2\x82\xAC", 0x20AC, 3},
    {"below the surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
    {"above the surrogates", "\xEE\x80\x80", 0xE000, 3},
    {"three bytes, largest", "\xEF\xBF\xBF", 0xFFFF, 3},
    {"four bytes, smallest", "\xF0\x90\x80\x80", 0x10000, 4},
    {"emoji", "\xF0\x9F\x98\x80", 0x1F600, 4},
    {"largest code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    {"only the first character", "\xC3\x89Z", 0xC9, 2},
    // Overlong forms: a character written in more bytes than it needs.
    {"overlong zero in two", "\xC0\x80", NOT_UTF8, 1},
    {"overlong ascii in two", "\xC1\xBF", NOT_UTF8, 1},
    {"overlong in three", "\xE0\x80\x80", NOT_UTF8, 1},
    {"largest overlong in three", "\xE0\x9F\xBF", NOT_UTF8, 1},
    {"overlong in four", "\xF0\x80\x80\x80", NOT_UTF8, 1},
    {"largest overlong in four", "\xF0\x8F\xBF\xBF", NOT_UTF8, 1},
    // Surrogates, past U+10FFFF, bytes that start nothing.
    {"high surrogate", "\xED\xA0\x80", NOT_UTF8, 1},
    {"low surrogate", "\xED\xBF\xBF", NOT_UTF8, 1},
    {"past the largest", "\xF4\x90\x80\x80", NOT_UTF8, 1},
    {"lead F5", "\xF5\x80\x80\x80", NOT_UTF8, 1},
    {"five bytes", "\xF8\x88\x80\x80\x80", NOT_UTF8, 1},
    {"lone continuation", "\x80", NOT_UTF8, 1},
    {"byte FF", "\xFF", NOT_UTF8, 1},
    // Cut or broken sequences take one byte, so that the next character is read whole.
    {"cut two", "\xC3", NOT_UTF8, 1},
    {"cut three", "\xE2\x82", NOT_UTF8, 1},
    {"cut four", "\xF0\x9F\x98", NOT_UTF8, 1},
    {"ascii where a continuation belongs", "\xE2" "AB", NOT_UTF8, 1},
    {"lead where a continuation belongs", "\xE2\x82\xC3\x89", NOT_UTF8, 1},
    {"empty", "", NOT_UTF8, 0},
};

TEST(Utf8, DecodesTheseBytes) {
    for (const DecodeCase& c : decodeCases) {
        SCOPED_TRACE(c.name);
        char32_t character = 'x';
        EXPECT_EQ(decodeUtf8(c.bytes, &character), c.length);
        EXPECT_EQ(character, c.character);
    }
}

// Every code point that UTF-8 holds encodes to the bytes of its length and decodes back.
TEST(Utf8, EveryCharacterEncodesAndDecodesBack) {
    for (char32_t character = 0; character <= 0x10FFFF; ++character) {
        if (character >= 0xD800 && character <= 0xDFFF) {
            continue;
        }
        char bytes[4];
        const std::size_t length = encodeUtf8(character, bytes);
        const std::size_t expected =
            character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
        ASSERT_EQ(length, expected) << std::hex << static_cast<unsigned>(character);
        char32_t decoded = 0;
        ASSERT_EQ(decodeUtf8(std::string_view(bytes, length), &decoded), length)
            << std::hex << static_cast<unsigned>(character);
        ASSERT_EQ(decoded, character);
        ASSERT_EQ(utf8SequenceLength(static_cast<unsigned char>(bytes[0])), length);
    }
}

// The bytes that start no character say so by their length; the others by theirs.
TEST(Utf8, TellsTheLengthOfASequenceByItsLeadByte) {
    const std::pair<unsigned char, std::size_t> cases[] = {
        {0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 0}, {0xC1, 0}, {0xC2, 2}, {0xDF, 2},
        {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xF7, 0}, {0xF8, 0}, {0xFF, 0},
    };
    for (const auto& [lead, length] : cases) {
        SCOPED_TRACE(static_cast<int>(lead));
        EXPECT_EQ(utf8SequenceLength(lead), length);
    }
}

TEST(Utf8, EncodesWhatUtf8CannotHoldAsTheReplacementCharacter) {
    for (const char32_t character : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000},
                                     char32_t{0xFFFFFFFF}}) {
        SCOPED_TRACE(static_cast<unsigned>(character));
        std::string text = "a";
        appendUtf8(&text, character);
        EXPECT_EQ(text, "a\xEF\xBF\xBD");
    }
    std::string text;
    for (const char32_t character : U"Aé€😀") {
        appendUtf8(&text, character);
    }
    EXPECT_EQ(text, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"s + '\0');
}

TEST(Utf8, ValidatesWholeTexts) {
    struct ValidCase {
        std::string bytes;
        bool isValid;
    };
    const ValidCase cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"B\xC3\xA4r \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"\0"s, true},
        {"B\xC3\xA4r \xC3", false},          // cut at the end
        {"\xC0\xAF", false},                 // overlong slash
        {"ok \xED\xB0\x80 ok", false},       // a lone low surrogate
        {"\xED\xA0\xBD\xED\xB8\x80", false},  // a surrogate pair, which UTF-8 never holds
        {"\xE9t\xE9", false},                // Windows-1252
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(isUtf8(c.bytes), c.isValid);
    }
}

}  // namespace
