// Writes the sheet program's files so that writing cannot hurt: only over a missing or plain
// file, never over the word file, whole or not at all, all of them or none, and without
// leftovers after a signal.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// An output path, checked, with its folder held open: every later look at the file and every
// write goes through `folder`, so that a folder of the path swapped for a link while the
// program runs changes neither what is checked nor where the bytes go.
struct OutputTarget {
    std::string path;    // as given, for messages
    int folder = -1;     // the folder the file is written in (through a link at `path`: the
                         // folder of the file it names), open as a directory
    std::string name;    // the file's name in `folder`
    mode_t mode = 0;     // the mode the new file gets: an existing file's own, else 0666 less
                         // the umask
    int exists = 0;
    dev_t device = 0;    // of the existing file, when it exists
    ino_t inode = 0;
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
};

// Checks `path` as an output. Gives "" with *target filled (its folder open) when it may be
// written: a missing file in an existing folder, or a regular file with no other hard link that
// is not `wordFile`. Otherwise gives the reason, for "Could not write PATH: REASON": "Is a
// directory", "it is a character device, not a regular file", "it is the word file", "it has 2
// hard links, and replacing it would break them", a system error's text, ...; *target's folder
// is then closed.
std::string checkOutput(const std::string& path, const struct stat& wordFile,
                        OutputTarget* target);

// 1 when two checked outputs are one file: one name in one folder, or one existing file.
int isSameOutput(const OutputTarget& one, const OutputTarget& other);

// Closes a checked target's folder.
void releaseOutput(OutputTarget* target);

// Writes contents[i] to targets[i] (at most two), each whole, synced, with its target's mode,
// and all of them or none: every file is written unnamed (or, where the system has no unnamed
// files, under a temporary name) before the first is put in place, and from the first placing
// to the last the program's cleanup signals wait. A SIGKILL in that stretch is finished by a
// small process forked for it, which puts the rest in place. Gives the number put in place, in
// order; when that is fewer than all, *reason says why the next one failed ("it changed while
// the sheet was made", a system error's text).
std::size_t writeOutputFiles(const std::vector<OutputTarget>& targets,
                             const std::vector<std::string>& contents, std::string* reason);

// Installs the handlers that remove temporary names on SIGTERM, SIGINT and SIGHUP and then end
// the program by the same signal. A signal ignored when the program started (nohup) stays
// ignored. Call once, before writing.
void installOutputCleanup();

// Makes the standard streams that the program was started without (closed descriptors 0, 1
// or 2) refer to /dev/null opened for reading only, so that a file the program opens never
// takes their numbers, and writing to them still fails as it would have.
void guardStandardStreams();
