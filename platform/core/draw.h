// Pixel routines: rectangles, outlines, lines and alpha masks, each clipped to a rectangle.
#pragma once

#include <cstdint>

#include "raylib.h"

namespace platform {

// A frame of pixels 0x00RRGGBB, row by row; `pitch` is the distance between rows in pixels.
struct Framebuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// Pixels x in [left, right) and y in [top, bottom).
struct ClipRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

constexpr std::uint32_t packPixel(Color color) {
    return (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
}

constexpr Color unpackPixel(std::uint32_t pixel) {
    return Color{static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                 static_cast<unsigned char>(pixel), 255};
}

// The whole framebuffer as a clip rectangle.
ClipRect wholeFrame(const Framebuffer& frame);

// The overlap of `a` and `b`; empty (right <= left or bottom <= top) when they miss.
ClipRect intersect(const ClipRect& a, const ClipRect& b);

bool isEmpty(const ClipRect& rect);

// Sets every pixel inside `clip` to the colour's red, green and blue, whatever its alpha.
void clearPixels(const Framebuffer& frame, const ClipRect& clip, Color color);

// The width x height pixels from (x, y); nothing for a width or height below 1.
void fillRectangle(const Framebuffer& frame, const ClipRect& clip, int x, int y, int width,
                   int height, Color color);

// The border pixels of the same width x height rectangle: its first and last row and column.
void outlineRectangle(const Framebuffer& frame, const ClipRect& clip, int x, int y, int width,
                      int height, Color color);

// The widths of an outline's sides in pixels; below 1 counts as 1.
struct SideWidths {
    int left = 1;
    int top = 1;
    int right = 1;
    int bottom = 1;
};

// The same outline with sides of `sides` pixels, inside the rectangle: its first `top` and
// last `bottom` rows, its first `left` and last `right` columns, each pixel drawn once.
void outlineRectangle(const Framebuffer& frame, const ClipRect& clip, int x, int y, int width,
                      int height, Color color, const SideWidths& sides);

// A one-pixel line from (startX, startY) to (endX, endY), both ends included. Along the longer
// axis each step is one pixel; the other coordinate is the exact one rounded half up, so the
// pixels kept by any clip rectangle are exactly those of the unclipped line.
void drawLinePixels(const Framebuffer& frame, const ClipRect& clip, int startX, int startY,
                    int endX, int endY, Color color);

// The same line drawn with a pen of penWidth x penHeight pixels (each at least 1) whose
// top-left corner follows the one-pixel line's pixels; a translucent colour blends once per
// pen position, so it darkens where positions overlap.
void drawLinePixels(const Framebuffer& frame, const ClipRect& clip, int startX, int startY,
                    int endX, int endY, Color color, int penWidth, int penHeight);

// Blends `color` through an 8-bit coverage mask of maskWidth x maskHeight whose top-left
// pixel lands on (x, y). Full coverage gives the colour exactly, none leaves the pixel.
void blendMask(const Framebuffer& frame, const ClipRect& clip, int x, int y,
               const std::uint8_t* mask, int maskWidth, int maskHeight, Color color);

}  // namespace platform
