// Text: glyph masks cached per code point and size, and the text layout.
#include "core/text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/scale.h"
#include "utf8.h"

namespace platform {
namespace {
void* allocateGlyphMemory(std::size_t size, void* arena);
void freeGlyphMemory(void* block, void* arena);
}  // namespace
}  // namespace platform

// stb_truetype's functions are built into this file alone, as static functions, and take
// their working memory from the glyph arena below.
#define STBTT_STATIC
#define STBTT_malloc(size, arena) platform::allocateGlyphMemory(size, arena)
#define STBTT_free(block, arena) platform::freeGlyphMemory(block, arena)
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

// The embedded TrueType file (core/font.cpp).
extern "C" const unsigned char glyphgridFontStart[];
extern "C" const unsigned char glyphgridFontEnd[];

namespace platform {
namespace {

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
    bool isReady = false;  // the embedded font could be read
    float scale = 0.0f;    // pixels per font unit
    int baseline = 0;      // pixels from the top of the line
    std::array<int, ASCII_END> asciiGlyphs{};
    std::unordered_map<int, int> otherGlyphs;
    std::vector<Glyph> glyphs;
};

// The working memory of stb_truetype while it rasterises one glyph. It grows between glyphs
// to the most that one glyph has asked for, so that after the first glyphs a new glyph takes
// no memory from the heap but its own mask; a request that does not fit meanwhile goes to
// the heap.
struct GlyphArena {
    std::vector<std::uint8_t> coverage;  // the glyph's whole box, before it is trimmed
    std::vector<std::max_align_t> blocks;
    std::size_t usedBytes = 0;
    std::size_t neededBytes = 0;

    std::size_t capacityBytes() const { return blocks.size() * sizeof(std::max_align_t); }
    bool holds(const void* block) const {
        const auto* bytes = static_cast<const unsigned char*>(block);
        const auto* start = reinterpret_cast<const unsigned char*>(blocks.data());
        return !blocks.empty() && bytes >= start && bytes < start + capacityBytes();
    }
    // Called between glyphs, when nothing in the arena is in use.
    void startGlyph() {
        usedBytes = 0;
        if (neededBytes > capacityBytes()) {
            blocks.resize((neededBytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
        }
    }
};

GlyphArena& glyphArena() {
    static GlyphArena arena;
    return arena;
}

void* allocateGlyphMemory(std::size_t size, void* context) {
    auto& arena = *static_cast<GlyphArena*>(context);
    const std::size_t rounded =
        (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) * sizeof(std::max_align_t);
    arena.neededBytes = std::max(arena.neededBytes, arena.usedBytes + rounded);
    if (arena.usedBytes + rounded > arena.capacityBytes()) {
        return std::malloc(size);
    }
    void* block = reinterpret_cast<unsigned char*>(arena.blocks.data()) + arena.usedBytes;
    arena.usedBytes += rounded;
    return block;
}

// Blocks in the arena are given back all at once, by startGlyph.
void freeGlyphMemory(void* block, void* context) {
    if (!static_cast<GlyphArena*>(context)->holds(block)) {
        std::free(block);
    }
}

// A TrueType font, read once; isReady is false when its tables cannot be read.
struct TrueTypeFont {
    stbtt_fontinfo info{};
    bool isReady = false;
    int ascent = 0;   // font units above the baseline
    int descent = 0;  // font units below it, negative
};

TrueTypeFont openTrueTypeFont(const unsigned char* bytes, std::size_t size) {
    TrueTypeFont opened;
    const int offset = size > 0 ? stbtt_GetFontOffsetForIndex(bytes, 0) : -1;
    opened.isReady = offset >= 0 && stbtt_InitFont(&opened.info, bytes, offset) != 0;
    if (opened.isReady) {
        int lineGap = 0;
        stbtt_GetFontVMetrics(&opened.info, &opened.ascent, &opened.descent, &lineGap);
        opened.isReady = opened.ascent > opened.descent;
    }
    opened.info.userdata = &glyphArena();
    return opened;
}

// The embedded font.
const TrueTypeFont& trueTypeFont() {
    static const TrueTypeFont font = openTrueTypeFont(
        glyphgridFontStart, static_cast<std::size_t>(glyphgridFontEnd - glyphgridFontStart));
    return font;
}

// The glyphs that the embedded font leaves out, from the file GLYPHGRID_MORE_GLYPHS_FILE when
// the build names one and it is there when text is first drawn: the page's build embeds the
// Latin letters only and writes the other scripts' glyphs into its files for a list that needs
// them. It is a subset of the same font, so its metrics are the embedded font's. Not ready
// otherwise.
const TrueTypeFont& moreGlyphsFont() {
    static std::vector<unsigned char> bytes;
    static const TrueTypeFont font = [] {
#ifdef GLYPHGRID_MORE_GLYPHS_FILE
        if (std::FILE* file = std::fopen(GLYPHGRID_MORE_GLYPHS_FILE, "rb")) {
            unsigned char buffer[16384];
            std::size_t count = 0;
            while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
                bytes.insert(bytes.end(), buffer, buffer + count);
            }
            if (std::ferror(file) != 0) {
                bytes.clear();
            }
            std::fclose(file);
        }
#endif
        return openTrueTypeFont(bytes.data(), bytes.size());
    }();
    return font;
}

// Every font size opened so far, kept for the whole process with its glyphs.
class FontCache {
public:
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
    static std::unique_ptr<SizedFont> openFont(int size) {
        auto sized = std::make_unique<SizedFont>();
        sized->size = size;
        sized->asciiGlyphs.fill(NO_GLYPH);
        const TrueTypeFont& font = trueTypeFont();
        if (!font.isReady) {
            return sized;
        }
        // The line runs from the font's ascent to its descent, `size` pixels in all.
        sized->scale = static_cast<float>(size) / static_cast<float>(font.ascent - font.descent);
        sized->baseline = static_cast<int>(std::lround(static_cast<double>(font.ascent) * size /
                                                       (font.ascent - font.descent)));
        sized->isReady = true;
        return sized;
    }

