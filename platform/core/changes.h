// The changed area: the pixels in which a frame's draw calls may differ from those shown.
#pragma once

#include "core/calls.h"
#include "core/draw.h"
#include "core/scale.h"

namespace platform {

// The device pixels that `command` may change when drawn at `scaling`, clipped to the frame.
ClipRect boundsOf(const CommandList& list, const Command& command, const Framebuffer& frame,
                  const Scaling& scaling);

// The smallest rectangle holding both; an empty one adds nothing.
ClipRect unite(const ClipRect& a, const ClipRect& b);

// The pixels in which the frame of `current` may differ from that of `previous`, which the
// framebuffer shows: the whole frame when `mustShowWhole` or the number of calls differs.
ClipRect changedArea(const CommandList& current, const CommandList& previous,
                     const Framebuffer& frame, const Scaling& scaling, bool mustShowWhole);

}  // namespace platform
