// The rasteriser: draws a frame's calls into the framebuffer, band by band.
#include "core/raster.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/changes.h"
#include "core/text.h"

namespace platform {
namespace {

// Frames are drawn in bands of this many rows, so that the calls overdrawing one another
// (background, squares, outlines, letters) work in the cache, not in memory.
constexpr int BAND_ROWS = 128;
// Band entries reserved per call: most calls lie in one or two bands.
constexpr std::size_t BAND_SPANS_PER_COMMAND = 4;

void drawCommand(const CommandList& list, const Command& command, const Framebuffer& frame,
                 const Scaling& scaling, const ClipRect& clip) {
    const CallArguments& call = command.call;
    const Color color = colorOf(call.rgba);
    const double scale = scaling.scale;
    auto deviceX = [&](std::int64_t x) { return toDevice(scale, scaling.offsetX, x); };
    auto deviceY = [&](std::int64_t y) { return toDevice(scale, scaling.offsetY, y); };
    switch (call.kind) {
    case DrawKind::Clear:
        clearPixels(frame, clip, color);
        break;
    case DrawKind::Rectangle:
    case DrawKind::RectangleLines: {
        if (call.width < 1 || call.height < 1) {
            break;
        }
        // Each edge is scaled on its own, so rectangles that meet still meet.
        const int left = deviceX(call.x);
        const int top = deviceY(call.y);
        const int width = deviceX(std::int64_t{call.x} + call.width) - left;
        const int height = deviceY(std::int64_t{call.y} + call.height) - top;
        if (call.kind == DrawKind::Rectangle) {
            fillRectangle(frame, clip, left, top, width, height, color);
        } else {
            // Each side covers the device pixels of its logical row or column.
            const SideWidths sides{
                penSpan(scale, scaling.offsetX, call.x),
                penSpan(scale, scaling.offsetY, call.y),
                penSpan(scale, scaling.offsetX, std::int64_t{call.x} + call.width - 1),
                penSpan(scale, scaling.offsetY, std::int64_t{call.y} + call.height - 1)};
            outlineRectangle(frame, clip, left, top, width, height, color, sides);
        }
        break;
    }
    case DrawKind::Line:
        drawLinePixels(frame, clip, deviceX(call.x), deviceY(call.y), deviceX(call.endX),
                       deviceY(call.endY), color,
                       penSpan(scale, scaling.offsetX, std::max(call.x, call.endX)),
                       penSpan(scale, scaling.offsetY, std::max(call.y, call.endY)));
        break;
    case DrawKind::Text: {
        const double lineStep = scaledLineStep(call.fontSize, scale);
        drawTextPixelsAtSize(frame, clip, list.textOf(command), deviceX(call.x), deviceY(call.y),
                             scaledFontSize(call.fontSize, scale), lineStep, color);
        break;
    }
    }
}

bool isOpaqueRectangle(const Command& command) {
    return command.call.kind == DrawKind::Rectangle && (command.call.rgba & 0xffu) == 0xffu;
}

// A ClearBackground within `clip`, except where a later opaque rectangle of the band (the
// calls order[first..end)) covers it: that rectangle sets those pixels whatever lies below,
// so they need not be cleared. For the game's frame this leaves only the word list to clear.
void clearUncovered(const CommandList& list, const RasterScratch& scratch, std::uint32_t first,
                    std::uint32_t end, const Command& clear, const Framebuffer& frame,
                    const ClipRect& clip) {
    // Some of the covering rectangles are enough: pixels under the others are cleared anyway.
    constexpr int MAX_COVERS = 64;
    std::array<ClipRect, MAX_COVERS> covers;
    std::array<int, 2 * MAX_COVERS + 2> cuts;
    int coverCount = 0;
    int cutCount = 0;
    cuts[static_cast<std::size_t>(cutCount++)] = clip.top;
    cuts[static_cast<std::size_t>(cutCount++)] = clip.bottom;
    for (std::uint32_t at = first; at < end && coverCount < MAX_COVERS; ++at) {
        const std::uint32_t index = scratch.order[at];
        if (!isOpaqueRectangle(list.commands[index])) {
            continue;
        }
        const ClipRect cover = intersect(scratch.bounds[index], clip);
        if (isEmpty(cover)) {
            continue;
        }
        covers[static_cast<std::size_t>(coverCount++)] = cover;
        cuts[static_cast<std::size_t>(cutCount++)] = cover.top;
        cuts[static_cast<std::size_t>(cutCount++)] = cover.bottom;
    }
    const Color color = colorOf(clear.call.rgba);
    if (coverCount == 0) {
        clearPixels(frame, clip, color);
        return;
    }
    std::sort(covers.begin(), covers.begin() + coverCount,
              [](const ClipRect& a, const ClipRect& b) { return a.left < b.left; });
    std::sort(cuts.begin(), cuts.begin() + cutCount);
    // Between two neighbouring cuts every cover spans all rows or none, so each group of rows
    // is cleared in the gaps between the covers that span it.
    for (int cut = 0; cut + 1 < cutCount; ++cut) {
        const int top = cuts[static_cast<std::size_t>(cut)];
        const int bottom = cuts[static_cast<std::size_t>(cut) + 1];
        if (top >= bottom) {
            continue;
        }
        int x = clip.left;
        for (int i = 0; i < coverCount && x < clip.right; ++i) {
            const ClipRect& cover = covers[static_cast<std::size_t>(i)];
            if (cover.top > top || cover.bottom < bottom || cover.right <= x) {
                continue;
            }
            if (cover.left > x) {
                clearPixels(frame, ClipRect{x, top, cover.left, bottom}, color);
            }
            x = cover.right;
        }
        if (x < clip.right) {
            clearPixels(frame, ClipRect{x, top, clip.right, bottom}, color);
        }
    }
}

}  // namespace

void reserveRasterScratch(RasterScratch& scratch, std::size_t commands, int rows) {
    scratch.bounds.reserve(commands);
    scratch.order.reserve(BAND_SPANS_PER_COMMAND * commands);
    scratch.bandStarts.reserve(static_cast<std::size_t>(rows / BAND_ROWS + 2));
}

// Draws the calls of `list` into `area` of the frame, band by band; each band runs, in call
// order, only the calls that reach into it.
void rasterise(const CommandList& list, const Framebuffer& frame, const Scaling& scaling,
               const ClipRect& changed, RasterScratch& scratch) {
    // Nothing is drawn outside the picture: what the game draws there stays unseen, as it
    // would outside an unscaled window.
    const ClipRect area = intersect(changed, scaling.picture);
    if (isEmpty(area)) {
        return;
    }
    const std::size_t count = list.commands.size();
    const int bandCount = (area.bottom - area.top + BAND_ROWS - 1) / BAND_ROWS;
    scratch.bounds.resize(count);
    scratch.bandStarts.assign(static_cast<std::size_t>(bandCount) + 1, 0);
    auto bandsOf = [&](const ClipRect& box, int* first, int* last) {
        *first = (box.top - area.top) / BAND_ROWS;
        *last = (box.bottom - 1 - area.top) / BAND_ROWS;
    };
    // Count each band's calls, then lay the bands out one after another.
    for (std::size_t i = 0; i < count; ++i) {
        const ClipRect box = intersect(boundsOf(list, list.commands[i], frame, scaling), area);
        scratch.bounds[i] = box;
        if (isEmpty(box)) {
            continue;
        }
        int first = 0;
        int last = 0;
        bandsOf(box, &first, &last);
        for (int band = first; band <= last; ++band) {
            ++scratch.bandStarts[static_cast<std::size_t>(band) + 1];
        }
    }
    for (int band = 0; band < bandCount; ++band) {
        scratch.bandStarts[static_cast<std::size_t>(band) + 1] +=
            scratch.bandStarts[static_cast<std::size_t>(band)];
    }
    scratch.order.resize(scratch.bandStarts.back());
    // bandStarts[band] serves as the band's fill position, and ends as the next band's start.
    for (std::size_t i = 0; i < count; ++i) {
        if (isEmpty(scratch.bounds[i])) {
            continue;
        }
        int first = 0;
        int last = 0;
        bandsOf(scratch.bounds[i], &first, &last);
        for (int band = first; band <= last; ++band) {
            scratch.order[scratch.bandStarts[static_cast<std::size_t>(band)]++] =
                static_cast<std::uint32_t>(i);
        }
    }
    std::uint32_t bandStart = 0;
    for (int band = 0; band < bandCount; ++band) {
        const int top = area.top + band * BAND_ROWS;
        const ClipRect clip{area.left, top, area.right, std::min(top + BAND_ROWS, area.bottom)};
        const std::uint32_t bandEnd = scratch.bandStarts[static_cast<std::size_t>(band)];
        for (std::uint32_t at = bandStart; at < bandEnd; ++at) {
            const Command& command = list.commands[scratch.order[at]];
            if (command.call.kind == DrawKind::Clear) {
                clearUncovered(list, scratch, at + 1, bandEnd, command, frame, clip);
            } else {
                drawCommand(list, command, frame, scaling, clip);
            }
        }
        bandStart = bandEnd;
    }
}

}  // namespace platform
