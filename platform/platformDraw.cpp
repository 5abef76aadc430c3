// Pixel routines of the platform: rectangles, outlines, lines and alpha masks drawn into a
// 32-bit framebuffer, each clipped to a rectangle.
#include "platformDraw.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

using Wide = std::int64_t;

// Blends `color` with coverage `alpha` (0 to 255) over `pixel`.
std::uint32_t blendPixel(std::uint32_t pixel, Color color, unsigned alpha) {
    const unsigned inverse = 255 - alpha;
    const unsigned r = (color.r * alpha + ((pixel >> 16) & 0xff) * inverse + 127) / 255;
    const unsigned g = (color.g * alpha + ((pixel >> 8) & 0xff) * inverse + 127) / 255;
    const unsigned b = (color.b * alpha + (pixel & 0xff) * inverse + 127) / 255;
    return (r << 16) | (g << 8) | b;
}

// The pixels of one row from x = left to right - 1, all inside the frame.
void fillSpan(const Framebuffer& frame, int y, int left, int right, Color color) {
    std::uint32_t* row = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch;
    if (color.a == 255) {
        std::fill(row + left, row + right, packPixel(color));
    } else if (color.a != 0) {
        for (int x = left; x < right; ++x) {
            row[x] = blendPixel(row[x], color, color.a);
        }
    }
}

// The rectangle [x, x + width) x [y, y + height) in 64 bits, clipped; false when nothing is left.
bool clipBox(const ClipRect& clip, Wide x, Wide y, Wide width, Wide height, ClipRect* out) {
    const Wide left = std::max<Wide>(x, clip.left);
    const Wide top = std::max<Wide>(y, clip.top);
    const Wide right = std::min<Wide>(x + width, clip.right);
    const Wide bottom = std::min<Wide>(y + height, clip.bottom);
    if (left >= right || top >= bottom) {
        return false;
    }
    *out = ClipRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                    static_cast<int>(bottom)};
    return true;
}

void fillBox(const Framebuffer& frame, const ClipRect& clip, Wide x, Wide y, Wide width,
             Wide height, Color color) {
    ClipRect box;
    if (!clipBox(clip, x, y, width, height, &box)) {
        return;
    }
    for (int row = box.top; row < box.bottom; ++row) {
        fillSpan(frame, row, box.left, box.right, color);
    }
}

// Offset of the minor coordinate at step `step` of a line with `majorLength` steps along the
// major axis and `minorLength` along the minor one: step * minor / major rounded half up.
// Both lengths are below 2^32, so the product fits in 64 unsigned bits.
std::uint64_t minorOffset(std::uint64_t step, std::uint64_t majorLength, std::uint64_t minorLength) {
    if (majorLength == 0) {
        return 0;
    }
    const std::uint64_t product = step * minorLength;
    const std::uint64_t quotient = product / majorLength;
    const std::uint64_t remainder = product % majorLength;
    return quotient + (2 * remainder >= majorLength ? 1 : 0);
}

