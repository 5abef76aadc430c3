// The sheet program's output as files on disk: what it refuses to write over, what it keeps of
// a file it replaces (mode, links), names up to the system's limit, a report it cannot make,
// and signals that end it while it writes, which leave no file behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <unistd.h>

#include "childProcess.h"
#include "fillNotes.h"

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
        return run("--output '" + output + "'", environment, redirect);
    }

    // The sheet with `arguments` (quoted for sh) before the word file; `shell` runs first.
    ChildResult run(const std::string& arguments, const std::vector<std::string>& environment,
                    const std::string& redirect = "", const std::string& shell = "") const {
        std::string command = shell + "cd '" + folder.path().string() + "' && exec /usr/bin/env";
        for (const std::string& variable : environment) {
            command += " '" + variable + "'";
        }
        command += " '" + SHEET + "' --puzzle 7 " + arguments + " words.txt" + redirect;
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
    const char* refused = nullptr;  // with --keys-apart: the file refused, when not the output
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
    {"a key that is a link to the sheet", "sheet.pdf",
     [](const SheetRun& run) {
         run.folder.write("sheet.pdf", "old");
         fs::create_symlink("sheet.pdf", run.at("sheet-key.pdf"));
     },
     "it is the same file as sheet.pdf", "sheet-key.pdf"},
    {"a sheet that is a link to its key", "sheet.pdf",
     [](const SheetRun& run) {
         run.folder.write("sheet-key.pdf", "old");
         fs::create_symlink("./sheet-key.pdf", run.at("sheet.pdf"));
     },
     "it is the same file as sheet.pdf", "sheet-key.pdf"},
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
        const ChildResult result =
            c.refused != nullptr ? run.run("--keys-apart --output '" + output + "'", {})
                                 : run.sheet(output);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(withoutFillNotes(result.errors), "Could not write " +
                                     (c.refused != nullptr ? c.refused : output) + ": " +
                                     c.reason + "\n");
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(filesIn(run.folder.path()), before);
        EXPECT_EQ(readFile(run.words), WORDS);
        for (const char* name : {"sheet.pdf", "sheet-key.pdf"}) {
            if (fs::exists(run.at(name))) {
                EXPECT_EQ(readFile(run.at(name)), "old");
            }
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
    for (const mode_t mode : {0600, 0640, 0444, 01640}) {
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
    EXPECT_EQ(withoutFillNotes(result.errors),
              "Wrote sheet.pdf, but could not say so on standard output: Bad file descriptor\n");
    // The sheet itself is complete, and nothing that was meant for the closed output is in it.
    EXPECT_TRUE(isPdf(run.at("sheet.pdf")));
    EXPECT_EQ(readFile(run.at("sheet.pdf")).find("Wrote"), std::string::npos);
}

// ---- Signals -----------------------------------------------------------------------------

// The faults library preloaded into the sheet, with `settings` ("GLYPHGRID_FAULT_...=...").
std::vector<std::string> withFaults(std::vector<std::string> settings, bool hasUnnamedFiles) {
    settings.push_back("LD_PRELOAD=" + FAULTS);
    // The sanitizers' runtime wants to come first; the faults only wrap libc calls.
    settings.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    if (!hasUnnamedFiles) {
        settings.push_back("GLYPHGRID_FAULT_NO_TMPFILE=1");
    }
    return settings;
}

struct SignalCase {
    const char* name;
    std::string fault;  // GLYPHGRID_FAULT_SIGNAL
    int signalNumber;
    bool hasUnnamedFiles;
    bool isPlaced;      // the signal came while the sheet was put in place
};

// The sheet is synced while it is written, so a signal raised at the sync comes in the middle
// of the writing; on systems with unnamed files the sheet has no name then, elsewhere it has
// a temporary one. A signal that comes while the sheet is put in place waits until it is.
const SignalCase signalCases[] = {
    {"SIGTERM while the sheet is written", "fsync:15", SIGTERM, true, false},
    {"SIGINT while the sheet is written", "fsync:2", SIGINT, true, false},
    {"SIGHUP while the sheet is written", "fsync:1", SIGHUP, true, false},
    {"SIGKILL while the sheet is written", "fsync:9", SIGKILL, true, false},
    {"SIGTERM while the sheet is put in place", "linkat:15", SIGTERM, true, true},
    {"SIGTERM while a named sheet is written", "fsync:15", SIGTERM, false, false},
    {"SIGINT while a named sheet is written", "fsync:2", SIGINT, false, false},
    {"SIGHUP while a named sheet is written", "fsync:1", SIGHUP, false, false},
    {"SIGHUP during a named sheet's rename", "renameat:1", SIGHUP, false, true},
};

TEST(SheetOutput, ASignalWhileWritingLeavesNoFileAndTheOldSheetWhole) {
    for (const SignalCase& c : signalCases) {
        for (const bool isReplacing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (isReplacing ? ", replacing a sheet" : ""));
            const SheetRun run;
            if (isReplacing) {
                run.folder.write("sheet.pdf", "old");
            }
            const ChildResult result = run.sheet(
                "sheet.pdf", withFaults({"GLYPHGRID_FAULT_SIGNAL=" + c.fault}, c.hasUnnamedFiles));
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

// A hangup ignored when the sheet starts (nohup) stays ignored: the sheet is written.
TEST(SheetOutput, AHangupIgnoredAtStartIsIgnored) {
    for (const bool hasUnnamedFiles : {true, false}) {
        SCOPED_TRACE(hasUnnamedFiles ? "unnamed" : "named");
        const SheetRun run;
        const ChildResult result =
            run.run("--output sheet.pdf",
                    withFaults({"GLYPHGRID_FAULT_SIGNAL=fsync:1"}, hasUnnamedFiles), "",
                    "trap '' HUP; ");
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.output, "Wrote sheet.pdf\n");
        EXPECT_TRUE(isPdf(run.at("sheet.pdf")));
        EXPECT_EQ(filesIn(run.folder.path()), (std::vector<std::string>{"sheet.pdf", "words.txt"}));
    }
}

// The steps of a run, as the faults library logs them.
std::vector<std::string> stepsOf(const SheetRun& run, const std::string& arguments,
                                 bool hasUnnamedFiles) {
    const TempDir logFolder;
    const std::string log = (logFolder.path() / "steps").string();
    const ChildResult result =
        run.run(arguments, withFaults({"GLYPHGRID_FAULT_LOG=" + log}, hasUnnamedFiles));
    EXPECT_EQ(result.status, 0) << result.errors;
    std::vector<std::string> steps;
    std::istringstream lines(readFile(log));
    for (std::string line; std::getline(lines, line);) {
        steps.push_back(line);
    }
    return steps;
}

TEST(SheetOutput, TheFileIsSyncedBeforeItIsPlacedAndItsFolderAfter) {
    const struct {
        bool hasUnnamedFiles;
        bool isReplacing;
        std::vector<std::string> steps;  // the syncs, links and renames, in order
    } cases[] = {
        {true, false, {"fsync", "linkat", "fsync"}},
        {true, true, {"fsync", "linkat", "renameat", "fsync"}},
        {false, false, {"fsync", "renameat", "fsync"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hasUnnamedFiles ? "unnamed" : "named") +
                     (c.isReplacing ? ", replacing" : ""));
        const SheetRun run;
        if (c.isReplacing) {
            run.folder.write("sheet.pdf", "old");
        }
        std::vector<std::string> steps;
        for (const std::string& step : stepsOf(run, "--output sheet.pdf", c.hasUnnamedFiles)) {
            if (step == "fsync" || step == "linkat" || step == "renameat") {
                steps.push_back(step);
            }
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_TRUE(isPdf(run.at("sheet.pdf")));
    }
}

// ---- Failures while placing ----------------------------------------------------------------

struct PlacingFailureCase {
    const char* name;
    std::string fault;  // GLYPHGRID_FAULT_FAIL
    bool hasUnnamedFiles;
    bool isKeyApart;
    std::string output;  // what the sheet says it wrote
    std::string errors;
};

// A placing that fails removes every name the sheet made and leaves the old files whole;
// when the key fails after the sheet is in place, the sheet says that the key is the old one.
const PlacingFailureCase placingFailureCases[] = {
    {"the rename of an unnamed sheet", "renameat:5", true, false, "",
     "Could not write sheet.pdf: Input/output error\n"},
    {"the temporary name of an unnamed sheet", "linkat:28", true, false, "",
     "Could not write sheet.pdf: No space left on device\n"},
    {"the rename of a named sheet", "renameat:5", false, false, "",
     "Could not write sheet.pdf: Input/output error\n"},
    {"the second temporary name", "linkat:28:2", true, true, "",
     "Could not write sheet.pdf: No space left on device\n"},
    {"the key's file, the sheet's named already", "openat:28:2", false, true, "",
     "Could not write sheet.pdf: No space left on device\n"},
    {"the rename of the key", "renameat:5:2", true, true, "Wrote sheet.pdf\n",
     "Could not write sheet-key.pdf: Input/output error\n"
     "sheet-key.pdf is not the key of the new sheet.pdf\n"},
    {"the rename of a named key", "renameat:5:2", false, true, "Wrote sheet.pdf\n",
     "Could not write sheet-key.pdf: Input/output error\n"
     "sheet-key.pdf is not the key of the new sheet.pdf\n"},
};

TEST(SheetOutput, AFailedPlacingLeavesNoTemporaryAndSaysWhatIsOld) {
    for (const PlacingFailureCase& c : placingFailureCases) {
        SCOPED_TRACE(c.name);
        const SheetRun run;
        run.folder.write("sheet.pdf", "old");
        run.folder.write("sheet-key.pdf", "old");
        const ChildResult result =
            run.run(std::string(c.isKeyApart ? "--keys-apart " : "") + "--output sheet.pdf",
                    withFaults({"GLYPHGRID_FAULT_FAIL=" + c.fault}, c.hasUnnamedFiles));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, c.output);
        EXPECT_EQ(withoutFillNotes(result.errors), c.errors);
        EXPECT_EQ(isPdf(run.at("sheet.pdf")), !c.output.empty());
        EXPECT_EQ(readFile(run.at("sheet-key.pdf")), "old");
        EXPECT_EQ(filesIn(run.folder.path()),
                  (std::vector<std::string>{"sheet-key.pdf", "sheet.pdf", "words.txt"}));
    }
}

// ---- A sheet and its key, stopped at every step ------------------------------------------

struct PairCase {
    const char* name;
    bool hasOldSheet;
    bool hasOldKey;
    bool hasUnnamedFiles;
};

const PairCase pairCases[] = {
    {"new files", false, false, true},
    {"replacing both", true, true, true},
    {"replacing the sheet alone", true, false, true},
    {"new named files", false, false, false},
    {"replacing both with named files", true, true, false},
};

// With --keys-apart, the run is stopped by `signalNumber` before each of its steps in turn (the
// faults library counts them): after each, the sheet and its key are both the new ones or both
// what they were, and no other file is in the folder.
void expectPairsWholeWhenStopped(int signalNumber) {
    const std::string arguments = "--keys-apart --output sheet.pdf";
    for (const PairCase& c : pairCases) {
        const auto prepare = [&c](const SheetRun& run) {
            if (c.hasOldSheet) {
                run.folder.write("sheet.pdf", "old");
            }
            if (c.hasOldKey) {
                run.folder.write("sheet-key.pdf", "old");
            }
        };
        std::vector<std::string> steps;
        {
            const SheetRun run;
            prepare(run);
            steps = stepsOf(run, arguments, c.hasUnnamedFiles);
        }
        const std::size_t stepCount = steps.size();
        // NOTE: a named file is named from its first byte, and a SIGKILL leaves that name until
        // the guard that removes it is forked; that much is not promised.
        const std::size_t guardStep =
            static_cast<std::size_t>(std::find(steps.begin(), steps.end(), "fork") - steps.begin()) + 1;
        int oldCount = 0;
        int newCount = 0;
        for (std::size_t step = 1; step <= stepCount; ++step) {
            SCOPED_TRACE(std::string(c.name) + ", stopped before step " + std::to_string(step));
            const SheetRun run;
            prepare(run);
            const ChildResult result = run.run(
                arguments,
                withFaults({"GLYPHGRID_FAULT_STEP=" + std::to_string(step) + ":" +
                                std::to_string(signalNumber)},
                           c.hasUnnamedFiles));
            // Stopped, or (a signal that waits) at the very end, once it has said all.
            EXPECT_TRUE(result.status == 128 + signalNumber ||
                        (result.status == 0 && signalNumber != SIGKILL))
                << result.status << " " << result.errors;
            std::vector<std::string> files = filesIn(run.folder.path());
            if (!c.hasUnnamedFiles && signalNumber == SIGKILL && step <= guardStep) {
                std::erase_if(files, [](const std::string& name) {
                    return name.starts_with(".glyphgrid-sheet-");
                });
            }
            const bool isNew = isPdf(run.at("sheet.pdf"));
            if (isNew) {
                ++newCount;
                EXPECT_TRUE(isPdf(run.at("sheet-key.pdf")));
                EXPECT_EQ(files, (std::vector<std::string>{"sheet-key.pdf", "sheet.pdf",
                                                           "words.txt"}));
            } else {
                ++oldCount;
                std::vector<std::string> old;
                if (c.hasOldKey) {
                    old.push_back("sheet-key.pdf");
                    EXPECT_EQ(readFile(run.at("sheet-key.pdf")), "old");
                }
                if (c.hasOldSheet) {
                    old.push_back("sheet.pdf");
                    EXPECT_EQ(readFile(run.at("sheet.pdf")), "old");
                }
                old.push_back("words.txt");
                EXPECT_EQ(files, old);
            }
        }
        // Both outcomes came: the steps reach from before the writing to after the placing.
        EXPECT_GT(oldCount, 0) << c.name;
        EXPECT_GT(newCount, 0) << c.name;
    }
}

TEST(SheetOutput, ASheetAndItsKeyKilledAtAnyStepAreBothNewOrBothOld) {
    expectPairsWholeWhenStopped(SIGKILL);
}

TEST(SheetOutput, ASheetAndItsKeyEndedAtAnyStepAreBothNewOrBothOld) {
    expectPairsWholeWhenStopped(SIGTERM);
}

// ---- A folder of the path swapped for a link ---------------------------------------------

// An attacker who may write in the folder above the output's swaps the output's folder for a
// link to another, where a file the sheet refuses (a second hard link) stands, before each step
// of the run in turn. The sheet goes on in the folder it checked; the other is left as it was.
TEST(SheetOutput, AFolderSwappedForALinkWhileWritingNeitherRedirectsNorLeavesFiles) {
    const std::string arguments = "--keys-apart --output out/sheet.pdf";
    const auto prepare = [](const SheetRun& run) {
        fs::create_directory(run.at("out"));
        fs::create_directory(run.at("other"));
        run.folder.write("other/sheet.pdf", "other");
        fs::create_hard_link(run.at("other/sheet.pdf"), run.at("other/linked.pdf"));
    };
    for (const bool hasUnnamedFiles : {true, false}) {
        std::size_t stepCount = 0;
        {
            const SheetRun run;
            prepare(run);
            stepCount = stepsOf(run, arguments, hasUnnamedFiles).size();
        }
        for (std::size_t step = 1; step <= stepCount; ++step) {
            SCOPED_TRACE(std::string(hasUnnamedFiles ? "unnamed" : "named") +
                         ", swapped before step " + std::to_string(step));
            const SheetRun run;
            prepare(run);
            const ChildResult result = run.run(
                arguments, withFaults({"GLYPHGRID_FAULT_SWAP=" + std::to_string(step) + ":" +
                                       run.at("out").string() + ":other"},
                                      hasUnnamedFiles));
            EXPECT_EQ(result.status, 0) << result.errors;
            EXPECT_TRUE(fs::is_symlink(run.at("out")));
            EXPECT_EQ(filesIn(run.at("other")),
                      (std::vector<std::string>{"linked.pdf", "sheet.pdf"}));
            EXPECT_EQ(readFile(run.at("other/sheet.pdf")), "other");
            EXPECT_EQ(fs::hard_link_count(run.at("other/sheet.pdf")), 2U);
            EXPECT_EQ(filesIn(run.at("out.moved")),
                      (std::vector<std::string>{"sheet-key.pdf", "sheet.pdf"}));
            EXPECT_TRUE(isPdf(run.at("out.moved/sheet.pdf")));
        }
    }
}


// ---- What another program does meanwhile, and file systems of other kinds ------------------

// The number of the first step named `call` in a run of `arguments` (the faults library's
// count, 1 the first).
std::size_t firstStep(const std::string& call, const std::string& arguments,
                      bool hasUnnamedFiles, const std::string& oldSheet) {
    const SheetRun run;
    if (!oldSheet.empty()) {
        run.folder.write("sheet.pdf", oldSheet);
    }
    const std::vector<std::string> steps = stepsOf(run, arguments, hasUnnamedFiles);
    const auto found = std::find(steps.begin(), steps.end(), call);
    EXPECT_NE(found, steps.end()) << call;
    return static_cast<std::size_t>(found - steps.begin()) + 1;
}

// The output is checked again just before it is replaced (once the guard is forked): a file
// made, linked or put there by another program since the first check is left as it is.
TEST(SheetOutput, AnOutputChangedWhileTheSheetWasMadeIsLeftAsTheOtherProgramMadeIt) {
    const struct {
        const char* name;
        const char* change;  // GLYPHGRID_FAULT_CHANGE's HOW
        bool hasOldSheet;
        const char* left;    // what sheet.pdf then holds
        std::vector<std::string> files;
    } cases[] = {
        {"a file made where none was", "new", false, "intruder", {"sheet.pdf", "words.txt"}},
        {"a second hard link given to the old sheet", "link", true, "old",
         {"sheet.pdf", "sheet.pdf.linked", "words.txt"}},
        {"another file put in the old sheet's place", "replace", true, "intruder",
         {"sheet.pdf", "words.txt"}},
    };
    for (const auto& c : cases) {
        for (const bool hasUnnamedFiles : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (hasUnnamedFiles ? "" : ", named files"));
            const std::size_t fork = firstStep("fork", "--output sheet.pdf", hasUnnamedFiles,
                                               c.hasOldSheet ? "old" : "");
            const SheetRun run;
            if (c.hasOldSheet) {
                run.folder.write("sheet.pdf", "old");
            }
            const ChildResult result = run.sheet(
                "sheet.pdf", withFaults({"GLYPHGRID_FAULT_CHANGE=" + std::to_string(fork) + ":" +
                                         run.at("sheet.pdf").string() + ":" + c.change},
                                        hasUnnamedFiles));
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.output, "");
            EXPECT_EQ(withoutFillNotes(result.errors),
                      "Could not write sheet.pdf: it changed while the sheet was made\n");
            EXPECT_EQ(readFile(run.at("sheet.pdf")), c.left);
            EXPECT_EQ(filesIn(run.folder.path()), c.files);
        }
    }
}

// Killed before it has begun to put its files in place, the run leaves the old ones and its
// guard says nothing; killed once it has begun, the guard puts every file in place and says
// which are the new ones.
TEST(SheetOutput, AKillBeforeThePlacingLeavesTheOldFilesAndOneAfterItsStartTheNewOnes) {
    const struct {
        const char* name;
        const char* arguments;
        std::vector<std::string> files;  // the outputs
        const char* told;                // the guard's message once the placing began
    } cases[] = {
        {"a sheet", "--output sheet.pdf", {"sheet.pdf"},
         "glyphgrid-sheet was stopped while it put its files in place; sheet.pdf is the new "
         "one\n"},
        {"a sheet and its key", "--keys-apart --output sheet.pdf", {"sheet-key.pdf", "sheet.pdf"},
         "glyphgrid-sheet was stopped while it put its files in place; sheet.pdf sheet-key.pdf "
         "are the new ones\n"},
    };
    for (const auto& c : cases) {
        for (const bool hasUnnamedFiles : {true, false}) {
            // The placing begins with the guard told so, its first note.
            const std::size_t begun = firstStep("send", c.arguments, hasUnnamedFiles, "old");
            for (const bool isBegun : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (hasUnnamedFiles ? "" : ", named files") +
                             (isBegun ? ", killed once begun" : ", killed before"));
                const SheetRun run;
                for (const std::string& name : c.files) {
                    run.folder.write(name, "old");
                }
                const std::size_t step = begun + (isBegun ? 1 : 0);
                const ChildResult result = run.run(
                    c.arguments,
                    withFaults({"GLYPHGRID_FAULT_STEP=" + std::to_string(step) + ":9"},
                               hasUnnamedFiles));
                EXPECT_EQ(result.status, 128 + SIGKILL);
                EXPECT_EQ(result.output, "");
                EXPECT_EQ(withoutFillNotes(result.errors), isBegun ? c.told : "");
                std::vector<std::string> files = c.files;
                files.push_back("words.txt");
                EXPECT_EQ(filesIn(run.folder.path()), files);
                for (const std::string& name : c.files) {
                    EXPECT_EQ(isPdf(run.at(name)), isBegun) << name;
                }
            }
        }
    }
}

