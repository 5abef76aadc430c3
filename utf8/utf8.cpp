// UTF-8: the one decoder, encoder and validator of the game, the sheet and the platform.
#include "utf8.h"

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // C0 and C1 could only start the overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

std::size_t decodeUtf8(std::string_view bytes, char32_t* character) {
    *character = NOT_UTF8;
    if (bytes.empty()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = utf8SequenceLength(lead);
    if (length == 1) {
        *character = lead;
        return 1;
    }
    if (length == 0 || bytes.size() < length) {
        return 1;
    }
    // The bits of the lead byte below its length marker, then six from each continuation.
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!isContinuation(byte)) {
            return 1;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    // The smallest value of each length: anything below it has a shorter form.
    constexpr char32_t SMALLEST[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < SMALLEST[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 1;
    }
    *character = value;
    return length;
}

std::size_t encodeUtf8(char32_t character, char* out) {
    if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
        character = UNICODE_REPLACEMENT;
    }
    if (character < 0x80) {
        out[0] = static_cast<char>(character);
        return 1;
    }
    if (character < 0x800) {
        out[0] = static_cast<char>(0xC0 | (character >> 6));
        out[1] = static_cast<char>(0x80 | (character & 0x3F));
        return 2;
    }
    if (character < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (character >> 12));
        out[1] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (character & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (character >> 18));
    out[1] = static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (character & 0x3F));
    return 4;
}

void appendUtf8(std::string* text, char32_t character) {
    char bytes[4];
    text->append(bytes, encodeUtf8(character, bytes));
}

bool isUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        char32_t character = 0;
        bytes.remove_prefix(decodeUtf8(bytes, &character));
        if (character == NOT_UTF8) {
            return false;
        }
    }
    return true;
}
