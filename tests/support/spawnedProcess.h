// Programs under test run as child processes beside the test: started with a changed
// environment and their output in files, then waited for with a deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// One change to the environment a child starts with: a value to set, or none to remove.
struct EnvChange {
    std::string name;
    std::optional<std::string> value;
};

// Starts `argv` with the changed environment and standard input from /dev/null, its standard
// output and error going to the two files, SIGPIPE at its default action. Gives the child's
// pid, or -1.
pid_t spawnProcess(std::vector<std::string> argv, const std::vector<EnvChange>& changes,
                   const std::string& outPath, const std::string& errPath);

// What waitpid told about a child: its exit status, or -signal when a signal ended it; nothing
// when it did not end in time.
using ExitStatus = std::optional<int>;

ExitStatus waitForExit(pid_t pid, std::chrono::steady_clock::duration timeout);
