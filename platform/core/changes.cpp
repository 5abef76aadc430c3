// The changed area: the pixels in which a frame's draw calls may differ from those shown.
#include "core/changes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/text.h"

namespace platform {
namespace {

// Beyond any window side, so that clamped boxes still reach past every frame.
constexpr std::int64_t MAX_BOX_SIDE = 1 << 30;

ClipRect boxOf(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    auto clampSide = [](std::int64_t value) {
        return static_cast<int>(std::clamp<std::int64_t>(value, -1, MAX_BOX_SIDE + 1));
    };
    return ClipRect{clampSide(left), clampSide(top), clampSide(right), clampSide(bottom)};
}

}  // namespace

ClipRect boundsOf(const CommandList& list, const Command& command, const Framebuffer& frame,
                  const Scaling& scaling) {
    const CallArguments& call = command.call;
    const double scale = scaling.scale;
    auto deviceX = [&](std::int64_t x) { return std::int64_t{toDevice(scale, scaling.offsetX, x)}; };
    auto deviceY = [&](std::int64_t y) { return std::int64_t{toDevice(scale, scaling.offsetY, y)}; };
    const std::int64_t x = call.x;
    const std::int64_t y = call.y;
    ClipRect box;
    switch (call.kind) {
    case DrawKind::Clear:
        box = scaling.picture;
        break;
    case DrawKind::Rectangle:
    case DrawKind::RectangleLines:
        box = boxOf(deviceX(x), deviceY(y), deviceX(x + std::max(0, call.width)),
                    deviceY(y + std::max(0, call.height)));
        break;
    case DrawKind::Line: {
        // The pen as the rasteriser takes it, reaching right of and below the line's pixels.
        const std::int64_t penX = penSpan(scale, scaling.offsetX, std::max(call.x, call.endX));
        const std::int64_t penY = penSpan(scale, scaling.offsetY, std::max(call.y, call.endY));
        const std::int64_t startX = deviceX(x);
        const std::int64_t startY = deviceY(y);
        const std::int64_t endX = deviceX(call.endX);
        const std::int64_t endY = deviceY(call.endY);
        box = boxOf(std::min(startX, endX), std::min(startY, endY), std::max(startX, endX) + penX,
                    std::max(startY, endY) + penY);
        break;
    }
    case DrawKind::Text: {
        // Ink may reach a little past the advances and below the last line: a margin of one
        // font size on every side holds it.
        const std::string_view text = list.textOf(command);
        const int rasterSize = scaledFontSize(call.fontSize, scale);
        const std::int64_t size = rasterSize;
        const std::int64_t width = measureTextWidthAtSize(text, rasterSize);
        const std::int64_t height = scaledTextHeight(call.fontSize, countLines(text), scale);
        const std::int64_t left = deviceX(x);
        const std::int64_t top = deviceY(y);
        box = boxOf(left - size, top - size, left + width + size, top + height + size);
        break;
    }
    }
    return intersect(box, wholeFrame(frame));
}

ClipRect unite(const ClipRect& a, const ClipRect& b) {
    if (isEmpty(a)) {
        return b;
    }
    if (isEmpty(b)) {
        return a;
    }
    return ClipRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
}

// A pixel's colour depends only on the calls that touch it, in order, so outside the bounds of
// the calls that changed (in their old and new form) both frames agree.
ClipRect changedArea(const CommandList& current, const CommandList& previous,
                     const Framebuffer& frame, const Scaling& scaling, bool mustShowWhole) {
    if (mustShowWhole || current.commands.size() != previous.commands.size()) {
        return wholeFrame(frame);
    }
    ClipRect area{};
    for (std::size_t i = 0; i < current.commands.size(); ++i) {
        const Command& now = current.commands[i];
        const Command& before = previous.commands[i];
        if (isSameCall(current, now, previous, before)) {
            continue;
        }
        area = unite(area, boundsOf(current, now, frame, scaling));
        area = unite(area, boundsOf(previous, before, frame, scaling));
    }
    return area;
}

}  // namespace platform
