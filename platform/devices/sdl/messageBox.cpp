// Messages of a desktop start shown in a message box (see messageBox.h).
#include "devices/sdl/messageBox.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::messageBox {
namespace {

constexpr const char* MESSAGE_BOX_VARIABLE = "GLYPHGRID_MESSAGE_BOX";
constexpr const char* MENU_OPTION = "--menu";  // the menu entry's start: glyphgrid --menu [FILE]
constexpr const char* MESSAGE_BOX_TITLE = "Glyphgrid";
constexpr std::size_t KEPT_TEXT_LIMIT = 64 * 1024;  // more is passed on but not shown

int keptErrors = -1;     // a memory file behind descriptor 2 while keeping
int originalErrors = -1;  // the standard error the program was started with

void writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written <= 0) {
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Puts the original standard error back behind descriptor 2 and passes on what was kept;
// gives the kept text (up to KEPT_TEXT_LIMIT bytes).
std::string stopKeeping() {
    std::string text;
    if (keptErrors < 0) {
        return text;
    }
    char buffer[4096];
    lseek(keptErrors, 0, SEEK_SET);
    for (;;) {
        const ssize_t count = read(keptErrors, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        writeAll(originalErrors, buffer, static_cast<std::size_t>(count));
        if (text.size() < KEPT_TEXT_LIMIT) {
            text.append(buffer, static_cast<std::size_t>(count));
        }
    }
    dup2(originalErrors, STDERR_FILENO);
    close(originalErrors);
    close(keptErrors);
    keptErrors = -1;
    originalErrors = -1;
    return text;
}

// Runs at exit while still keeping, so no window was ever opened.
void showKeptMessage() {
    const std::string text = stopKeeping();
    if (!text.empty()) {
        // NOTE: SDL shows a simple message box without its video part started, and gives -1
        // when no display can be reached; the text went to standard error either way.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, MESSAGE_BOX_TITLE, text.c_str(), nullptr);
    }
}

// A start from the desktop's menu: "--menu" first on the command line, or the variable set to 1.
bool isMenuStart(int argc, char** argv) {
    if (argc > 1 && argv != nullptr && argv[1] != nullptr && std::strcmp(argv[1], MENU_OPTION) == 0) {
        return true;
    }
    const char* value = std::getenv(MESSAGE_BOX_VARIABLE);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Before main, so that the entry's first message is kept too. This file is linked whenever the
// SDL device is, since the device ends the keeping when its window opens.
// NOTE: The C library calls each constructor with main's own argc, argv and environment (glibc
// does; it runs them from .init_array), which is how the platform sees "--menu" without the
// game handing it over.
[[gnu::constructor]] void startKeeping(int argc, char** argv, char**) {
    if (!isMenuStart(argc, argv)) {
        return;
    }
    keptErrors = memfd_create("glyphgrid-messages", MFD_CLOEXEC);
    originalErrors = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (keptErrors < 0 || originalErrors < 0 || dup2(keptErrors, STDERR_FILENO) < 0) {
        if (keptErrors >= 0) {
            close(keptErrors);
        }
        if (originalErrors >= 0) {
            close(originalErrors);
        }
        keptErrors = -1;
        originalErrors = -1;
        return;
    }
    std::atexit(showKeptMessage);
}

}  // namespace

void endCapture() {
    stopKeeping();
}

}  // namespace platform::messageBox