// Where the system does things its own way, the sheet is still written whole, with no file left
// beside it.
TEST(SheetOutput, UnusualSystemsGetTheWholeSheet) {
    const struct {
        const char* name;
        std::string fault;
        bool hasUnnamedFiles;
    } cases[] = {
        // Kernels older than unnamed files take their flag for O_DIRECTORY.
        {"a kernel without unnamed files", "GLYPHGRID_FAULT_FAIL=openat:21", true},
        {"a temporary name taken by another program", "GLYPHGRID_FAULT_FAIL=openat:17", false},
        {"short writes", "GLYPHGRID_FAULT_SHORT_WRITE=1", true},
        {"short writes to a named file", "GLYPHGRID_FAULT_SHORT_WRITE=1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetRun run;
        run.folder.write("sheet.pdf", "old");
        const ChildResult result = run.sheet("sheet.pdf", withFaults({c.fault}, c.hasUnnamedFiles));
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.output, "Wrote sheet.pdf\n");
        const std::string sheet = readFile(run.at("sheet.pdf"));
        EXPECT_TRUE(sheet.starts_with("%PDF-") && sheet.ends_with("%%EOF\n")) << sheet.size();
        EXPECT_EQ(filesIn(run.folder.path()), (std::vector<std::string>{"sheet.pdf", "words.txt"}));
    }
}

