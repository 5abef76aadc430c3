// The input the game sees in a frame, taken from one ordered queue of the devices' events.
#pragma once

#include <array>
#include <cstdint>

#include "core/device.h"
#include "raylib.h"

namespace platform {

constexpr int BUTTON_COUNT = 3;
// Room for every event fed between two frames that the game would ever see: far more than a
// player makes, and more than twice the buttons and keys together, so that a full queue
// always has a pair to drop (see queueChange in input.cpp).
constexpr int INPUT_QUEUE_CAPACITY = 1024;
static_assert(INPUT_QUEUE_CAPACITY > BUTTON_COUNT + KEY_COUNT);

struct ButtonState {
    bool isDown = false;   // this frame
    bool wasDown = false;  // the frame before
};

struct KeyState {
    bool isDown = false;
    bool wasDown = false;
    bool isRepeated = false;  // this frame
};

// One queued change or character. A button change keeps the pointer's position at the time.
struct QueuedEvent {
    InputKind kind = InputKind::Character;
    std::uint16_t control = 0;  // the button or key
    int codePoint = 0;          // characters only
    Vector2 position{0.0f, 0.0f};
};

struct FrameInput {
    // What the game sees in this frame.
    std::array<ButtonState, BUTTON_COUNT> buttons{};
    std::array<KeyState, KEY_COUNT> keys{};
    Vector2 mouse{0.0f, 0.0f};  // device pixels
    std::array<int, CHARACTERS_PER_FRAME> characters{};
    int characterCount = 0;
    int charactersRead = 0;
    bool isCloseRequested = false;

    // Fed and not yet handed out, oldest first.
    std::array<QueuedEvent, INPUT_QUEUE_CAPACITY> queue{};
    int first = 0;
    int count = 0;
    // The state after every event fed so far, which new events are judged against.
    std::array<bool, BUTTON_COUNT> isButtonFedDown{};
    std::array<bool, KEY_COUNT> isKeyFedDown{};
    Vector2 fedMouse{0.0f, 0.0f};
};

// Every button and key up, nothing queued, no close request: the input of a new window.
void resetInput(FrameInput& input);

// Adds one event, as feedInput describes; Expose is the core's own (the frame drawn whole).
void addInput(FrameInput& input, const InputEvent& event);

// Makes the next frame's input: the frame before becomes `wasDown`, this frame takes one change
// from the queue and the characters typed up to the next one.
void takeFrameInput(FrameInput& input);

// Whether changes or characters are still queued: input that no new event will announce.
bool hasQueuedInput(const FrameInput& input);

}  // namespace platform
