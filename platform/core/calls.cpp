// The draw-call log of a frame, with one definition of a call and of two calls being the same.
#include "core/calls.h"

namespace platform {

Color colorOf(std::uint32_t rgba) {
    return Color{static_cast<unsigned char>(rgba >> 24), static_cast<unsigned char>(rgba >> 16),
                 static_cast<unsigned char>(rgba >> 8), static_cast<unsigned char>(rgba)};
}

std::uint32_t rgbaOf(Color color) {
    return (std::uint32_t{color.r} << 24) | (std::uint32_t{color.g} << 16) |
           (std::uint32_t{color.b} << 8) | color.a;
}

const Command& appendCommand(CommandList& list, const CallArguments& call, std::string_view text) {
    const auto textStart = static_cast<std::uint32_t>(list.text.size());
    list.text.append(text);
    return list.commands.emplace_back(
        Command{call, textStart, static_cast<std::uint32_t>(text.size())});
}

bool isSameCall(const CommandList& a, const Command& first, const CommandList& b,
                const Command& second) {
    return first.call == second.call && a.textOf(first) == b.textOf(second);
}

}  // namespace platform
