// Writes the sheet program's files so that writing cannot hurt: only over a missing or plain
// file, never over the word file, whole or not at all, and without leftovers after a signal.
#include "sheetFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int SLOT_COUNT = 2;
constexpr int CLEANUP_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
constexpr const char* TEMPORARY_PREFIX = ".glyphgrid-sheet-";

// The temporary names that exist on disk, for the signal handler. A slot is written only while
// the cleanup signals are blocked, so the handler never reads half a name.
char slotNames[SLOT_COUNT][PATH_MAX];
volatile std::sig_atomic_t isSlotUsed[SLOT_COUNT];

void removeStagedNames(int signalNumber) {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (isSlotUsed[i] != 0) {
            unlink(slotNames[i]);
        }
    }
    // End as the signal would have ended the program, so that its parent sees which.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Blocks the cleanup signals while it lives.
class SignalBlock {
public:
    SignalBlock() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signalNumber : CLEANUP_SIGNALS) {
            sigaddset(&set, signalNumber);
        }
        sigprocmask(SIG_BLOCK, &set, &before_);
    }
    ~SignalBlock() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    sigset_t before_;
};

// Records `name` in a free slot (cleanup signals blocked by the caller). Gives the slot, or -1
// when the name does not fit or every slot is taken.
int takeSlot(const std::string& name) {
    if (name.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (isSlotUsed[i] == 0) {
            std::memcpy(slotNames[i], name.c_str(), name.size() + 1);
            isSlotUsed[i] = 1;
            return i;
        }
    }
    errno = EBUSY;
    return -1;
}

void releaseSlot(int slot) {
    if (slot >= 0) {
        isSlotUsed[slot] = 0;
    }
}

std::string folderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A temporary name in `folder` that no file has yet, or "" when none was found.
std::string freeTemporaryName(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = folder + "/" + TEMPORARY_PREFIX + std::to_string(getpid()) +
                                 "-" + std::to_string(counter++);
        struct stat status {};
        if (lstat(name.c_str(), &status) != 0 && errno == ENOENT) {
            return name;
        }
    }
    errno = EEXIST;
    return "";
}

int writeAll(int descriptor, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return 0;
        }
        written += static_cast<std::size_t>(count);
    }
    return 1;
}

int fillAndSync(int descriptor, mode_t mode, const std::string& bytes) {
    return fchmod(descriptor, mode) == 0 && writeAll(descriptor, bytes) != 0 &&
                   fsync(descriptor) == 0
               ? 1
               : 0;
}

void closeKeepingErrno(int descriptor) {
    const int error = errno;
    close(descriptor);
    errno = error;
}

// Stages through a named temporary file (mkstemp), for systems without unnamed ones.
int stageNamed(const OutputTarget& target, const std::string& bytes, StagedFile* file) {
    std::string name = folderOf(target.writtenPath) + "/" + TEMPORARY_PREFIX + "XXXXXX";
    {
        const SignalBlock block;
        const int descriptor = mkstemp(name.data());
        if (descriptor < 0) {
            return 0;
        }
        file->slot = takeSlot(name);
        if (file->slot < 0) {
            unlink(name.c_str());
            closeKeepingErrno(descriptor);
            return 0;
        }
        file->descriptor = descriptor;
        file->temporary = name;
    }
    if (fillAndSync(file->descriptor, target.mode, bytes) == 0) {
        discardFile(file);
        return 0;
    }
    return 1;
}

const char* kindOf(mode_t mode) {
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe (FIFO)";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a plain file";
}

}  // namespace

