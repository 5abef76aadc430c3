// Text: glyph masks cached per code point and size, and the text layout.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/draw.h"

namespace platform {

constexpr int MIN_FONT_SIZE = 10;     // smaller sizes are drawn at this size
constexpr int MAX_FONT_SIZE = 1000;   // larger sizes are drawn at this size
constexpr int LINE_GAP = 2;           // pixels between the lines of one text
constexpr int INVALID_CODE_POINT = -1;

// The size text is drawn at: `fontSize` held to MIN_FONT_SIZE..MAX_FONT_SIZE.
int effectiveFontSize(int fontSize);

// The width in pixels that drawText covers: the widest line's advances plus the spacing of
// size / 10 between neighbouring glyphs, or more where a glyph's ink ends past its advance
// (some glyphs reach one pixel further). 0 for an empty text.
int measureTextWidth(std::string_view text, int fontSize);

// The same width for text rasterised at `size` pixels, which is not held to the range.
int measureTextWidthAtSize(std::string_view text, int size);

// The number of lines of `text` (1 + its line feeds).
int countLines(std::string_view text);

// Draws `text` with its first line's top-left corner at (x, y): each line (size + LINE_GAP)
// pixels below the one before, glyph masks blended in `color`. A byte that is not valid UTF-8,
// and a character the font lacks, draw as '?'.
void drawTextPixels(const Framebuffer& frame, const ClipRect& clip, std::string_view text, int x,
                    int y, int fontSize, Color color);

// Draws `text` rasterised at `size` pixels (not held to the range), its first line's top-left
// corner at (x, y) and line k's top at y + round(k * lineStep): text of a scaled window.
void drawTextPixelsAtSize(const Framebuffer& frame, const ClipRect& clip, std::string_view text,
                          int x, int y, int size, double lineStep, Color color);

// The font's line height at `fontSize` as rasterised, for tests: it equals effectiveFontSize.
int fontLineHeight(int fontSize);

}  // namespace platform
