// The input the game sees in a frame, taken from one ordered queue of the devices' events.
#include "core/input.h"

#include <cassert>
#include <cstddef>

namespace platform {
namespace {

bool isButtonChange(InputKind kind) {
    return kind == InputKind::ButtonDown || kind == InputKind::ButtonUp;
}

bool isKeyChange(InputKind kind) {
    return kind == InputKind::KeyDown || kind == InputKind::KeyUp;
}

// Whether `event` changes the same button or key as `kind` and `control` do.
bool isSameControl(const QueuedEvent& event, InputKind kind, int control) {
    return event.control == control && (isButtonChange(kind) ? isButtonChange(event.kind)
                                                             : isKeyChange(event.kind));
}

QueuedEvent& queued(FrameInput& input, int index) {
    return input.queue[static_cast<std::size_t>((input.first + index) % INPUT_QUEUE_CAPACITY)];
}

void push(FrameInput& input, const QueuedEvent& event) {
    queued(input, input.count) = event;
    ++input.count;
}

void popFirst(FrameInput& input) {
    input.first = (input.first + 1) % INPUT_QUEUE_CAPACITY;
    --input.count;
}

void removeAt(FrameInput& input, int index) {
    for (int i = index; i + 1 < input.count; ++i) {
        queued(input, i) = queued(input, i + 1);
    }
    --input.count;
}

// The index of the newest queued change of the control of `kind` and `control`, or -1.
int newestChangeOf(FrameInput& input, InputKind kind, int control, int before) {
    for (int i = before - 1; i >= 0; --i) {
        if (isSameControl(queued(input, i), kind, control)) {
            return i;
        }
    }
    return -1;
}

// Frees one place in a full queue without changing the state it ends in: the newest character
// or repeat goes, else the two newest changes of a button or key that has two queued, which
// undo each other.
void makeRoom(FrameInput& input) {
    for (int i = input.count - 1; i >= 0; --i) {
        const InputKind kind = queued(input, i).kind;
        if (kind == InputKind::Character || kind == InputKind::KeyRepeat) {
            removeAt(input, i);
            return;
        }
    }
    // Only changes are queued, more than there are buttons and keys, so some control has two.
    for (int i = input.count - 1; i > 0; --i) {
        const QueuedEvent& newest = queued(input, i);
        const int earlier = newestChangeOf(input, newest.kind, newest.control, i);
        if (earlier >= 0) {
            removeAt(input, i);
            removeAt(input, earlier);
            return;
        }
    }
    assert(false && "a full queue holds two changes of one control");
}

// Queues a change of a button or key, which differs from the state fed before. In a full queue
// the control's newest queued change is the opposite one: both go, which leaves the queue
// ending in the state just fed, and only the pair is lost.
void queueChange(FrameInput& input, InputKind kind, int control) {
    if (input.count == INPUT_QUEUE_CAPACITY) {
        if (const int newest = newestChangeOf(input, kind, control, input.count); newest >= 0) {
            removeAt(input, newest);
            return;
        }
        makeRoom(input);
    }
    push(input, QueuedEvent{kind, static_cast<std::uint16_t>(control), 0, input.fedMouse});
}

// Queues a character or a repeat; a full queue drops it.
void queueOther(FrameInput& input, const QueuedEvent& event) {
    if (input.count < INPUT_QUEUE_CAPACITY) {
        push(input, event);
    }
}

void feedButton(FrameInput& input, int button, bool isDown) {
    if (button < 0 || button >= BUTTON_COUNT) {
        return;
    }
    bool& isFedDown = input.isButtonFedDown[static_cast<std::size_t>(button)];
    if (isDown != isFedDown) {
        isFedDown = isDown;
        queueChange(input, isDown ? InputKind::ButtonDown : InputKind::ButtonUp, button);
    }
}

void feedKey(FrameInput& input, InputKind kind, int key) {
    if (key <= 0 || key >= KEY_COUNT) {
        return;
    }
    bool& isFedDown = input.isKeyFedDown[static_cast<std::size_t>(key)];
    if (kind == InputKind::KeyRepeat) {
        if (isFedDown) {
            queueOther(input, QueuedEvent{kind, static_cast<std::uint16_t>(key)});
        }
        return;
    }
    const bool isDown = kind == InputKind::KeyDown;
    if (isDown != isFedDown) {
        isFedDown = isDown;
        queueChange(input, kind, key);
    }
}

}  // namespace

void resetInput(FrameInput& input) {
    input.buttons = {};
    input.keys = {};
    input.mouse = Vector2{0.0f, 0.0f};
    input.characterCount = 0;
    input.charactersRead = 0;
    input.isCloseRequested = false;
    input.first = 0;
    input.count = 0;
    input.isButtonFedDown = {};
    input.isKeyFedDown = {};
    input.fedMouse = Vector2{0.0f, 0.0f};
}

void addInput(FrameInput& input, const InputEvent& event) {
    switch (event.kind) {
    case InputKind::ButtonDown:
    case InputKind::ButtonUp:
        feedButton(input, event.code, event.kind == InputKind::ButtonDown);
        break;
    case InputKind::ButtonShown:
        if (!event.isDown) {
            feedButton(input, event.code, false);
        }
        break;
    case InputKind::KeyDown:
    case InputKind::KeyUp:
    case InputKind::KeyRepeat:
        feedKey(input, event.kind, event.code);
        break;
    case InputKind::Character:
        if (event.code > 0) {
            queueOther(input, QueuedEvent{InputKind::Character, 0, event.code});
        }
        break;
    case InputKind::Position:
        input.fedMouse = event.position;
        break;
    case InputKind::Close:
        input.isCloseRequested = true;
        break;
    case InputKind::Expose:
        break;
    }
}

void takeFrameInput(FrameInput& input) {
    // Characters not taken during a frame are dropped with it.
    input.characterCount = 0;
    input.charactersRead = 0;
    for (ButtonState& button : input.buttons) {
        button.wasDown = button.isDown;
    }
    for (KeyState& key : input.keys) {
        key.wasDown = key.isDown;
        key.isRepeated = false;
    }
    // A frame shows the pointer where it is now, except that a press shows where the button
    // went down (the line starts there) and the frame before a release where the release was.
    Vector2 position = input.fedMouse;
    bool isPressTaken = false;
    while (input.count > 0) {
        const QueuedEvent& event = queued(input, 0);
        if (event.kind == InputKind::Character) {
            if (input.characterCount < CHARACTERS_PER_FRAME) {
                input.characters[static_cast<std::size_t>(input.characterCount++)] = event.codePoint;
            }
            popFirst(input);
            continue;
        }
        // The game acts on presses (and repeats) and on the mouse button's release, so a frame
        // takes at most one press, last, with the releases of other controls queued before it,
        // which the game then sees before it too. A control changes at most once a frame.
        if (isPressTaken) {
            break;
        }
        const bool isPress = event.kind != InputKind::ButtonUp && event.kind != InputKind::KeyUp;
        if (isButtonChange(event.kind)) {
            ButtonState& button = input.buttons[event.control];
            if (button.isDown != button.wasDown) {
                break;
            }
            // The game judges a line by where the frame before its release left it, so a
            // release after the pointer moved gets a frame of its own first, with the button
            // still held at the release's position.
            const bool needsHeldFrame =
                !isPress && button.isDown &&
                (event.position.x != input.mouse.x || event.position.y != input.mouse.y);
            if (isPress || needsHeldFrame) {
                position = event.position;
            }
            if (needsHeldFrame) {
                break;
            }
            button.isDown = isPress;
        } else {
            KeyState& key = input.keys[event.control];
            if (key.isDown != key.wasDown) {
                break;
            }
            if (event.kind == InputKind::KeyRepeat) {
                key.isRepeated = key.isDown;
            } else {
                key.isDown = isPress;
            }
        }
        isPressTaken = isPress;
        popFirst(input);
    }
    input.mouse = position;
}

bool hasQueuedInput(const FrameInput& input) {
    return input.count > 0;
}

}  // namespace platform