// Steps [first, last] of 0..steps whose coordinate start + direction * f(step) lies in
// [low, high], where f(step) grows with step; first > last when there are none.
template <typename Offset>
void stepRange(Wide steps, Wide start, int direction, Wide low, Wide high, Offset offset,
               Wide* first, Wide* last) {
    // Bounds on f: start + direction * f in [low, high].
    const Wide offsetLow = direction > 0 ? low - start : start - high;
    const Wide offsetHigh = direction > 0 ? high - start : start - low;
    // First step with f >= offsetLow.
    Wide lo = 0;
    Wide hi = steps + 1;
    while (lo < hi) {
        const Wide mid = lo + (hi - lo) / 2;
        if (static_cast<Wide>(offset(mid)) >= offsetLow) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    *first = lo;
    // Last step with f <= offsetHigh.
    lo = -1;
    hi = steps;
    while (lo < hi) {
        const Wide mid = lo + (hi - lo + 1) / 2;
        if (static_cast<Wide>(offset(mid)) <= offsetHigh) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    *last = lo;
}

}  // namespace

ClipRect wholeFrame(const Framebuffer& frame) {
    return ClipRect{0, 0, frame.width, frame.height};
}

ClipRect intersect(const ClipRect& a, const ClipRect& b) {
    return ClipRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}

bool isEmpty(const ClipRect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

void clearPixels(const Framebuffer& frame, const ClipRect& clip, Color color) {
    const ClipRect box = intersect(clip, wholeFrame(frame));
    if (isEmpty(box)) {
        return;
    }
    color.a = 255;
    for (int row = box.top; row < box.bottom; ++row) {
        fillSpan(frame, row, box.left, box.right, color);
    }
}

void fillRectangle(const Framebuffer& frame, const ClipRect& clip, int x, int y, int width,
                   int height, Color color) {
    if (width < 1 || height < 1) {
        return;
    }
    fillBox(frame, intersect(clip, wholeFrame(frame)), x, y, width, height, color);
}

void outlineRectangle(const Framebuffer& frame, const ClipRect& clip, int x, int y, int width,
                      int height, Color color) {
    if (width < 1 || height < 1) {
        return;
    }
    const ClipRect box = intersect(clip, wholeFrame(frame));
    const Wide left = x;
    const Wide top = y;
    const Wide right = left + width - 1;
    const Wide bottom = top + height - 1;
    // Each border pixel is drawn once, so a translucent colour blends evenly.
    fillBox(frame, box, left, top, width, 1, color);
    if (bottom > top) {
        fillBox(frame, box, left, bottom, width, 1, color);
    }
    if (height > 2) {
        fillBox(frame, box, left, top + 1, 1, height - 2, color);
        if (right > left) {
            fillBox(frame, box, right, top + 1, 1, height - 2, color);
        }
    }
}

void drawLinePixels(const Framebuffer& frame, const ClipRect& clip, int startX, int startY,
                    int endX, int endY, Color color) {
    const ClipRect box = intersect(clip, wholeFrame(frame));
    if (isEmpty(box) || color.a == 0) {
        return;
    }
    const Wide dx = Wide{endX} - startX;
    const Wide dy = Wide{endY} - startY;
    const std::uint64_t lengthX = static_cast<std::uint64_t>(dx < 0 ? -dx : dx);
    const std::uint64_t lengthY = static_cast<std::uint64_t>(dy < 0 ? -dy : dy);
    const int directionX = dx < 0 ? -1 : 1;
    const int directionY = dy < 0 ? -1 : 1;
    const bool isMajorX = lengthX >= lengthY;
    const std::uint64_t major = isMajorX ? lengthX : lengthY;
    const std::uint64_t minor = isMajorX ? lengthY : lengthX;
    const Wide steps = static_cast<Wide>(major);
    auto offset = [&](Wide step) { return minorOffset(static_cast<std::uint64_t>(step), major, minor); };
    auto identity = [](Wide step) { return static_cast<std::uint64_t>(step); };

    // Steps kept by the clip along each axis; the line's pixels are those of both ranges.
    Wide firstX = 0;
    Wide lastX = 0;
    Wide firstY = 0;
    Wide lastY = 0;
    if (isMajorX) {
        stepRange(steps, startX, directionX, box.left, box.right - 1, identity, &firstX, &lastX);
        stepRange(steps, startY, directionY, box.top, box.bottom - 1, offset, &firstY, &lastY);
    } else {
        stepRange(steps, startX, directionX, box.left, box.right - 1, offset, &firstX, &lastX);
        stepRange(steps, startY, directionY, box.top, box.bottom - 1, identity, &firstY, &lastY);
    }
    const Wide first = std::max(firstX, firstY);
    const Wide last = std::min(lastX, lastY);
    for (Wide step = first; step <= last; ++step) {
        const Wide along = step;
        const Wide across = static_cast<Wide>(offset(step));
        const Wide x = startX + directionX * (isMajorX ? along : across);
        const Wide y = startY + directionY * (isMajorX ? across : along);
        std::uint32_t& pixel = frame.pixels[y * frame.pitch + x];
        pixel = color.a == 255 ? packPixel(color) : blendPixel(pixel, color, color.a);
    }
}

void blendMask(const Framebuffer& frame, const ClipRect& clip, int x, int y,
               const std::uint8_t* mask, int maskWidth, int maskHeight, Color color) {
    ClipRect box;
    if (color.a == 0 ||
        !clipBox(intersect(clip, wholeFrame(frame)), x, y, maskWidth, maskHeight, &box)) {
        return;
    }
    const std::uint32_t solid = packPixel(color);
    for (int row = box.top; row < box.bottom; ++row) {
        const std::uint8_t* coverage = mask + static_cast<std::ptrdiff_t>(row - y) * maskWidth;
        std::uint32_t* pixels = frame.pixels + static_cast<std::ptrdiff_t>(row) * frame.pitch;
        for (int col = box.left; col < box.right; ++col) {
            const unsigned level = coverage[col - x];
            if (level == 0) {
                continue;
            }
            const unsigned alpha = color.a == 255 ? level : (level * color.a + 127) / 255;
            pixels[col] = alpha == 255 ? solid : blendPixel(pixels[col], color, alpha);
        }
    }
}

}  // namespace platform
