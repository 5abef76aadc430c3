/* Faults for the sheet's output tests, preloaded into the sheet program (LD_PRELOAD):
 *   GLYPHGRID_FAULT_SIGNAL=CALL:N    raise signal N at the first call of CALL ("fsync" or
 *                                    "rename"), before the call itself
 *   GLYPHGRID_FAULT_NO_TMPFILE=1     open with O_TMPFILE fails with EOPNOTSUPP, as on file
 *                                    systems without unnamed files
 *   GLYPHGRID_FAULT_LOG=PATH         appends the name of each of those calls to PATH, a line each
 */
#define _GNU_SOURCE
/* Both open and open64 are defined below: with 64-bit offsets asked for (Debian's future=+lfs
 * on 32-bit machines), the headers would rename open to open64. */
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void noteCall(const char* call) {
    const char* log = getenv("GLYPHGRID_FAULT_LOG");
    if (log != NULL) {
        FILE* file = fopen(log, "a");
        if (file != NULL) {
            fprintf(file, "%s\n", call);
            fclose(file);
        }
    }
    const char* fault = getenv("GLYPHGRID_FAULT_SIGNAL");
    const size_t length = strlen(call);
    if (fault != NULL && strncmp(fault, call, length) == 0 && fault[length] == ':') {
        raise(atoi(fault + length + 1));
    }
}

int fsync(int descriptor) {
    noteCall("fsync");
    int (*real)(int);
    *(void**)(&real) = dlsym(RTLD_NEXT, "fsync");
    return real(descriptor);
}

int rename(const char* from, const char* to) {
    noteCall("rename");
    int (*real)(const char*, const char*);
    *(void**)(&real) = dlsym(RTLD_NEXT, "rename");
    return real(from, to);
}

static int openWith(const char* name, const char* path, int flags, va_list arguments) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        mode = (mode_t)va_arg(arguments, int);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE && getenv("GLYPHGRID_FAULT_NO_TMPFILE") != NULL) {
        errno = EOPNOTSUPP;
        return -1;
    }
    int (*real)(const char*, int, ...);
    *(void**)(&real) = dlsym(RTLD_NEXT, name);
    return real(path, flags, mode);
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int descriptor = openWith("open", path, flags, arguments);
    va_end(arguments);
    return descriptor;
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int descriptor = openWith("open64", path, flags, arguments);
    va_end(arguments);
    return descriptor;
}
