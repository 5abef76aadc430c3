// Test helpers for running a program as a child process and for a temporary directory.
#include "childProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Runs programs as child processes, collects what they print and turns their end into one status
// number, and provides scratch files for them. A captured run waits for its child itself, while
// the FIFO writer is left running and its pid must later be passed to waitForChild. The
// environment declared here is copied for each captured run.
extern char** environ;

namespace {

// How long a FIFO writer waits for its reader: 20 s in steps of 10 ms.
constexpr int FIFO_READER_WAIT_TRIES = 2000;

// The pointers borrow the strings' storage, so the strings must outlive them unchanged. execve
// needs the closing null.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// The first argument must be a path, since execve does not search PATH.
ChildResult runChild(const std::vector<std::string>& argv,
                     const std::vector<std::string>& extraEnv) {
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    environment.insert(environment.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argumentPointers = pointersTo(arguments);
    std::vector<char*> environmentPointers = pointersTo(environment);

    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // A child that reads its input sees end of file at once instead of waiting.
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        execve(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
        // Reached only if execve failed. _exit avoids flushing the parent's copied stdio buffers.
        _exit(127);
    }
    // While the parent held a write end, the reads below would never see end of file.
    close(outPipe[1]);
    close(errPipe[1]);

    ChildResult result{};
    pollfd streams[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&result.output, &result.errors};
    int openStreams = 2;
    // Drains both pipes together, as a child blocked on one full pipe would never finish the
    // other.
    while (openStreams > 0) {
        if (poll(streams, 2, -1) < 0) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t count = read(streams[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(count));
            } else {
                close(streams[i].fd);
                // poll ignores negative descriptors.
                streams[i].fd = -1;
                --openStreams;
            }
        }
    }
    result.status = waitForChild(pid);
    return result;
}

int startFifoWriter(const std::string& path, const std::string& chunk, std::size_t maxBytes) {
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        signal(SIGPIPE, SIG_IGN);  // a closed reader shows as a failed write
        // Opened without blocking, again and again until a reader has it open: a program that
        // never starts, or never opens the FIFO, ends the writer within the time allowed
        // instead of leaving the test waiting for ctest's timeout.
        int fd = -1;
        for (int tries = 0; fd < 0; ++tries) {
            fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0 && (errno != ENXIO || tries >= FIFO_READER_WAIT_TRIES)) {
                _exit(errno == ENXIO ? 3 : 2);
            }
            if (fd < 0) {
                usleep(10000);
            }
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        for (std::size_t written = 0; written < maxBytes; written += chunk.size()) {
            if (write(fd, chunk.data(), chunk.size()) < 0) {
                _exit(0);
            }
        }
        _exit(1);
    }
    return pid;
}

// Exit status 3 gives 3; death by signal 9 gives 137.
int waitForChild(int pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Resolves the running executable, so the working directory does not matter.
std::string siblingProgram(const std::string& name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glyphgrid-XXXXXX").string();
    // Replaces the X's in place, so pattern then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
    // Readable by all, so that a test may run a program as another user inside it.
    chmod(path_.c_str(), 0755);
}

TempDir::~TempDir() {
    // Collects errors, so the destructor does not throw over a failed removal.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = path_ / name;
    // The temporary stream closes here, so the file is complete on return.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

// A file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