std::string checkOutput(const std::string& path, const struct stat& wordFile,
                        OutputTarget* target) {
    target->path = path;
    target->writtenPath = path;
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT) {
            return std::strerror(errno);
        }
        // A new file: its folder must exist, and it gets the mode of any new file.
        struct stat folder {};
        if (stat(folderOf(path).c_str(), &folder) != 0) {
            return std::strerror(errno);
        }
        if (!S_ISDIR(folder.st_mode)) {
            return std::strerror(ENOTDIR);
        }
        const mode_t mask = umask(0);
        umask(mask);
        target->mode = 0666 & ~mask;
        return "";
    }
    struct stat status = link;
    if (S_ISLNK(link.st_mode)) {
        // The link stays; the file it names is replaced.
        if (stat(path.c_str(), &status) != 0) {
            return errno == ENOENT ? "it is a symbolic link to a missing file"
                                   : std::strerror(errno);
        }
        char* resolved = realpath(path.c_str(), nullptr);
        if (resolved == nullptr) {
            return std::strerror(errno);
        }
        target->writtenPath = resolved;
        std::free(resolved);
    }
    if (S_ISDIR(status.st_mode)) {
        return std::strerror(EISDIR);
    }
    if (!S_ISREG(status.st_mode)) {
        return std::string("it is ") + kindOf(status.st_mode) + ", not a regular file";
    }
    if (status.st_dev == wordFile.st_dev && status.st_ino == wordFile.st_ino) {
        return "it is the word file";
    }
    if (status.st_nlink > 1) {
        return "it has " + std::to_string(status.st_nlink) +
               " hard links, and replacing it would break them";
    }
    target->exists = 1;
    target->mode = status.st_mode & 07777;
    target->device = status.st_dev;
    target->inode = status.st_ino;
    return "";
}

void installOutputCleanup() {
    struct sigaction action {};
    action.sa_handler = removeStagedNames;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : CLEANUP_SIGNALS) {
        sigaddset(&action.sa_mask, signalNumber);
    }
    for (const int signalNumber : CLEANUP_SIGNALS) {
        // A signal ignored at start (nohup) stays ignored.
        struct sigaction before {};
        if (sigaction(signalNumber, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(signalNumber, &action, nullptr);
        }
    }
}

int stageFile(const OutputTarget& target, const std::string& bytes, StagedFile* file) {
    *file = StagedFile{};
    file->target = target.writtenPath;
    // NOTE: an O_TMPFILE file has no name until linkat gives it one, so a kill of any kind
    // while it is written leaves nothing. Kernels and file systems without it say EOPNOTSUPP
    // (EISDIR on kernels older than the flag).
    const int descriptor =
        open(folderOf(target.writtenPath).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return errno == EOPNOTSUPP || errno == EISDIR ? stageNamed(target, bytes, file) : 0;
    }
    // It is named later through /proc; without /proc, a named file from the start.
    if (access(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), F_OK) != 0) {
        close(descriptor);
        return stageNamed(target, bytes, file);
    }
    file->descriptor = descriptor;
    if (fillAndSync(descriptor, target.mode, bytes) == 0) {
        discardFile(file);
        return 0;
    }
    return 1;
}

int placeFile(StagedFile* file) {
    int isPlaced = 0;
    {
        const SignalBlock block;
        if (file->temporary.empty()) {
            // Named only for the moment of the rename: linkat cannot replace a file.
            const std::string name = freeTemporaryName(folderOf(file->target));
            const std::string self = "/proc/self/fd/" + std::to_string(file->descriptor);
            file->slot = name.empty() ? -1 : takeSlot(name);
            if (file->slot >= 0 && linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(),
                                          AT_SYMLINK_FOLLOW) == 0) {
                file->temporary = name;
            } else {
                releaseSlot(file->slot);
                file->slot = -1;
            }
        }
        if (!file->temporary.empty()) {
            isPlaced = std::rename(file->temporary.c_str(), file->target.c_str()) == 0 ? 1 : 0;
            if (isPlaced == 0) {
                const int error = errno;
                unlink(file->temporary.c_str());
                errno = error;
            }
            releaseSlot(file->slot);
        }
    }
    if (isPlaced != 0) {
        // The rename itself reaches the disk with its folder.
        const int folder = open(folderOf(file->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
    }
    closeKeepingErrno(file->descriptor);
    *file = StagedFile{};
    return isPlaced;
}

void discardFile(StagedFile* file) {
    const int error = errno;
    {
        const SignalBlock block;
        if (!file->temporary.empty()) {
            unlink(file->temporary.c_str());
        }
        releaseSlot(file->slot);
    }
    if (file->descriptor >= 0) {
        close(file->descriptor);
    }
    *file = StagedFile{};
    errno = error;
}

void guardStandardStreams() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            const int opened = open("/dev/null", O_RDONLY);
            if (opened >= 0 && opened != descriptor) {
                dup2(opened, descriptor);
                close(opened);
            }
        }
    }
}
