// Text of the platform: UTF-8 decoding, the embedded font, glyph masks cached per
// (code point, size), and the layout that DrawText and MeasureText share.
#include "platformText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The embedded TrueType file (platformFont.cpp).
extern "C" const unsigned char glyphgridFontStart[];
extern "C" const unsigned char glyphgridFontEnd[];

namespace platform {
namespace {

// Point sizes are asked at this resolution: one point is then a quarter pixel, so a point size
// exists for every line height (at 72 dpi the heights jump by more than a pixel above size 60).
constexpr unsigned FONT_DPI = 18;
constexpr int REPLACEMENT_CHARACTER = '?';
constexpr int ASCII_END = 128;
constexpr int NO_GLYPH = -1;

// One rasterised glyph: its coverage mask trimmed to the ink, placed relative to the pen
// position and the top of the line.
struct Glyph {
    int advance = 0;
    int inkX = 0;
    int inkY = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> mask;
};

struct SizedFont {
    int size = 0;
    TTF_Font* font = nullptr;
    std::array<int, ASCII_END> asciiGlyphs{};
    std::unordered_map<int, int> otherGlyphs;
    std::vector<Glyph> glyphs;
};

// Every font size opened so far, kept for the whole process with its glyphs.
class FontCache {
public:
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache() {
        for (const std::unique_ptr<SizedFont>& font : fonts) {
            if (font->font != nullptr) {
                TTF_CloseFont(font->font);
            }
        }
        if (isTtfStarted) {
            TTF_Quit();
        }
    }

    SizedFont& fontOfSize(int size) {
        if (latest != nullptr && latest->size == size) {
            return *latest;
        }
        for (const std::unique_ptr<SizedFont>& font : fonts) {
            if (font->size == size) {
                latest = font.get();
                return *latest;
            }
        }
        fonts.push_back(openFont(size));
        latest = fonts.back().get();
        return *latest;
    }

private:
    std::unique_ptr<SizedFont> openFont(int size) {
        auto sized = std::make_unique<SizedFont>();
        sized->size = size;
        sized->asciiGlyphs.fill(NO_GLYPH);
        if (!isTtfStarted) {
            isTtfStarted = TTF_Init() == 0;
        }
        if (!isTtfStarted) {
            return sized;
        }
        SDL_RWops* bytes = SDL_RWFromConstMem(glyphgridFontStart,
                                              static_cast<int>(glyphgridFontEnd - glyphgridFontStart));
        sized->font = TTF_OpenFontDPIRW(bytes, 1, size, FONT_DPI, FONT_DPI);
        if (sized->font == nullptr) {
            return sized;
        }
        // The line height grows with the point size, by at most a third of a pixel a point, so
        // the largest point size whose height is `size` exists; it makes the biggest glyphs.
        int points = std::max(1, size * 72 * 2048 / (2384 * static_cast<int>(FONT_DPI)) - 8);
        int best = points;
        for (;; ++points) {
            TTF_SetFontSizeDPI(sized->font, points, FONT_DPI, FONT_DPI);
            const int height = TTF_FontHeight(sized->font);
            if (height > size) {
                break;
            }
            if (height == size) {
                best = points;
            }
        }
        TTF_SetFontSizeDPI(sized->font, best, FONT_DPI, FONT_DPI);
        return sized;
    }

