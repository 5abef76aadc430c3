// Programs under test run as child processes beside the test.
#include "spawnedProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

// Builds a child's environment and argument list, starts it with its three standard streams
// redirected, and polls for its end. The strings stay owned by spawnProcess while posix_spawnp
// reads them through arrays of raw pointers. The pid it returns goes to waitForExit, which reaps
// the child once it has ended; a timeout there neither kills nor reaps it, so the same pid can be
// waited for again.
extern char** environ;

namespace {

// Inherited entries named in a change are dropped first and set values appended after, so a value
// replaces the old one instead of duplicating it: PATH=/bin with PATH set to /x leaves just
// PATH=/x.
std::vector<std::string> environmentWith(const std::vector<EnvChange>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool isChanged = false;
        for (const EnvChange& change : changes) {
            isChanged = isChanged || change.name == name;
        }
        if (!isChanged) {
            result.push_back(text);
        }
    }
    for (const EnvChange& change : changes) {
        if (change.value) {
            result.push_back(change.name + "=" + *change.value);
        }
    }
    return result;
}

// The pointers lead into `texts`, which must outlive them unchanged; the closing null marks the
// end for exec.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

pid_t spawnProcess(std::vector<std::string> argv, const std::vector<EnvChange>& changes,
                   const std::string& outPath, const std::string& errPath) {
    std::vector<std::string> environment = environmentWith(changes);
    std::vector<char*> args = pointersTo(argv);
    std::vector<char*> envp = pointersTo(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // NOTE: An ignored signal stays ignored across exec, and a test runner may ignore SIGPIPE;
    // the child gets the default action, as a program started from a shell has it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // Failure comes back as an error number, not through errno, and `pid` is then not to be used.
    const int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

ExitStatus waitForExit(pid_t pid, std::chrono::steady_clock::duration timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // Without WUNTRACED only ended children are reported, so one that did not exit was
            // killed: exit(3) gives 3, SIGKILL gives -9.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        // Zero from waitpid means still running. Checking the deadline after it gives even a zero
        // timeout one look.
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

