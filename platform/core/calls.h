// The draw-call log of a frame, with one definition of a call and of two calls being the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "raylib.h"

namespace platform {

enum class DrawKind { Clear, Rectangle, RectangleLines, Line, Text };

// The arguments of one draw call, its text aside; the colour as 0xRRGGBBAA.
struct CallArguments {
    DrawKind kind = DrawKind::Clear;
    int x = 0;        // rectangle corner, line start or text position
    int y = 0;
    int width = 0;    // rectangles only
    int height = 0;
    int endX = 0;     // lines only
    int endY = 0;
    int fontSize = 0; // text only
    std::uint32_t rgba = 0;

    bool operator==(const CallArguments&) const = default;
};

// One draw call of a frame; its text lives in the list's text store.
struct Command {
    CallArguments call;
    std::uint32_t textStart = 0;
    std::uint32_t textLength = 0;
};

// The draw calls of one frame. Cleared, not freed, between frames, so after the first frame
// it allocates nothing.
struct CommandList {
    std::vector<Command> commands;
    std::string text;

    void clear() {
        commands.clear();
        text.clear();
    }
    std::string_view textOf(const Command& command) const {
        return std::string_view(text).substr(command.textStart, command.textLength);
    }
};

Color colorOf(std::uint32_t rgba);
std::uint32_t rgbaOf(Color color);

// Appends a call with its text (empty for calls without one) and gives it.
const Command& appendCommand(CommandList& list, const CallArguments& call, std::string_view text);

// Whether `first` of list `a` and `second` of list `b` are the same call: the same arguments
// and the same text.
bool isSameCall(const CommandList& a, const Command& first, const CommandList& b,
                const Command& second);

}  // namespace platform
