// Writes the sheet program's files so that writing cannot hurt: only over a missing or plain
// file, never over the word file, whole or not at all, and without leftovers after a signal.
#pragma once

#include <string>

#include <sys/stat.h>
#include <sys/types.h>

// An output path, checked: where the bytes go (through a symbolic link, to the file it names)
// and the mode the new file gets (an existing file's own, else that of any new file).
struct OutputTarget {
    std::string path;         // as given, for messages
    std::string writtenPath;  // the file replaced or made
    mode_t mode = 0;
    int exists = 0;
    dev_t device = 0;         // of the existing file, when it exists
    ino_t inode = 0;
};

// Checks `path` as an output. Gives "" with *target filled when it may be written: a missing
// file in an existing folder, or a regular file with no other hard link that is not
// `wordFile`. Otherwise gives the reason, for "Could not write PATH: REASON": "Is a directory",
// "it is a character device, not a regular file", "it is the word file", "it has 2 hard
// links, and replacing it would break them", a system error's text, ...
std::string checkOutput(const std::string& path, const struct stat& wordFile,
                        OutputTarget* target);

// A file written beside its target and synced, not yet in the target's place. While it is
// staged, no name of it is left behind when the program ends by SIGTERM, SIGINT or SIGHUP;
// where the system has unnamed files (O_TMPFILE), it has no name at all until it is placed,
// so that not even SIGKILL leaves one.
struct StagedFile {
    int descriptor = -1;
    std::string target;     // the path it replaces
    std::string temporary;  // its temporary name, "" while it has none
    int slot = -1;          // its place among the names the signal handler removes
};

// Installs the handlers that remove staged files' names on SIGTERM, SIGINT and SIGHUP and
// then end the program by the same signal. Call once, before staging.
void installOutputCleanup();

// Writes `bytes` to a new file beside target.writtenPath with target.mode and syncs it to the
// disk. Gives 0 with errno set when that fails; nothing is left behind then. At most two files
// are staged at a time.
int stageFile(const OutputTarget& target, const std::string& bytes, StagedFile* file);

// Renames the staged file over its target and syncs the folder. Gives 0 with errno set when
// the rename fails; the staged file is then removed. Either way `file` is released.
int placeFile(StagedFile* file);

// Removes a staged file that is not to be placed.
void discardFile(StagedFile* file);

// Makes the standard streams that the program was started without (closed descriptors 0, 1
// or 2) refer to /dev/null opened for reading only, so that a file the program opens never
// takes their numbers, and writing to them still fails as it would have.
void guardStandardStreams();
