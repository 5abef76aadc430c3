// The sheet program's output as files on disk: what it refuses to write over, what it keeps of
// a file it replaces (mode, links), names up to the system's limit, a report it cannot make,
// and signals that end it while it writes, which leave no file behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <unistd.h>

#include "childProcess.h"

namespace {

namespace fs = std::filesystem;

const std::string SHEET = GLYPHGRID_SHEET_PROGRAM;
const std::string FAULTS = GLYPHGRID_OUTPUT_FAULTS;
const char* const WORDS = "cat dog horse zebra eagle\notter badger lion tiger penguin\n";

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

bool isPdf(const fs::path& path) {
    return readFile(path).substr(0, 5) == "%PDF-";
}

// The sheet of WORDS in a fresh folder, run there with `output` as --output ("" for none),
// through /usr/bin/env so that `environment` replaces what the test runs with.
struct SheetRun {
    TempDir folder;
    std::string words;

    SheetRun() { words = folder.write("words.txt", WORDS); }

    ChildResult sheet(const std::string& output, const std::vector<std::string>& environment = {},
                      const std::string& redirect = "") const {
        std::string command = "cd '" + folder.path().string() + "' && exec /usr/bin/env";
        for (const std::string& variable : environment) {
            command += " '" + variable + "'";
        }
        command += " '" + SHEET + "' --puzzle 7 --output '" + output + "' words.txt" + redirect;
        return runChild({"/bin/sh", "-c", command});
    }

    fs::path at(const std::string& name) const { return folder.path() / name; }
};

// ---- Refusals ----------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    const char* output;
    void (*make)(const SheetRun&);  // makes what is at the output
    const char* reason;
};

const RefusalCase refusalCases[] = {
    {"a named pipe", "pipe",
     [](const SheetRun& run) { ASSERT_EQ(mkfifo(run.at("pipe").c_str(), 0644), 0); },
     "it is a named pipe (FIFO), not a regular file"},
    // NOTE: never the system's own /dev/null: a sheet that replaced what it is given would
    // replace the system's node when run as root. A twin of it in the folder where the test may
    // make one, else a link to it, which a faulty sheet would replace in the folder only.
    {"a character device", "device",
     [](const SheetRun& run) {
         if (mknod(run.at("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
             fs::create_symlink("/dev/null", run.at("device"));
         }
     },
     "it is a character device, not a regular file"},
    {"a folder", "folder", [](const SheetRun& run) { fs::create_directory(run.at("folder")); },
     "Is a directory"},
    {"the word file", "words.txt", [](const SheetRun&) {}, "it is the word file"},
    {"the word file by another name", "./words.txt", [](const SheetRun&) {}, "it is the word file"},
    {"a link to the word file", "link.pdf",
     [](const SheetRun& run) { fs::create_symlink("words.txt", run.at("link.pdf")); },
     "it is the word file"},
    {"a file with a second hard link", "sheet.pdf",
     [](const SheetRun& run) {
         run.folder.write("sheet.pdf", "old");
         fs::create_hard_link(run.at("sheet.pdf"), run.at("other.pdf"));
     },
     "it has 2 hard links, and replacing it would break them"},
    {"a link to nothing", "dangling.pdf",
     [](const SheetRun& run) { fs::create_symlink("missing.pdf", run.at("dangling.pdf")); },
     "it is a symbolic link to a missing file"},
    {"a name one byte over the system's limit", nullptr, [](const SheetRun&) {},
     "File name too long"},
    {"a file in a folder that is a file", "words.txt/sheet.pdf", [](const SheetRun&) {},
     "Not a directory"},
};

TEST(SheetOutput, WhatIsNotAPlainFileOfItsOwnIsRefusedAndLeftAsItWas) {
    const std::string tooLong(NAME_MAX + 1, 'n');
    for (const RefusalCase& c : refusalCases) {
        SCOPED_TRACE(c.name);
        const SheetRun run;
        c.make(run);
        const std::vector<std::string> before = filesIn(run.folder.path());
        const std::string output = c.output != nullptr ? c.output : tooLong;
        std::error_code missing;
        const mode_t mode = fs::exists(fs::symlink_status(run.at(output), missing))
                                ? modeOf(run.at(output))
                                : 0;
        const ChildResult result = run.sheet(output);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, "Could not write " + output + ": " + c.reason + "\n");
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(filesIn(run.folder.path()), before);
        EXPECT_EQ(readFile(run.words), WORDS);
        if (fs::exists(run.at("sheet.pdf"))) {
            EXPECT_EQ(readFile(run.at("sheet.pdf")), "old");
        }
        if (mode != 0) {
            EXPECT_EQ(modeOf(run.at(output)), mode);
        }
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// ---- Replacing ---------------------------------------------------------------------------

// A new sheet gets the mode any program's new file gets: 0666 less the umask.
TEST(SheetOutput, ANewFileHas0666LessTheUmask) {
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        const SheetRun run;
        // The child takes the test's umask.
        const mode_t before = umask(c.umask);
        const ChildResult result = run.sheet("sheet.pdf");
        umask(before);
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(modeOf(run.at("sheet.pdf")) & 07777, c.mode);
    }
}

TEST(SheetOutput, AReplacedFileKeepsItsModeAndALinkStaysALink) {
    for (const mode_t mode : {0600, 0640, 0444}) {
        SCOPED_TRACE(mode);
        const SheetRun run;
        run.folder.write("sheet.pdf", "old");
        fs::permissions(run.at("sheet.pdf"), static_cast<fs::perms>(mode));
        const ChildResult result = run.sheet("sheet.pdf");
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_TRUE(isPdf(run.at("sheet.pdf")));
        EXPECT_EQ(modeOf(run.at("sheet.pdf")) & 07777, mode);
        EXPECT_EQ(filesIn(run.folder.path()), (std::vector<std::string>{"sheet.pdf", "words.txt"}));
    }

    // Through a link, the file it names is replaced; the link is kept.
    const SheetRun run;
    fs::create_directory(run.at("sheets"));
    run.folder.write("sheets/real.pdf", "old");
    fs::create_symlink("sheets/real.pdf", run.at("link.pdf"));
    const ChildResult result = run.sheet("link.pdf");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "Wrote link.pdf\n");
    EXPECT_TRUE(fs::is_symlink(run.at("link.pdf")));
    EXPECT_TRUE(isPdf(run.at("sheets/real.pdf")));
    EXPECT_EQ(filesIn(run.at("sheets")), std::vector<std::string>{"real.pdf"});
}

TEST(SheetOutput, ANameUpToTheSystemsLimitIsWritten) {
    const SheetRun run;
    const std::string name = std::string(NAME_MAX - 4, 'n') + ".pdf";
    const ChildResult result = run.sheet(name);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_TRUE(isPdf(run.at(name)));
    EXPECT_EQ(filesIn(run.folder.path()), (std::vector<std::string>{name, "words.txt"}));
}

TEST(SheetOutput, AReportThatCannotBeMadeIsAFailureWithAMessage) {
    const SheetRun run;
    const ChildResult result = run.sheet("sheet.pdf", {}, " >&-");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors,
              "Wrote sheet.pdf, but could not say so on standard output: Bad file descriptor\n");
    // The sheet itself is complete, and nothing that was meant for the closed output is in it.
    EXPECT_TRUE(isPdf(run.at("sheet.pdf")));
    EXPECT_EQ(readFile(run.at("sheet.pdf")).find("Wrote"), std::string::npos);
}

