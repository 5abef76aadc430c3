#!/usr/bin/python3
"""A round of hand-made mutants: each a one-line edit of a source file, applied in a scratch
checkout (never a worktree someone works in), built with ninja and tested with ctest's unit
label and the label that matters for it; each is recorded caught, survived, stillborn (does not
build) or unapplied (its text is no longer in the file), and the file is put back.

  tools/mutationRound.py CHECKOUT BUILD MUTANTS... [--only ID,ID] [--results FILE]

CHECKOUT is the scratch checkout (e.g. a clone of main), BUILD a Ninja build of it (configured
with -DGLYPHGRID_WERROR=OFF, so that a mutant is not stillborn for a warning alone). A mutants
file (tests/mutants/*.txt) holds one mutant a line, its fields apart by " | ":
  ID | FILE | OLD | NEW | LABELS | NOTE
OLD must occur exactly once in FILE, or end in " @@N" to name its Nth occurrence (fields lose
their outer blanks); LABELS is a ctest label regex tested beside unit (e.g. sheet), or - for
unit alone. Lines starting with # are comments. The results (tab-separated: ID, file,
verdict, the first failing tests, seconds, note) are appended to FILE of --results.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

parser = argparse.ArgumentParser()
parser.add_argument("checkout")
parser.add_argument("build")
parser.add_argument("mutants", nargs="+")
parser.add_argument("--only", default="")
parser.add_argument("--results", default="results.tsv")
arguments = parser.parse_args()
only = set(filter(None, arguments.only.split(",")))

def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()

def write(path, text):
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)

mutants = []
for name in arguments.mutants:
    for line in read(name).splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        fields = [field.strip() for field in line.split(" | ")]
        if len(fields) != 6:
            sys.exit("not six fields: " + line)
        mutants.append(fields)

# Ended by a signal, it still puts the mutated file back.
signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
results = open(arguments.results, "a", encoding="utf-8")
for ident, path, old, new, labels, note in mutants:
    if only and ident not in only:
        continue
    source = os.path.join(arguments.checkout, path)
    original = read(source)
    # "TEXT @@N": the Nth of several occurrences.
    occurrence, isCounted = 1, False
    if " @@" in old:
        old, occurrence = old.rsplit(" @@", 1)
        occurrence, isCounted = int(occurrence), True
    if original.count(old) < occurrence or (not isCounted and original.count(old) != 1):
        print("%s: %r occurs %d times in %s" % (ident, old, original.count(old), path))
        results.write("%s\t%s\tunapplied\t\t0\t%s\n" % (ident, path, note))
        results.flush()
        continue
    at = -1
    for _ in range(occurrence):
        at = original.index(old, at + 1)
    write(source, original[:at] + new + original[at + len(old):])
    started = time.time()
    try:
        built = subprocess.run(["ninja", "-j", "8", "-C", arguments.build], capture_output=True,
                               text=True)
        if built.returncode != 0:
            verdict, detail = "stillborn", built.stdout[-300:].replace("\n", " ")
        else:
            regex = "^unit$" if labels == "-" else "^(unit|%s)$" % labels
            try:
                tested = subprocess.run(
                    ["ctest", "--test-dir", arguments.build, "-j", "8", "-L", regex,
                     "--stop-on-failure", "--timeout", "120"],
                    capture_output=True, text=True, timeout=900)
                failed = [l.split(" - ", 1)[1].split(" (")[0] for l in tested.stdout.splitlines()
                          if " - " in l and l.strip()[0].isdigit() and "(" in l]
                if tested.returncode == 0:
                    verdict, detail = "survived", ""
                else:
                    verdict, detail = "caught", ",".join(failed[:3]) or tested.stdout[-200:]
            except subprocess.TimeoutExpired:
                verdict, detail = "caught", "suite timed out"
    finally:
        write(source, original)
    seconds = time.time() - started
    print("%s %-9s %5.0fs %s  %s" % (ident, verdict, seconds, note, detail), flush=True)
    results.write("%s\t%s\t%s\t%s\t%.0f\t%s\n" % (ident, path, verdict, detail, seconds, note))
    results.flush()
# The build left as the checkout is.
subprocess.run(["ninja", "-j", "8", "-C", arguments.build], capture_output=True)
