// The rasteriser: draws a frame's calls into the framebuffer, band by band.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/calls.h"
#include "core/draw.h"
#include "core/scale.h"

namespace platform {

// Working memory of rasterise, kept from frame to frame so that it allocates nothing.
struct RasterScratch {
    std::vector<ClipRect> bounds;           // of each command, within the area drawn
    std::vector<std::uint32_t> bandStarts;  // where each band's commands start in `order`
    std::vector<std::uint32_t> order;       // command indices, band by band, in call order
};

// Makes room in `scratch` for frames of `commands` calls and `rows` rows.
void reserveRasterScratch(RasterScratch& scratch, std::size_t commands, int rows);

// Draws the calls of `list` at `scaling` into `area` of the frame; pixels outside it stay as
// they are. Each call is drawn at device pixels: rectangle edges scaled one by one, outline sides
// and lines penSpan wide, text rasterised at scaledFontSize.
void rasterise(const CommandList& list, const Framebuffer& frame, const Scaling& scaling,
               const ClipRect& area, RasterScratch& scratch);

}  // namespace platform