    std::vector<std::unique_ptr<SizedFont>> fonts;
    SizedFont* latest = nullptr;
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

// Rasterises glyph `glyphNumber` of `info` into a mask trimmed to its ink and to the line.
Glyph rasteriseGlyph(const SizedFont& font, const stbtt_fontinfo& info, int glyphNumber) {
    Glyph glyph;
    int advanceUnits = 0;
    int bearingUnits = 0;
    stbtt_GetGlyphHMetrics(&info, glyphNumber, &advanceUnits, &bearingUnits);
    // Whole-pixel advances keep every glyph of a line on the pixel grid alike.
    glyph.advance = static_cast<int>(std::lround(advanceUnits * static_cast<double>(font.scale)));
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // NOTE: the box is relative to the pen on the baseline, with y growing downwards.
    stbtt_GetGlyphBitmapBox(&info, glyphNumber, font.scale, font.scale, &x0, &y0, &x1, &y1);
    const int boxWidth = x1 - x0;
    const int boxHeight = y1 - y0;
    if (boxWidth <= 0 || boxHeight <= 0) {
        return glyph;
    }
    GlyphArena& arena = glyphArena();
    arena.startGlyph();
    std::vector<std::uint8_t>& box = arena.coverage;
    box.resize(std::max(box.size(), static_cast<std::size_t>(boxWidth) * boxHeight));
    stbtt_MakeGlyphBitmap(&info, box.data(), boxWidth, boxHeight, boxWidth, font.scale, font.scale,
                          glyphNumber);
    auto coverage = [&](int x, int y) { return box[static_cast<std::size_t>(y) * boxWidth + x]; };
    // Ink outside the line's rows is dropped, so a text covers exactly its lines.
    const int firstRow = std::max(0, -(font.baseline + y0));
    const int endRow = std::min(boxHeight, font.size - (font.baseline + y0));
    int left = boxWidth;
    int right = -1;
    int top = boxHeight;
    int bottom = -1;
    for (int y = firstRow; y < endRow; ++y) {
        for (int x = 0; x < boxWidth; ++x) {
            if (coverage(x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < left) {
        return glyph;
    }
    glyph.inkX = x0 + left;
    glyph.inkY = font.baseline + y0 + top;
    glyph.width = right - left + 1;
    glyph.height = bottom - top + 1;
    glyph.mask.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            glyph.mask[static_cast<std::size_t>(y) * glyph.width + x] = coverage(left + x, top + y);
        }
    }
    return glyph;
}

int glyphIndex(SizedFont& font, int codePoint);

int createGlyph(SizedFont& font, int codePoint) {
    const bool isDrawable = codePoint != INVALID_CODE_POINT && codePoint != '\n';
    const stbtt_fontinfo* info = &trueTypeFont().info;
    // Glyph 0 is a font's "missing glyph".
    int glyphNumber = isDrawable ? stbtt_FindGlyphIndex(info, codePoint) : 0;
    if (glyphNumber == 0 && isDrawable && codePoint >= ASCII_END && moreGlyphsFont().isReady) {
        info = &moreGlyphsFont().info;
        glyphNumber = stbtt_FindGlyphIndex(info, codePoint);
    }
    if (glyphNumber == 0) {
        return codePoint == REPLACEMENT_CHARACTER ? NO_GLYPH : glyphIndex(font, REPLACEMENT_CHARACTER);
    }
    font.glyphs.push_back(rasteriseGlyph(font, *info, glyphNumber));
    return static_cast<int>(font.glyphs.size()) - 1;
}

// The glyph drawn for `codePoint`, made on its first use; NO_GLYPH without a font.
int glyphIndex(SizedFont& font, int codePoint) {
    if (!font.isReady) {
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
        char32_t character = 0;
        position += decodeUtf8(text.substr(position), &character);
        const int codePoint =
            character == NOT_UTF8 ? INVALID_CODE_POINT : static_cast<int>(character);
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

}  // namespace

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
        const std::int64_t lineTop = toDevice(lineStep, 0, line);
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
    const SizedFont& font = fontCache().fontOfSize(effectiveFontSize(fontSize));
    if (!font.isReady) {
        return 0;
    }
    const TrueTypeFont& trueType = trueTypeFont();
    return static_cast<int>(std::lround((trueType.ascent - trueType.descent) *
                                        static_cast<double>(font.scale)));
}

}  // namespace platform