    std::vector<std::unique_ptr<SizedFont>> fonts;
    SizedFont* latest = nullptr;
    bool isTtfStarted = false;
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

// Rasterises `codePoint`, which the font provides, into a trimmed mask.
Glyph rasteriseGlyph(TTF_Font* font, int codePoint) {
    Glyph glyph;
    const auto character = static_cast<Uint32>(codePoint);
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    TTF_GlyphMetrics32(font, character, &minX, &maxX, &minY, &maxY, &glyph.advance);
    // NOTE: SDL_ttf renders the glyph into a surface whose first row is the top of the line
    // and whose first column is the pen position, or the glyph's left edge when that lies
    // left of the pen. Each pixel is a palette index; the palette runs from the background
    // (black) to the foreground (white), so its red is the coverage.
    SDL_Surface* surface =
        TTF_RenderGlyph32_Shaded(font, character, SDL_Color{255, 255, 255, 255}, SDL_Color{0, 0, 0, 255});
    if (surface == nullptr) {
        return glyph;
    }
    if (surface->format->BytesPerPixel == 1 && surface->format->palette != nullptr &&
        SDL_LockSurface(surface) == 0) {
        const SDL_Color* palette = surface->format->palette->colors;
        const int paletteSize = surface->format->palette->ncolors;
        auto coverage = [&](int x, int y) {
            const int index = static_cast<const std::uint8_t*>(surface->pixels)[y * surface->pitch + x];
            return index < paletteSize ? palette[index].r : std::uint8_t{0};
        };
        int left = surface->w;
        int right = -1;
        int top = surface->h;
        int bottom = -1;
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                if (coverage(x, y) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right >= left) {
            glyph.inkX = std::min(0, minX) + left;
            glyph.inkY = top;
            glyph.width = right - left + 1;
            glyph.height = bottom - top + 1;
            glyph.mask.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
            for (int y = 0; y < glyph.height; ++y) {
                for (int x = 0; x < glyph.width; ++x) {
                    glyph.mask[static_cast<std::size_t>(y) * glyph.width + x] = coverage(left + x, top + y);
                }
            }
        }
        SDL_UnlockSurface(surface);
    }
    SDL_FreeSurface(surface);
    return glyph;
}

int glyphIndex(SizedFont& font, int codePoint);

int createGlyph(SizedFont& font, int codePoint) {
    if (codePoint == INVALID_CODE_POINT || codePoint == '\n' ||
        TTF_GlyphIsProvided32(font.font, static_cast<Uint32>(codePoint)) == 0) {
        return codePoint == REPLACEMENT_CHARACTER ? NO_GLYPH : glyphIndex(font, REPLACEMENT_CHARACTER);
    }
    font.glyphs.push_back(rasteriseGlyph(font.font, codePoint));
    return static_cast<int>(font.glyphs.size()) - 1;
}

// The glyph drawn for `codePoint`, made on its first use; NO_GLYPH without a font.
int glyphIndex(SizedFont& font, int codePoint) {
    if (font.font == nullptr) {
        return NO_GLYPH;
    }
    if (codePoint >= 0 && codePoint < ASCII_END) {
        int& slot = font.asciiGlyphs[static_cast<std::size_t>(codePoint)];
        if (slot == NO_GLYPH) {
            slot = createGlyph(font, codePoint);
        }
        return slot;
    }
    const auto found = font.otherGlyphs.find(codePoint);
    if (found != font.otherGlyphs.end()) {
        return found->second;
    }
    const int index = createGlyph(font, codePoint);
    font.otherGlyphs.emplace(codePoint, index);
    return index;
}

// Walks the glyphs of `text` rasterised at `size` (not held to the font size range) in order,
// calling visit(glyph, penX, line) with the pen position
// relative to the text's left edge and the line number; gives the widest line's width, from the
// text's left edge to the furthest advance or ink (held to INT_MAX).
template <typename Visit>
int layOutText(std::string_view text, int size, Visit visit) {
    SizedFont& font = fontCache().fontOfSize(size);
    const int spacing = size / 10;
    std::int64_t widest = 0;
    std::int64_t penX = 0;
    int line = 0;
    bool isLineStart = true;
    std::size_t position = 0;
    while (position < text.size()) {
        int codePoint = 0;
        position += decodeUtf8(text.substr(position), &codePoint);
        if (codePoint == '\n') {
            penX = 0;
            ++line;
            isLineStart = true;
            continue;
        }
        const int index = glyphIndex(font, codePoint);
        if (index == NO_GLYPH) {
            continue;
        }
        if (!isLineStart) {
            penX += spacing;
        }
        isLineStart = false;
        const Glyph& glyph = font.glyphs[static_cast<std::size_t>(index)];
        visit(glyph, penX, line);
        // A glyph's ink may end a pixel past its advance; the width covers it.
        const int inkRight = glyph.mask.empty() ? 0 : glyph.inkX + glyph.width;
        widest = std::max(widest, penX + std::max(glyph.advance, inkRight));
        penX += glyph.advance;
    }
    return static_cast<int>(std::min<std::int64_t>(widest, INT_MAX));
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xc0) == 0x80;
}

}  // namespace

std::size_t decodeUtf8(std::string_view text, int* codePoint) {
    *codePoint = INVALID_CODE_POINT;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    int value = 0;
    int smallest = 0;
    if ((lead & 0xe0) == 0xc0) {
        length = 2;
        value = lead & 0x1f;
        smallest = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3;
        value = lead & 0x0f;
        smallest = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 1;
    }
    if (text.size() < length) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isContinuation(byte)) {
            return 1;
        }
        value = (value << 6) | (byte & 0x3f);
    }
    if (value < smallest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) {
        return 1;
    }
    *codePoint = value;
    return length;
}

int effectiveFontSize(int fontSize) {
    return std::clamp(fontSize, MIN_FONT_SIZE, MAX_FONT_SIZE);
}

int measureTextWidth(std::string_view text, int fontSize) {
    return measureTextWidthAtSize(text, effectiveFontSize(fontSize));
}

int measureTextWidthAtSize(std::string_view text, int size) {
    return layOutText(text, size, [](const Glyph&, std::int64_t, int) {});
}

int countLines(std::string_view text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

void drawTextPixels(const Framebuffer& frame, const ClipRect& clip, std::string_view text, int x,
                    int y, int fontSize, Color color) {
    const int size = effectiveFontSize(fontSize);
    drawTextPixelsAtSize(frame, clip, text, x, y, size, size + LINE_GAP, color);
}

void drawTextPixelsAtSize(const Framebuffer& frame, const ClipRect& clip, std::string_view text,
                          int x, int y, int size, double lineStep, Color color) {
    layOutText(text, size, [&](const Glyph& glyph, std::int64_t penX, int line) {
        if (glyph.mask.empty()) {
            return;
        }
        // In 64 bits, so a text near the edge of the int range clips instead of wrapping.
        const auto lineTop = static_cast<std::int64_t>(std::floor(line * lineStep + 0.5));
        const std::int64_t left = std::int64_t{x} + penX + glyph.inkX;
        const std::int64_t top = std::int64_t{y} + lineTop + glyph.inkY;
        if (left < clip.left - std::int64_t{glyph.width} || left >= clip.right ||
            top < clip.top - std::int64_t{glyph.height} || top >= clip.bottom) {
            return;
        }
        blendMask(frame, clip, static_cast<int>(left), static_cast<int>(top), glyph.mask.data(),
                  glyph.width, glyph.height, color);
    });
}

int fontLineHeight(int fontSize) {
    SizedFont& font = fontCache().fontOfSize(effectiveFontSize(fontSize));
    return font.font == nullptr ? 0 : TTF_FontHeight(font.font);
}

}  // namespace platform
