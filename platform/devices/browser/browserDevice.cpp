// The browser device: frames shown on the page's canvas, its pointer and key events fed in.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/device.h"
#include "core/scale.h"

namespace platform {
namespace {

// Input events as the page queues them: a kind and up to two values each.
enum EventKind {
    EVENT_MOVE = 0,
    EVENT_BUTTON = 1,
    EVENT_CHARACTER = 2,
    EVENT_CLOSE = 3,
    EVENT_RESIZE = 4,  // the page's view changed size or density
    EVENT_KEY = 5,     // a key of NAMED_KEYS: its index, and 1 down, 0 up, 2 repeated
};

// The keys the page reports by name, in the order of its list (openCanvas).
constexpr std::array<int, 9> NAMED_KEYS = {KEY_ESCAPE, KEY_ENTER, KEY_BACKSPACE,
                                           KEY_RIGHT,  KEY_LEFT,  KEY_DOWN,
                                           KEY_UP,     KEY_KP_ENTER, KEY_F1};
constexpr int EVENT_VALUES = 3;
constexpr int EVENTS_PER_READ = 256;

struct BrowserWindow {
    int width = 0;  // logical pixels, as the game asked
    int height = 0;
    double scale = 1.0;  // device pixels per logical pixel, for the canvas's present size
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint32_t> canvasPixels;  // the area being shown, as the canvas's RGBA bytes
    std::vector<double> events;
    Framebuffer frame;
};

BrowserWindow& browser() {
    static BrowserWindow state;
    return state;
}

// Tells the page the canvas's logical width x height (the custom properties --game-width and
// --game-height, which the page's style lays it out by), and queues its pointer events and
// the keys of the page's key target (Module.keyTarget, else the canvas): only while that has
// the focus does the game take keys. Positions are given in the canvas's own pixels, whatever
// size the page gives the canvas. False without a canvas.
EM_JS(int, openCanvas, (int width, int height, const char* title), {
    const canvas = Module['canvas'];
    if (!canvas || !canvas.getContext) {
        return 0;
    }
    const context = canvas.getContext('2d', {alpha: false});
    if (!context) {
        return 0;
    }
    canvas.style.setProperty('--game-width', String(width));
    canvas.style.setProperty('--game-height', String(height));
    canvas.style.aspectRatio = width + ' / ' + height;
    const keyTarget = Module['keyTarget'] || canvas;
    document.title = UTF8ToString(title);
    const state = {context: context, queue: [], listeners: [], wake: null,
                   stopWatchingDensity: null};
    // Queues one event and wakes a game that waits for one.
    const queueEvent = (kind, first, second) => {
        state.queue.push(kind, first, second);
        const wake = state.wake;
        state.wake = null;
        if (wake) {
            wake();
        }
    };
    // NOTE: emscripten's JavaScript optimiser mangles destructuring, so none is used here.
    // A finger's point goes through the page's Module.snapTouch(x, y, isStart, canvasWidth)
    // when it has one, which gives the point the line takes (the centre of a square near it);
    // the mouse's and the pen's points are the game's as they are.
    const queueMove = (event) => {
        const box = canvas.getBoundingClientRect();
        let x = (event.clientX - box.left) * canvas.width / box.width;
        let y = (event.clientY - box.top) * canvas.height / box.height;
        const snapTouch = Module['snapTouch'];
        if (event.pointerType === 'touch' && typeof snapTouch === 'function') {
            const snapped = snapTouch(x, y, event.type === 'pointerdown', canvas.width);
            x = snapped[0];
            y = snapped[1];
        }
        queueEvent(0, x, y);
    };
    // NOTE: the browser numbers the buttons 0 left, 1 middle, 2 right; raylib has left 0,
    // right 1 and middle 2. A touch or a pen's tip is button 0.
    const raylibButton = (button) => button === 0 ? 0 : button === 1 ? 2 : button === 2 ? 1 : -1;
    // Only the pointer that began a gesture draws (the first finger of several), and it draws
    // until it is lifted or cancelled, wherever that happens: the canvas captures it.
    const drawing = {pointer: null, button: -1};
    const isDrawing = (event) => drawing.pointer === event.pointerId;
    const onDown = (event) => {
        event.preventDefault();
        const button = raylibButton(event.button);
        if (drawing.pointer !== null || button < 0) {
            return;
        }
        drawing.pointer = event.pointerId;
        drawing.button = button;
        queueMove(event);
        queueEvent(1, button, 1);
        canvas.setPointerCapture(event.pointerId);
    };
    // A release, a cancel (which names no button) or a capture lost without either ends the
    // line with the button that began it; only a release tells where, the others end it at
    // the last move.
    const onEnd = (event) => {
        event.preventDefault();
        if (!isDrawing(event)) {
            return;
        }
        drawing.pointer = null;
        if (event.type === 'pointerup') {
            queueMove(event);
        }
        queueEvent(1, drawing.button, 0);
    };
    const onMove = (event) => {
        if (drawing.pointer === null || isDrawing(event)) {
            queueMove(event);
        }
    };
    // A change of the screen's density at the same size (the browser's zoom, another screen)
    // fires no resize: a media query on the present density tells of it.
    const watchDensity = () => {
        const query = window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
        const onChange = () => {
            query.removeEventListener('change', onChange);
            watchDensity();
            queueEvent(4, 0, 0);
        };
        query.addEventListener('change', onChange);
        state.stopWatchingDensity = () => query.removeEventListener('change', onChange);
    };
    watchDensity();
    // The index of the key in the device's NAMED_KEYS, or -1.
    const namedKey = (event) => event.code === 'NumpadEnter' ? 7 : event.key === 'F1' ? 8 : [
        'Escape', 'Enter', 'Backspace', 'ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp',
    ].indexOf(event.key);
    state.listeners = [
        [canvas, 'pointerdown', onDown],
        [canvas, 'pointerup', onEnd],
        [canvas, 'pointercancel', onEnd],
        [canvas, 'lostpointercapture', onEnd],
        [canvas, 'pointermove', onMove],
        [canvas, 'contextmenu', (event) => event.preventDefault()],
        [window, 'resize', () => queueEvent(4, 0, 0)],
        [keyTarget, 'keyup', (event) => {
            const index = namedKey(event);
            if (index >= 0) {
                queueEvent(5, index, 0);
            }
        }],
        // Escape is the page's (it leaves the grid there), so it goes on to the page's own
        // listeners; the game itself ends only when the page ends it.
        [keyTarget, 'keydown', (event) => {
            const index = namedKey(event);
            if (index >= 0 && event.key !== 'Escape') {
                event.preventDefault();
                queueEvent(5, index, event.repeat ? 2 : 1);
            }
            // A key that types one character (a code point, possibly beyond 16 bits).
            const characters = Array.from(event.key);
            if (characters.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey) {
                event.preventDefault();
                queueEvent(2, characters[0].codePointAt(0), 0);
            }
        }],
    ];
    for (const listener of state.listeners) {
        listener[0].addEventListener(listener[1], listener[2]);
    }
    // The page ends the game as a window's close control does; an end it asked for before the
    // canvas opened comes at once.
    state['end'] = () => queueEvent(3, 0, 0);
    // A line drawn for the page (the places found before a reload, drawn again), from one
    // point of the canvas's pixels to another, as the left button draws it.
    state['drawLine'] = (fromX, fromY, toX, toY) => {
        queueEvent(0, fromX, fromY);
        queueEvent(1, 0, 1);
        queueEvent(0, toX, toY);
        queueEvent(1, 0, 0);
    };
    Module['glyphgridCanvas'] = state;
    if (Module['endRequested']) {
        state['end']();
    }
    return 1;
});

EM_JS(void, closeCanvas, (void), {
    const state = Module['glyphgridCanvas'];
    if (state) {
        for (const listener of state.listeners) {
            listener[0].removeEventListener(listener[1], listener[2]);
        }
        state.stopWatchingDensity();
        delete Module['glyphgridCanvas'];
    }
});

// Moves up to `capacity` queued events, EVENT_VALUES numbers each, to `events`; gives how many.
EM_JS(int, takeEvents, (double* events, int capacity), {
    const queue = Module['glyphgridCanvas'].queue;
    const count = Math.min(capacity, queue.length / 3);
    HEAPF64.set(queue.splice(0, count * 3), events >> 3);
    return count;
});

// Returns once an event is queued, at once when one is; the browser runs meanwhile.
EM_ASYNC_JS(void, waitForPageEvent, (void), {
    await new Promise((resolve) => {
        const state = Module['glyphgridCanvas'];
        if (!state || state.queue.length > 0) {
            resolve();
        } else {
            state.wake = resolve;
        }
    });
});

// Puts width x height RGBA pixels at `rgba` onto the canvas with their top-left at (x, y).
EM_JS(void, putCanvasPixels, (const std::uint32_t* rgba, int x, int y, int width, int height), {
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module['glyphgridCanvas'].context.putImageData(new ImageData(bytes, width, height), x, y);
});

// The screen's pixels per logical pixel of the canvas as laid out for a logical `width`: the
// page's devicePixelRatio, times the share of `width` that the page's view leaves it.
EM_JS(double, pageScale, (int width), {
    const shown = Module['canvas'].getBoundingClientRect().width;
    return (window.devicePixelRatio || 1) * (shown > 0 ? shown / width : 1);
});

// The page's view in CSS pixels, as the screen the game lays itself out for: 0 x 0 (not known)
// in a view narrower than 800 or lower than 500, where the page shows the grid alone and the
// words as text beside or below it.
EM_JS(int, viewWidth, (void), {
    const width = document.documentElement.clientWidth;
    return width >= 800 && window.innerHeight >= 500 ? width : 0;
});

EM_JS(int, viewHeight, (void), {
    return document.documentElement.clientWidth >= 800 && window.innerHeight >= 500
               ? window.innerHeight : 0;
});

EM_JS(void, sizeCanvas, (int deviceWidth, int deviceHeight), {
    Module['canvas'].width = deviceWidth;
    Module['canvas'].height = deviceHeight;
});

// The scale of the canvas, held to the range a player may ask for: drawn at the screen's own
// resolution, so that the browser neither enlarges nor shrinks it.
double deviceScale(int width) {
    return std::clamp(pageScale(width), MIN_CHOSEN_SCALE, MAX_CHOSEN_SCALE);
}

// Gives the canvas, and the framebuffer, the screen's pixels of the size the page shows it at.
// When that size changes, the frame is drawn anew into a new framebuffer, at the largest scale
// that fits it.
void fitCanvas(BrowserWindow& state) {
    state.scale = deviceScale(state.width);
    const int deviceWidth = toDevice(state.scale, 0, state.width);
    const int deviceHeight = toDevice(state.scale, 0, state.height);
    if (deviceWidth == state.frame.width && deviceHeight == state.frame.height) {
        return;
    }
    sizeCanvas(deviceWidth, deviceHeight);
    state.pixels.assign(static_cast<std::size_t>(deviceWidth) * deviceHeight, 0);
    state.frame = Framebuffer{state.pixels.data(), deviceWidth, deviceHeight, deviceWidth};
    feedExpose();
}

// The page's canvas as the window, and the page's events.
class BrowserDevice final : public Device {
public:
    bool openWindow(int width, int height, const char* title) override;
    void closeWindow() override;
    void readInput() override;
    Framebuffer framebuffer() override;
    double openedScale() override;
    bool monitorSize(int monitor, int* width, int* height) override;
    void present(const ClipRect& area) override;
    void waitForEvent() override;
    double nowSeconds() override;
    void sleepUntil(double seconds) override;
};


bool BrowserDevice::openWindow(int width, int height, const char* title) {
    BrowserWindow& state = browser();
    if (openCanvas(width, height, title) == 0) {
        return false;
    }
    state.width = width;
    state.height = height;
    state.frame = Framebuffer{};
    fitCanvas(state);
    state.events.resize(static_cast<std::size_t>(EVENTS_PER_READ) * EVENT_VALUES);
    return true;
}

void BrowserDevice::closeWindow() {
    closeCanvas();
    BrowserWindow& state = browser();
    state.pixels = {};
    state.canvasPixels = {};
    state.frame = Framebuffer{};
}

void BrowserDevice::readInput() {
    BrowserWindow& state = browser();
    int count = 0;
    do {
        count = takeEvents(state.events.data(), EVENTS_PER_READ);
        for (int i = 0; i < count; ++i) {
            const double* event = &state.events[static_cast<std::size_t>(i) * EVENT_VALUES];
            switch (static_cast<int>(event[0])) {
            case EVENT_MOVE:
                feedMousePosition(static_cast<float>(event[1]), static_cast<float>(event[2]));
                break;
            case EVENT_BUTTON:
                feedMouseButton(static_cast<int>(event[1]), event[2] != 0.0);
                break;
            case EVENT_CHARACTER:
                feedCharacter(static_cast<int>(event[1]));
                break;
            case EVENT_CLOSE:
                feedCloseRequest();
                break;
            case EVENT_RESIZE:
                fitCanvas(state);
                break;
            case EVENT_KEY: {
                const int key = NAMED_KEYS[static_cast<std::size_t>(event[1]) % NAMED_KEYS.size()];
                if (event[2] == 2.0) {
                    feedKeyRepeat(key);
                } else {
                    feedKey(key, event[2] != 0.0);
                }
                break;
            }
            default:
                break;
            }
        }
    } while (count == EVENTS_PER_READ);
}

void BrowserDevice::present(const ClipRect& area) {
    BrowserWindow& state = browser();
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    state.canvasPixels.resize(static_cast<std::size_t>(width) * height);
    // 0x00RRGGBB becomes the bytes R, G, B, 255 (WebAssembly is little-endian).
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = state.frame.pixels +
                                    static_cast<std::ptrdiff_t>(area.top + y) * state.frame.pitch +
                                    area.left;
        std::uint32_t* to = state.canvasPixels.data() + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = from[x];
            to[x] = 0xff000000u | ((pixel & 0xffu) << 16) | (pixel & 0xff00u) |
                    ((pixel >> 16) & 0xffu);
        }
    }
    putCanvasPixels(state.canvasPixels.data(), area.left, area.top, width, height);
}

Framebuffer BrowserDevice::framebuffer() {
    return browser().frame;
}

double BrowserDevice::openedScale() {
    return browser().scale;
}

bool BrowserDevice::monitorSize(int monitor, int* width, int* height) {
    *width = viewWidth();
    *height = viewHeight();
    return monitor == 0 && *width > 0 && *height > 0;
}

void BrowserDevice::waitForEvent() {
    waitForPageEvent();
}

double BrowserDevice::nowSeconds() {
    // performance.now(), in milliseconds.
    return emscripten_get_now() / 1000.0;
}

// NOTE: emscripten's clock_nanosleep busy-waits, which hangs the page: the browser runs
// neither events nor painting until the program yields. emscripten_sleep yields to the
// browser (through ASYNCIFY) and resumes here; even a frame that is already late yields, so
// that its events arrive and the canvas is painted.
void BrowserDevice::sleepUntil(double seconds) {
    const double milliseconds = std::max(0.0, (seconds - nowSeconds()) * 1000.0);
    emscripten_sleep(static_cast<unsigned>(std::ceil(milliseconds)));
}

}  // namespace

Device& windowDevice() {
    static BrowserDevice device;
    return device;
}

}  // namespace platform
