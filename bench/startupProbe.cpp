// Preloaded into a program whose start-up is measured: writes when the program was loaded and
// how long its first calls of SDL's set-up functions took, one line per call,
// "name startNs endNs" (CLOCK_MONOTONIC), to the file named by GLYPHGRID_PROBE_FILE.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long nowNs() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

void writeLine(const char* name, long long startNs, long long endNs) {
    const char* path = std::getenv("GLYPHGRID_PROBE_FILE");
    if (path == nullptr) {
        return;
    }
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) {
        return;
    }
    char line[128];
    const int length = std::snprintf(line, sizeof line, "%s %lld %lld\n", name, startNs, endNs);
    if (length > 0) {
        const ssize_t ignored = write(fd, line, static_cast<size_t>(length));
        (void)ignored;
    }
    close(fd);
}

__attribute__((constructor)) void noteLoad() {
    const long long loadNs = nowNs();
    writeLine("load", loadNs, loadNs);
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Each wrapper forwards the call to the real function and writes the time of its first call.
#define GLYPHGRID_PROBE(result, name, parameters, arguments)                 \
    extern "C" result name parameters {                                      \
        static auto real = next<result(*) parameters>(#name);                \
        static bool isTimed = false;                                         \
        const long long startNs = nowNs();                                   \
        result value = real arguments;                                       \
        if (!isTimed) {                                                      \
            isTimed = true;                                                  \
            writeLine(#name, startNs, nowNs());                              \
        }                                                                    \
        return value;                                                        \
    }

GLYPHGRID_PROBE(int, SDL_Init, (unsigned int flags), (flags))
GLYPHGRID_PROBE(int, SDL_InitSubSystem, (unsigned int flags), (flags))
GLYPHGRID_PROBE(void*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h,
                                          unsigned int flags), (title, x, y, w, h, flags))
GLYPHGRID_PROBE(void*, SDL_CreateRenderer, (void* window, int index, unsigned int flags),
                (window, index, flags))
GLYPHGRID_PROBE(void*, SDL_GetWindowSurface, (void* window), (window))
GLYPHGRID_PROBE(int, SDL_UpdateWindowSurface, (void* window), (window))
