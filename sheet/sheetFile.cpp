// Writes the sheet program's files so that writing cannot hurt: only over a missing or plain
// file, never over the word file, whole or not at all, all of them or none, and without
// leftovers after a signal.
#include "sheetFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int SLOT_COUNT = 2;  // files written at once
constexpr int CLEANUP_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
constexpr const char* TEMPORARY_PREFIX = ".glyphgrid-sheet-";
constexpr std::size_t TEMPORARY_NAME_SIZE = 64;
constexpr int NAME_ATTEMPTS = 100;
constexpr const char* CHANGED_REASON = "it changed while the sheet was made";

// ---- Temporary names and signals ------------------------------------------------------------

// The temporary names that exist on disk while the cleanup signals can come, for the signal
// handler: a slot is written only while those signals are blocked, so the handler never reads
// half a name.
int slotFolders[SLOT_COUNT];
char slotNames[SLOT_COUNT][TEMPORARY_NAME_SIZE];
volatile std::sig_atomic_t isSlotUsed[SLOT_COUNT];

void removeTemporaryNames(int signalNumber) {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (isSlotUsed[i] != 0) {
            unlinkat(slotFolders[i], slotNames[i], 0);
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

// Records `name` in `folder` in a free slot (cleanup signals blocked by the caller). Gives the
// slot, or -1 when every slot is taken.
int takeSlot(int folder, const char* name) {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (isSlotUsed[i] == 0) {
            slotFolders[i] = folder;
            std::memcpy(slotNames[i], name, std::strlen(name) + 1);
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

// A temporary name not used by this process before: ".glyphgrid-sheet-PID-N".
void makeTemporaryName(char (&name)[TEMPORARY_NAME_SIZE]) {
    static unsigned counter = 0;
    std::snprintf(name, sizeof name, "%s%ld-%u", TEMPORARY_PREFIX, static_cast<long>(getpid()),
                  counter++);
}

// ---- Staging ----------------------------------------------------------------------------------

// A file written and synced in its target's folder, not yet at its target's name.
struct StagedFile {
    const OutputTarget* target = nullptr;
    int descriptor = -1;
    dev_t device = 0;
    ino_t inode = 0;
    char self[32] = "";                          // the unnamed file's /proc path, for linkat
    char temporary[TEMPORARY_NAME_SIZE] = "";    // its name in the folder, "" while it has none
    char spare[TEMPORARY_NAME_SIZE] = "";        // a name the guard may give it
    int slot = -1;
};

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

void closeKeepingErrno(int descriptor) {
    const int error = errno;
    close(descriptor);
    errno = error;
}

// Removes a staged file's name, if it has one, and closes it.
void discardStaged(StagedFile* file) {
    const int error = errno;
    {
        const SignalBlock block;
        if (file->temporary[0] != '\0') {
            unlinkat(file->target->folder, file->temporary, 0);
            file->temporary[0] = '\0';
        }
        releaseSlot(file->slot);
        file->slot = -1;
    }
    if (file->descriptor >= 0) {
        close(file->descriptor);
        file->descriptor = -1;
    }
    errno = error;
}

// Opens a new file under a temporary name, for systems without unnamed files. Gives the
// descriptor, or -1 with errno set.
int openNamed(StagedFile* file) {
    const SignalBlock block;
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        char name[TEMPORARY_NAME_SIZE];
        makeTemporaryName(name);
        const int descriptor = openat(file->target->folder, name,
                                      O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno == EEXIST) {
            continue;
        }
        if (descriptor < 0) {
            return -1;
        }
        file->slot = takeSlot(file->target->folder, name);
        if (file->slot < 0) {
            unlinkat(file->target->folder, name, 0);
            closeKeepingErrno(descriptor);
            return -1;
        }
        std::memcpy(file->temporary, name, sizeof name);
        return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// Writes `bytes` to a new file in the target's folder with the target's mode and syncs it.
// Gives 0 with errno set when that fails; nothing is left behind then.
int stageFile(const OutputTarget& target, const std::string& bytes, StagedFile* file) {
    *file = StagedFile{};
    file->target = &target;
    // NOTE: an O_TMPFILE file has no name until linkat gives it one, so a kill of any kind
    // while it is written leaves nothing. Kernels and file systems without it say EOPNOTSUPP
    // (EISDIR on kernels older than the flag). It is named through /proc (linkat with
    // AT_EMPTY_PATH needs a capability), so without /proc it is named from the start.
    int descriptor = openat(target.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        std::snprintf(file->self, sizeof file->self, "/proc/self/fd/%d", descriptor);
        if (access(file->self, F_OK) != 0) {
            close(descriptor);
            descriptor = -1;
            errno = EOPNOTSUPP;
        }
    }
    if (descriptor < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR) {
            return 0;
        }
        file->self[0] = '\0';
        descriptor = openNamed(file);
        if (descriptor < 0) {
            return 0;
        }
    }
    file->descriptor = descriptor;
    struct stat status {};
    if (fchmod(descriptor, target.mode) != 0 || writeAll(descriptor, bytes) == 0 ||
        fsync(descriptor) != 0 || fstat(descriptor, &status) != 0) {
        discardStaged(file);
        return 0;
    }
    file->device = status.st_dev;
    file->inode = status.st_ino;
    makeTemporaryName(file->spare);
    return 1;
}

// 1 when `name` in `folder` is the staged file itself.
int isStagedAt(const StagedFile& file, const char* name) {
    struct stat status {};
    return name[0] != '\0' &&
                   fstatat(file.target->folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                   status.st_dev == file.device && status.st_ino == file.inode
               ? 1
               : 0;
}

// Gives the unnamed staged file the name `name` in its folder (none there yet).
int linkStaged(const StagedFile& file, const char* name) {
    return linkat(AT_FDCWD, file.self, file.target->folder, name, AT_SYMLINK_FOLLOW) == 0 ? 1 : 0;
}

// 1 when the target is still as checkOutput found it: missing, or the same plain file.
int isTargetUnchanged(const OutputTarget& target) {
    struct stat status {};
    const int found = fstatat(target.folder, target.name.c_str(), &status, AT_SYMLINK_NOFOLLOW);
    if (target.exists == 0) {
        return found != 0 && errno == ENOENT ? 1 : 0;
    }
    return found == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
                   status.st_dev == target.device && status.st_ino == target.inode
               ? 1
               : 0;
}

// ---- The guard ------------------------------------------------------------------------------

// What the program tells its guard while it puts its files in place: 'B' the placing has
// begun, 'N' file `index` may now have the temporary name `name`, 'E' the program has done
// all it will do.
struct GuardNote {
    char kind;
    unsigned char index;
    char name[TEMPORARY_NAME_SIZE];
};

// The guard: a process forked before the files are put in place, holding them open. When the
// program ends before it says 'E' (a SIGKILL), the guard finishes what the program began: once
// the placing has begun, every file is put in place; before, their temporary names are removed.
// It ignores the signals a terminal or a session sends to the whole group, and it calls only
// what may be called in a forked child.
class PlacingGuard {
public:
    void start(StagedFile* files, int count, const std::string& doneMessage) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(ends[0]);
            guard(ends[1], files, count, doneMessage.c_str());
        }
        close(ends[1]);
        if (pid < 0) {
            close(ends[0]);
            return;
        }
        pid_ = pid;
        channel_ = ends[0];
    }

    void note(char kind, int index = 0, const char* name = "") const {
        if (channel_ < 0) {
            return;
        }
        GuardNote message{};
        message.kind = kind;
        message.index = static_cast<unsigned char>(index);
        std::memcpy(message.name, name, std::strlen(name) + 1);
        // NOTE: a socket, not a pipe, so that a guard that is gone gives EPIPE, not SIGPIPE.
        while (send(channel_, &message, sizeof message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
        }
    }

    // Says 'E' and waits for the guard to end.
    void finish() {
        if (channel_ < 0) {
            return;
        }
        const int error = errno;
        note('E');
        close(channel_);
        channel_ = -1;
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        errno = error;
    }

private:
    [[noreturn]] static void guard(int channel, StagedFile* files, int count,
                                   const char* doneMessage) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) {
            sigaction(signalNumber, &ignore, nullptr);
        }
        int hasBegun = 0;
        GuardNote message{};
        for (;;) {
            const ssize_t size = recv(channel, &message, sizeof message, 0);
            if (size < 0 && errno == EINTR) {
                continue;
            }
            if (size != static_cast<ssize_t>(sizeof message)) {
                break;  // the program has ended
            }
            if (message.kind == 'E') {
                _exit(0);
            }
            if (message.kind == 'B') {
                hasBegun = 1;
            } else if (message.kind == 'N' && message.index < count) {
                message.name[TEMPORARY_NAME_SIZE - 1] = '\0';
                std::memcpy(files[message.index].temporary, message.name, TEMPORARY_NAME_SIZE);
            }
        }
        for (int i = 0; i < count; ++i) {
            StagedFile& file = files[i];
            const int folder = file.target->folder;
            const char* name = file.target->name.c_str();
            const int hasTemporary = isStagedAt(file, file.temporary);
            if (hasBegun == 0 || isStagedAt(file, name) != 0) {
                if (hasTemporary != 0) {
                    unlinkat(folder, file.temporary, 0);
                }
            } else if (hasTemporary != 0) {
                renameat(folder, file.temporary, folder, name);
            } else if (file.self[0] != '\0' && linkStaged(file, name) == 0 && errno == EEXIST &&
                       linkStaged(file, file.spare) != 0) {
                renameat(folder, file.spare, folder, name);
            }
            fsync(folder);
        }
        if (hasBegun != 0) {
            const ssize_t ignored = write(STDERR_FILENO, doneMessage, std::strlen(doneMessage));
            static_cast<void>(ignored);
        }
        _exit(0);
    }

    pid_t pid_ = -1;
    int channel_ = -1;
};

// ---- Placing ----------------------------------------------------------------------------------

// Puts the staged files in place, in order, with the cleanup signals blocked throughout. Gives
// the number placed; when fewer than all, *reason says why and no staged name is left.
std::size_t placeFiles(std::vector<StagedFile>& files, std::string* reason) {
    std::string doneMessage = "glyphgrid-sheet was stopped while it put its files in place;";
    for (const StagedFile& file : files) {
        doneMessage += " " + file.target->path;
    }
    doneMessage += files.size() > 1 ? " are the new ones\n" : " is the new one\n";

    const SignalBlock block;
    PlacingGuard guard;
    guard.start(files.data(), static_cast<int>(files.size()), doneMessage);
    std::size_t placed = 0;
    const auto fail = [&](const std::string& why) {
        *reason = why;
        for (std::size_t i = placed; i < files.size(); ++i) {
            discardStaged(&files[i]);
        }
        guard.finish();
        return placed;
    };
    // Every target as it was checked, before any is touched.
    for (const StagedFile& file : files) {
        if (isTargetUnchanged(*file.target) == 0) {
            return fail(CHANGED_REASON);
        }
    }
    guard.note('B');
    // A file that replaces one needs a name to be renamed from (linkat never replaces a
    // file): every such name is made before the first file is placed.
    for (std::size_t i = 0; i < files.size(); ++i) {
        StagedFile& file = files[i];
        for (int attempt = 0;
             file.target->exists != 0 && file.temporary[0] == '\0' && attempt < NAME_ATTEMPTS;
             ++attempt) {
            char name[TEMPORARY_NAME_SIZE];
            makeTemporaryName(name);
            guard.note('N', static_cast<int>(i), name);
            if (linkStaged(file, name) != 0) {
                std::memcpy(file.temporary, name, sizeof name);
            } else if (errno != EEXIST) {
                return fail(std::strerror(errno));
            }
        }
        if (file.target->exists != 0 && file.temporary[0] == '\0') {
            return fail(std::strerror(EEXIST));
        }
    }
    for (StagedFile& file : files) {
        const int folder = file.target->folder;
        const char* name = file.target->name.c_str();
        const int isPlaced = file.temporary[0] != '\0'
                                 ? renameat(folder, file.temporary, folder, name) == 0
                                 : linkStaged(file, name);
        if (isPlaced == 0) {
            return fail(std::strerror(errno));
        }
        file.temporary[0] = '\0';
        releaseSlot(file.slot);
        file.slot = -1;
        ++placed;
    }
    // The renames themselves reach the disk with their folders.
    for (StagedFile& file : files) {
        fsync(file.target->folder);
        close(file.descriptor);
        file.descriptor = -1;
    }
    guard.finish();
    return placed;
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

// Opens `path` as a folder to write in. Gives the descriptor, or -1 with errno set.
int openFolder(const std::string& path) {
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be written in but not listed is still a folder to write in.
    return folder >= 0 || errno != EACCES
               ? folder
               : open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Where the bytes go when `name` in `folder` is a symbolic link: the file it names, found
// through the link once, its folder then held open in place of `folder`. Gives "" or the
// reason.
std::string followLink(const std::string& path, OutputTarget* target, struct stat* status) {
    struct stat named {};
    if (fstatat(target->folder, target->name.c_str(), &named, 0) != 0) {
        return errno == ENOENT ? "it is a symbolic link to a missing file" : std::strerror(errno);
    }
    const std::string through =
        "/proc/self/fd/" + std::to_string(target->folder) + "/" + target->name;
    char* resolved = realpath(access("/proc/self/fd", F_OK) == 0 ? through.c_str() : path.c_str(),
                              nullptr);
    if (resolved == nullptr) {
        return std::strerror(errno);
    }
    const std::filesystem::path file(resolved);
    std::free(resolved);
    const int folder = openFolder(file.parent_path().string());
    if (folder < 0) {
        return std::strerror(errno);
    }
    close(target->folder);
    target->folder = folder;
    target->name = file.filename().string();
    if (fstatat(folder, target->name.c_str(), status, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::strerror(errno);
    }
    if (status->st_dev != named.st_dev || status->st_ino != named.st_ino) {
        return CHANGED_REASON;
    }
    return "";
}

// The checks of checkOutput once the folder is open.
std::string checkInFolder(const std::string& path, const struct stat& wordFile,
                          OutputTarget* target) {
    struct stat status {};
    if (fstatat(target->folder, target->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            return std::strerror(errno);
        }
        // A new file gets the mode of any new file.
        const mode_t mask = umask(0);
        umask(mask);
        target->mode = 0666 & ~mask;
        return "";
    }
    if (S_ISLNK(status.st_mode)) {
        // The link stays; the file it names is replaced.
        const std::string refusal = followLink(path, target, &status);
        if (!refusal.empty()) {
            return refusal;
        }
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

}  // namespace

std::string checkOutput(const std::string& path, const struct stat& wordFile,
                        OutputTarget* target) {
    *target = OutputTarget{};
    target->path = path;
    const std::filesystem::path given(path);
    target->name = given.filename().string();
    if (target->name.empty() || target->name == "." || target->name == "..") {
        // "folder/", "." and ".." name folders, or nothing.
        struct stat status {};
        return stat(path.c_str(), &status) != 0 ? std::strerror(errno)
               : S_ISDIR(status.st_mode)        ? std::strerror(EISDIR)
                                                : std::strerror(ENOENT);
    }
    const std::string folderPath =
        given.parent_path().empty() ? std::string(".") : given.parent_path().string();
    target->folder = openFolder(folderPath);
    if (target->folder < 0) {
        return std::strerror(errno);
    }
    std::string refusal = checkInFolder(path, wordFile, target);
    struct stat folder {};
    if (refusal.empty() && fstat(target->folder, &folder) != 0) {
        refusal = std::strerror(errno);
    }
    if (!refusal.empty()) {
        releaseOutput(target);
        return refusal;
    }
    target->folderDevice = folder.st_dev;
    target->folderInode = folder.st_ino;
    return "";
}

int isSameOutput(const OutputTarget& one, const OutputTarget& other) {
    const int isSameName = one.folderDevice == other.folderDevice &&
                           one.folderInode == other.folderInode && one.name == other.name;
    const int isSameFile = one.exists != 0 && other.exists != 0 && one.device == other.device &&
                           one.inode == other.inode;
    return isSameName != 0 || isSameFile != 0 ? 1 : 0;
}

void releaseOutput(OutputTarget* target) {
    if (target->folder >= 0) {
        close(target->folder);
        target->folder = -1;
    }
}

std::size_t writeOutputFiles(const std::vector<OutputTarget>& targets,
                             const std::vector<std::string>& contents, std::string* reason) {
    if (targets.size() > static_cast<std::size_t>(SLOT_COUNT)) {
        *reason = std::strerror(EINVAL);
        return 0;
    }
    std::vector<StagedFile> files(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (stageFile(targets[i], contents[i], &files[i]) == 0) {
            *reason = std::strerror(errno);
            for (std::size_t j = 0; j < i; ++j) {
                discardStaged(&files[j]);
            }
            return 0;
        }
    }
    return placeFiles(files, reason);
}

void installOutputCleanup() {
    struct sigaction action {};
    action.sa_handler = removeTemporaryNames;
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
