/* Faults for the sheet's output tests, preloaded into the sheet program (LD_PRELOAD). The calls
 * it wraps are the steps of writing a file: open or openat of a new file (O_TMPFILE, O_CREAT),
 * fchmod, write (not to the standard streams), fsync, fork, send, linkat, renameat and unlinkat. Only
 * the process started with it is touched, not a child it forks.
 *   GLYPHGRID_FAULT_SIGNAL=CALL:N    raise signal N at the first call of CALL, before the call
 *   GLYPHGRID_FAULT_STEP=K:N         raise signal N before the K-th step (1 is the first)
 *   GLYPHGRID_FAULT_FAIL=CALL:E[:M]  the first (M-th) call of CALL fails with errno E, doing
 *                                    nothing
 *   GLYPHGRID_FAULT_SWAP=K:DIR:LINK  before the K-th step, the folder DIR is renamed DIR.moved
 *                                    and a symbolic link to LINK is put in its place
 *   GLYPHGRID_FAULT_CHANGE=K:PATH:HOW  before the K-th step, PATH is changed by another
 *                                    program: "new" makes it (holding "intruder"), "link" gives
 *                                    it a second hard link PATH.linked, "replace" puts another
 *                                    file (holding "intruder") in its place
 *   GLYPHGRID_FAULT_NO_TMPFILE=1     open with O_TMPFILE fails with EOPNOTSUPP, as on file
 *                                    systems without unnamed files
 *   GLYPHGRID_FAULT_SHORT_WRITE=1    a write (not to the standard streams) writes half its bytes
 *                                    at most, as a full disk or a signal may make it
 *   GLYPHGRID_FAULT_LOG=PATH         appends the name of each step to PATH, a line each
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
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

static pid_t startedPid;
static long stepCount;
static long failureCount; /* calls of the failing call so far */

__attribute__((constructor)) static void rememberPid(void) {
    startedPid = getpid();
}

static void swapFolder(const char* swap) {
    char folder[4096];
    const char* link = strchr(swap, ':');
    if (link == NULL || (size_t)(link - swap) >= sizeof folder - 8) {
        return;
    }
    memcpy(folder, swap, (size_t)(link - swap));
    folder[link - swap] = '\0';
    char moved[4096 + 8];
    snprintf(moved, sizeof moved, "%s.moved", folder);
    int (*realRename)(int, const char*, int, const char*);
    *(void**)(&realRename) = dlsym(RTLD_NEXT, "renameat");
    if (realRename(AT_FDCWD, folder, AT_FDCWD, moved) == 0) {
        if (symlink(link + 1, folder) != 0) {
            perror("symlink");
        }
    }
}

/* A file of "intruder" at `path`, made only when nothing is there. */
static void makeIntruder(const char* path) {
    int (*realOpen)(const char*, int, ...);
    *(void**)(&realOpen) = dlsym(RTLD_NEXT, "open");
    const int descriptor = realOpen(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor >= 0) {
        ssize_t (*realWrite)(int, const void*, size_t);
        *(void**)(&realWrite) = dlsym(RTLD_NEXT, "write");
        if (realWrite(descriptor, "intruder", 8) != 8) {
            perror("write");
        }
        close(descriptor);
    }
}

static void changeFile(const char* change) {
    char path[4096];
    const char* how = strrchr(change, ':');
    if (how == NULL || (size_t)(how - change) >= sizeof path - 16) {
        return;
    }
    memcpy(path, change, (size_t)(how - change));
    path[how - change] = '\0';
    ++how;
    char other[4096 + 16];
    if (strcmp(how, "new") == 0) {
        makeIntruder(path);
    } else if (strcmp(how, "link") == 0) {
        snprintf(other, sizeof other, "%s.linked", path);
        if (link(path, other) != 0) {
            perror("link");
        }
    } else if (strcmp(how, "replace") == 0) {
        snprintf(other, sizeof other, "%s.new", path);
        makeIntruder(other);
        if (rename(other, path) != 0) {
            perror("rename");
        }
    }
}