// Started with its standard streams closed, the sheet opens them on nothing before it opens a
// file, so that no report or message lands in a file it writes: not in a whole run (whose report
// then cannot be made), nor from its guard when it is killed while it puts the sheet in place.
TEST(SheetOutput, StandardStreamsClosedAtStartAreOpenedOnNothing) {
    const std::size_t begun = firstStep("send", "--output sheet.pdf", true, "");
    for (const bool isKilled : {false, true}) {
        SCOPED_TRACE(isKilled ? "killed once the placing began" : "a whole run");
        const SheetRun run;
        const ChildResult result = run.run(
            "--output sheet.pdf",
            isKilled
                ? withFaults({"GLYPHGRID_FAULT_STEP=" + std::to_string(begun + 1) + ":9"}, true)
                : std::vector<std::string>{},
            " <&- >&- 2>&-");
        EXPECT_EQ(result.status, isKilled ? 128 + SIGKILL : 1);
        const std::string sheet = readFile(run.at("sheet.pdf"));
        EXPECT_TRUE(sheet.starts_with("%PDF-") && sheet.ends_with("%%EOF\n")) << sheet.size();
        EXPECT_EQ(sheet.find("was stopped"), std::string::npos);
        EXPECT_EQ(sheet.find("Wrote"), std::string::npos);
        EXPECT_EQ(readFile(run.words), WORDS);
    }
}

// A sheet and its key through links to two files of one name in two folders are two outputs.
TEST(SheetOutput, LinksToFilesOfOneNameInTwoFoldersAreTwoOutputs) {
    const SheetRun run;
    for (const char* folder : {"a", "b"}) {
        fs::create_directory(run.at(folder));
        run.folder.write(std::string(folder) + "/x.pdf", "old");
    }
    fs::create_symlink("a/x.pdf", run.at("sheet.pdf"));
    fs::create_symlink("b/x.pdf", run.at("sheet-key.pdf"));
    const ChildResult result = run.run("--keys-apart --output sheet.pdf", {});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_TRUE(isPdf(run.at("a/x.pdf")));
    EXPECT_TRUE(isPdf(run.at("b/x.pdf")));
}

}  // namespace
