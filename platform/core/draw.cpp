// Pixel routines: rectangles, outlines, lines and alpha masks, each clipped to a rectangle.
#include "core/draw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// `source` over `pixel` with weight 0 (the pixel) to 256 (the source). Red and blue mix in
// one word, green in another.
std::uint32_t mixPixel(std::uint32_t pixel, std::uint32_t source, std::uint32_t weight) {
    const std::uint32_t redBlue =
        (((source & 0xff00ffu) * weight + (pixel & 0xff00ffu) * (256 - weight)) >> 8) & 0xff00ffu;
    const std::uint32_t green =
        (((source & 0x00ff00u) * weight + (pixel & 0x00ff00u) * (256 - weight)) >> 8) & 0x00ff00u;
    return redBlue | green;
}

// Mixes the opaque `source` into the first pixels of a row by their coverage, four at a time
// where SSE2 is there; gives how many pixels it did (a multiple of four), the rest are left to
// the caller. Same results as mixPixel with weight coverage + coverage / 128.
int blendRowOpaque(std::uint32_t* pixels, const std::uint8_t* coverage, int count,
                   std::uint32_t source) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i sourceWide = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(source)), zero);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        std::uint32_t levels = 0;
        std::memcpy(&levels, coverage + i, sizeof levels);
        if (levels == 0) {
            continue;
        }
        __m128i weights = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(levels)), zero);
        weights = _mm_add_epi16(weights, _mm_srli_epi16(weights, 7));
        const __m128i paired = _mm_unpacklo_epi16(weights, weights);
        const __m128i weightsLow = _mm_unpacklo_epi32(paired, paired);
        const __m128i weightsHigh = _mm_unpackhi_epi32(paired, paired);
        const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        // Each channel: source * w + pixel * (256 - w), at most 255 * 256, fits 16 bits.
        const __m128i low = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(sourceWide, weightsLow),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(destination, zero),
                                          _mm_sub_epi16(full, weightsLow))),
            8);
        const __m128i high = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(sourceWide, weightsHigh),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(destination, zero),
                                          _mm_sub_epi16(full, weightsHigh))),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_packus_epi16(low, high));
    }
    return i;
#else
    (void)pixels;
    (void)coverage;
    (void)count;
    (void)source;
    return 0;
#endif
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
    if (box.right - box.left == 1 && color.a == 255) {
        // A column, as outlines have two: one store a row.
        const std::uint32_t pixel = packPixel(color);
        for (int row = box.top; row < box.bottom; ++row) {
            frame.pixels[static_cast<std::ptrdiff_t>(row) * frame.pitch + box.left] = pixel;
        }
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
    outlineRectangle(frame, clip, x, y, width, height, color, SideWidths{});
}

void outlineRectangle(const Framebuffer& frame, const ClipRect& clip, int x, int y, int width,
                      int height, Color color, const SideWidths& sides) {
    if (width < 1 || height < 1) {
        return;
    }
    const ClipRect box = intersect(clip, wholeFrame(frame));
    const Wide left = x;
    const Wide top = y;
    // Each border pixel is drawn once, so a translucent colour blends evenly: the top and
    // bottom rows span the width, the side columns the rows between them.
    const Wide topRows = std::min<Wide>(std::max(1, sides.top), height);
    const Wide bottomRows = std::min<Wide>(std::max(1, sides.bottom), height - topRows);
    fillBox(frame, box, left, top, width, topRows, color);
    if (bottomRows > 0) {
        fillBox(frame, box, left, top + height - bottomRows, width, bottomRows, color);
    }
    const Wide sideRows = height - topRows - bottomRows;
    if (sideRows > 0) {
        const Wide leftColumns = std::min<Wide>(std::max(1, sides.left), width);
        const Wide rightColumns = std::min<Wide>(std::max(1, sides.right), width - leftColumns);
        fillBox(frame, box, left, top + topRows, leftColumns, sideRows, color);
        if (rightColumns > 0) {
            fillBox(frame, box, left + width - rightColumns, top + topRows, rightColumns, sideRows,
                    color);
        }
    }
}

void drawLinePixels(const Framebuffer& frame, const ClipRect& clip, int startX, int startY,
                    int endX, int endY, Color color) {
    drawLinePixels(frame, clip, startX, startY, endX, endY, color, 1, 1);
}

void drawLinePixels(const Framebuffer& frame, const ClipRect& clip, int startX, int startY,
                    int endX, int endY, Color color, int penWidth, int penHeight) {
    const ClipRect box = intersect(clip, wholeFrame(frame));
    const Wide penX = std::max(1, penWidth);
    const Wide penY = std::max(1, penHeight);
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

    // Steps kept by the clip along each axis; the line's pixels are those of both ranges. A
    // pen at (x, y) reaches x + penX - 1 and y + penY - 1, so the clip's low sides move out
    // by those.
    Wide firstX = 0;
    Wide lastX = 0;
    Wide firstY = 0;
    Wide lastY = 0;
    if (isMajorX) {
        stepRange(steps, startX, directionX, box.left - (penX - 1), box.right - 1, identity,
                  &firstX, &lastX);
        stepRange(steps, startY, directionY, box.top - (penY - 1), box.bottom - 1, offset, &firstY,
                  &lastY);
    } else {
        stepRange(steps, startX, directionX, box.left - (penX - 1), box.right - 1, offset, &firstX,
                  &lastX);
        stepRange(steps, startY, directionY, box.top - (penY - 1), box.bottom - 1, identity,
                  &firstY, &lastY);
    }
    const Wide first = std::max(firstX, firstY);
    const Wide last = std::min(lastX, lastY);
    for (Wide step = first; step <= last; ++step) {
        const Wide along = step;
        const Wide across = static_cast<Wide>(offset(step));
        const Wide x = startX + directionX * (isMajorX ? along : across);
        const Wide y = startY + directionY * (isMajorX ? across : along);
        if (penX > 1 || penY > 1) {
            fillBox(frame, box, x, y, penX, penY, color);
            continue;
        }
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
    const std::uint32_t source = packPixel(color);
    const int count = box.right - box.left;
    for (int row = box.top; row < box.bottom; ++row) {
        const std::uint8_t* coverage =
            mask + static_cast<std::ptrdiff_t>(row - y) * maskWidth + (box.left - x);
        std::uint32_t* pixels =
            frame.pixels + static_cast<std::ptrdiff_t>(row) * frame.pitch + box.left;
        int i = 0;
        if (color.a == 255) {
            i = blendRowOpaque(pixels, coverage, count, source);
        }
        for (; i < count; ++i) {
            const std::uint32_t alpha =
                color.a == 255 ? coverage[i] : (coverage[i] * std::uint32_t{color.a} + 127) / 255;
            pixels[i] = mixPixel(pixels[i], source, alpha + (alpha >> 7));
        }
    }
}

}  // namespace platform