/* Counts a step of `call`; gives 1 when the call is to fail instead (errno set). */
static int noteStep(const char* call) {
    if (getpid() != startedPid) {
        return 0;
    }
    ++stepCount;
    const char* log = getenv("GLYPHGRID_FAULT_LOG");
    if (log != NULL) {
        FILE* file = fopen(log, "a");
        if (file != NULL) {
            fprintf(file, "%s\n", call);
            fclose(file);
        }
    }
    const size_t length = strlen(call);
    const char* swap = getenv("GLYPHGRID_FAULT_SWAP");
    if (swap != NULL && atol(swap) == stepCount && strchr(swap, ':') != NULL) {
        swapFolder(strchr(swap, ':') + 1);
    }
    const char* change = getenv("GLYPHGRID_FAULT_CHANGE");
    if (change != NULL && atol(change) == stepCount && strchr(change, ':') != NULL) {
        changeFile(strchr(change, ':') + 1);
    }
    const char* step = getenv("GLYPHGRID_FAULT_STEP");
    if (step != NULL && atol(step) == stepCount && strchr(step, ':') != NULL) {
        raise(atoi(strchr(step, ':') + 1));
    }
    const char* fault = getenv("GLYPHGRID_FAULT_SIGNAL");
    if (fault != NULL && strncmp(fault, call, length) == 0 && fault[length] == ':') {
        raise(atoi(fault + length + 1));
    }
    const char* failure = getenv("GLYPHGRID_FAULT_FAIL");
    if (failure != NULL && strncmp(failure, call, length) == 0 && failure[length] == ':') {
        const char* nth = strchr(failure + length + 1, ':');
        if (++failureCount == (nth != NULL ? atol(nth + 1) : 1)) {
            errno = atoi(failure + length + 1);
            return 1;
        }
    }
    return 0;
}

static int isNewFile(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

/* open and open64 come with NO_FOLDER, openat and openat64 with their folder. */
static const int NO_FOLDER = -2;

static int openWith(const char* name, int folder, const char* path, int flags,
                    va_list arguments) {
    mode_t mode = 0;
    if (isNewFile(flags)) {
        mode = (mode_t)va_arg(arguments, int);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE && getenv("GLYPHGRID_FAULT_NO_TMPFILE") != NULL) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if (isNewFile(flags) && noteStep(folder == NO_FOLDER ? "open" : "openat") != 0) {
        return -1;
    }
    if (folder == NO_FOLDER) {
        int (*real)(const char*, int, ...);
        *(void**)(&real) = dlsym(RTLD_NEXT, name);
        return real(path, flags, mode);
    }
    int (*real)(int, const char*, int, ...);
    *(void**)(&real) = dlsym(RTLD_NEXT, name);
    return real(folder, path, flags, mode);
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int descriptor = openWith("open", NO_FOLDER, path, flags, arguments);
    va_end(arguments);
    return descriptor;
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int descriptor = openWith("open64", NO_FOLDER, path, flags, arguments);
    va_end(arguments);
    return descriptor;
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int descriptor = openWith("openat", folder, path, flags, arguments);
    va_end(arguments);
    return descriptor;
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int descriptor = openWith("openat64", folder, path, flags, arguments);
    va_end(arguments);
    return descriptor;
}

int fchmod(int descriptor, mode_t mode) {
    if (noteStep("fchmod") != 0) {
        return -1;
    }
    int (*real)(int, mode_t);
    *(void**)(&real) = dlsym(RTLD_NEXT, "fchmod");
    return real(descriptor, mode);
}

ssize_t write(int descriptor, const void* bytes, size_t size) {
    if (descriptor > 2 && noteStep("write") != 0) {
        return -1;
    }
    ssize_t (*real)(int, const void*, size_t);
    *(void**)(&real) = dlsym(RTLD_NEXT, "write");
    if (descriptor > 2 && size > 1 && getenv("GLYPHGRID_FAULT_SHORT_WRITE") != NULL) {
        size = size / 2;
    }
    return real(descriptor, bytes, size);
}

int fsync(int descriptor) {
    if (noteStep("fsync") != 0) {
        return -1;
    }
    int (*real)(int);
    *(void**)(&real) = dlsym(RTLD_NEXT, "fsync");
    return real(descriptor);
}

pid_t fork(void) {
    if (noteStep("fork") != 0) {
        return -1;
    }
    pid_t (*real)(void);
    *(void**)(&real) = dlsym(RTLD_NEXT, "fork");
    return real();
}

ssize_t send(int socket, const void* bytes, size_t size, int flags) {
    if (noteStep("send") != 0) {
        return -1;
    }
    ssize_t (*real)(int, const void*, size_t, int);
    *(void**)(&real) = dlsym(RTLD_NEXT, "send");
    return real(socket, bytes, size, flags);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    if (noteStep("linkat") != 0) {
        return -1;
    }
    int (*real)(int, const char*, int, const char*, int);
    *(void**)(&real) = dlsym(RTLD_NEXT, "linkat");
    return real(fromFolder, from, toFolder, to, flags);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    if (noteStep("renameat") != 0) {
        return -1;
    }
    int (*real)(int, const char*, int, const char*);
    *(void**)(&real) = dlsym(RTLD_NEXT, "renameat");
    return real(fromFolder, from, toFolder, to);
}

int unlinkat(int folder, const char* path, int flags) {
    if (noteStep("unlinkat") != 0) {
        return -1;
    }
    int (*real)(int, const char*, int);
    *(void**)(&real) = dlsym(RTLD_NEXT, "unlinkat");
    return real(folder, path, flags);
}
