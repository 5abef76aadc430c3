// UTF-8: the one decoder, encoder and validator of the game, the sheet and the platform.
// A leaf of its own (the standard library only), so that the platform can use it without
// reaching into the game's sources and the game without reaching into the platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What decodeUtf8 gives for a byte that starts no character.
constexpr char32_t NOT_UTF8 = 0xFFFFFFFF;

// The character written for one that UTF-8 cannot hold (a surrogate, past U+10FFFF).
constexpr char32_t UNICODE_REPLACEMENT = 0xFFFD;

// The number of bytes of the sequence that `lead` starts: 1 to 4, or 0 for a byte that starts
// none (a continuation byte, C0, C1, F5 to FF). A sequence of that length may still be
// invalid; decodeUtf8 tells.
std::size_t utf8SequenceLength(unsigned char lead);

// Decodes the character at the start of `bytes` into *character and gives the number of
// bytes it takes. A character counts only in its shortest form, up to U+10FFFF and without
// the surrogates U+D800 to U+DFFF; a byte that does not start a complete such sequence gives
// NOT_UTF8 and takes 1 byte, so that decoding goes on at the next one. Empty `bytes` give
// NOT_UTF8 and 0.
std::size_t decodeUtf8(std::string_view bytes, char32_t* character);

// Writes `character` as UTF-8 into out[0..4) and gives the number of bytes (1 to 4); a
// surrogate or a value past U+10FFFF is written as UNICODE_REPLACEMENT.
std::size_t encodeUtf8(char32_t character, char* out);

// Appends `character` to *text as UTF-8, as encodeUtf8 writes it.
void appendUtf8(std::string* text, char32_t character);

// True when the whole of `bytes` is UTF-8 as decodeUtf8 reads it (empty bytes are).
bool isUtf8(std::string_view bytes);
