// Test helpers for running a program as a child process and for a temporary directory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

struct ChildResult {
    int status;          // exit status, or 128 + signal number when killed by a signal
    std::string output;  // all it wrote to standard output
    std::string errors;  // all it wrote to standard error
};

// Runs argv[0] with `argv` (argv[0] included) and the test's environment plus `extraEnv`
// ("NAME=value" each), with standard input from /dev/null, and waits for it.
ChildResult runChild(const std::vector<std::string>& argv,
                     const std::vector<std::string>& extraEnv = {});

// Starts a process that opens the FIFO `path` for writing and writes `chunk` over and over,
// until a write fails because the reader closed the FIFO (exit status 0) or until `maxBytes`
// are written (exit status 1). When no reader opens the FIFO within 20 s (the program under
// test never started, or never read it) it ends with exit status 3.
int startFifoWriter(const std::string& path, const std::string& chunk, std::size_t maxBytes);

// Waits for the child `pid` and gives its exit status (128 + signal number when killed).
int waitForChild(int pid);

// A program built next to the running test program.
std::string siblingProgram(const std::string& name);

// A fresh directory, readable by every user, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to the file `name` in the directory and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// The whole content of a file, or "" when it cannot be read.
std::string readFile(const std::filesystem::path& path);