// ---- Signals -----------------------------------------------------------------------------

struct SignalCase {
    const char* name;
    std::string fault;  // GLYPHGRID_FAULT_SIGNAL
    int signalNumber;
    bool hasUnnamedFiles;
    bool isPlaced;      // the signal came while the sheet was renamed into place
};

// The sheet is synced while it is written, so a signal raised at the sync comes in the middle
// of the writing; on systems with unnamed files the sheet has no name then, elsewhere it has
// a temporary one. A signal that comes during the rename waits until the sheet is in place.
const SignalCase signalCases[] = {
    {"SIGTERM while the sheet is written", "fsync:15", SIGTERM, true, false},
    {"SIGINT while the sheet is written", "fsync:2", SIGINT, true, false},
    {"SIGHUP while the sheet is written", "fsync:1", SIGHUP, true, false},
    {"SIGKILL while the sheet is written", "fsync:9", SIGKILL, true, false},
    {"SIGTERM during the rename", "rename:15", SIGTERM, true, true},
    {"SIGTERM while a named sheet is written", "fsync:15", SIGTERM, false, false},
    {"SIGINT while a named sheet is written", "fsync:2", SIGINT, false, false},
    {"SIGHUP while a named sheet is written", "fsync:1", SIGHUP, false, false},
    {"SIGHUP during a named sheet's rename", "rename:1", SIGHUP, false, true},
};

TEST(SheetOutput, ASignalWhileWritingLeavesNoFileAndTheOldSheetWhole) {
    for (const SignalCase& c : signalCases) {
        for (const bool isReplacing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (isReplacing ? ", replacing a sheet" : ""));
            const SheetRun run;
            if (isReplacing) {
                run.folder.write("sheet.pdf", "old");
            }
            std::vector<std::string> environment{
                "LD_PRELOAD=" + FAULTS, "GLYPHGRID_FAULT_SIGNAL=" + c.fault,
                // The sanitizers' runtime wants to come first; the faults only wrap libc calls.
                "ASAN_OPTIONS=verify_asan_link_order=0"};
            if (!c.hasUnnamedFiles) {
                environment.push_back("GLYPHGRID_FAULT_NO_TMPFILE=1");
            }
            const ChildResult result = run.sheet("sheet.pdf", environment);
            EXPECT_EQ(result.status, 128 + c.signalNumber) << result.errors;
            EXPECT_EQ(result.output, "");
            if (c.isPlaced) {
                EXPECT_TRUE(isPdf(run.at("sheet.pdf")));
            } else if (isReplacing) {
                EXPECT_TRUE(readFile(run.at("sheet.pdf")) == "old");
            }
            const std::vector<std::string> expected =
                c.isPlaced || isReplacing ? std::vector<std::string>{"sheet.pdf", "words.txt"}
                                          : std::vector<std::string>{"words.txt"};
            EXPECT_EQ(filesIn(run.folder.path()), expected);
        }
    }
}

TEST(SheetOutput, TheFileIsSyncedBeforeItIsRenamed) {
    for (const bool hasUnnamedFiles : {true, false}) {
        SCOPED_TRACE(hasUnnamedFiles ? "unnamed" : "named");
        const SheetRun run;
        const TempDir logFolder;
        const std::string log = (logFolder.path() / "calls").string();
        std::vector<std::string> environment{"LD_PRELOAD=" + FAULTS, "GLYPHGRID_FAULT_LOG=" + log,
                                             "ASAN_OPTIONS=verify_asan_link_order=0"};
        if (!hasUnnamedFiles) {
            environment.push_back("GLYPHGRID_FAULT_NO_TMPFILE=1");
        }
        const ChildResult result = run.sheet("sheet.pdf", environment);
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_TRUE(isPdf(run.at("sheet.pdf")));
        // The file, then the rename, then its folder.
        EXPECT_EQ(readFile(log), "fsync\nrename\nfsync\n");
    }
}

}  // namespace
