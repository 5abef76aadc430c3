#!/usr/bin/env python3
"""Prints the command that a desktop entry's Exec key runs, as a launcher builds it: each
argument followed by a NUL byte. Usage: desktopExec.py ENTRY.desktop [FILE]
FILE stands for %f; without it %f is left out, as when the entry is started from the menu."""
import sys

RESERVED = set(" \t\n\"'\\><~|&;$*?#()`")


def execValue(path):
    group = None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("["):
            group = line
        elif group == "[Desktop Entry]" and line.split("=", 1)[0].strip() == "Exec":
            return line.split("=", 1)[1].strip()
    sys.exit(f"{path}: no Exec key in [Desktop Entry]")


def unescapeString(value):
    """The escapes of a string value: \\s \\n \\t \\r \\\\."""
    out, i = [], 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            out.append({"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(
                value[i + 1], "\\" + value[i + 1]))
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


def splitArguments(command):
    """Arguments separated by spaces; a quoted argument may hold reserved characters, and in
    it a backslash escapes the characters " ` $ and \\."""
    arguments, i = [], 0
    while i < len(command):
        if command[i] == " ":
            i += 1
            continue
        if command[i] == '"':
            i += 1
            text = []
            while i < len(command) and command[i] != '"':
                if command[i] == "\\" and i + 1 < len(command) and command[i + 1] in '"`$\\':
                    i += 1
                elif command[i] in '`$\\':
                    sys.exit(f"unescaped {command[i]!r} in a quoted argument: {command}")
                text.append(command[i])
                i += 1
            if i == len(command):
                sys.exit(f"unterminated quote: {command}")
            i += 1
            arguments.append(("".join(text), True))
        else:
            start = i
            while i < len(command) and command[i] != " ":
                if command[i] in RESERVED:
                    sys.exit(f"reserved {command[i]!r} outside quotes: {command}")
                i += 1
            arguments.append((command[start:i], False))
    return arguments


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    file = sys.argv[2] if len(sys.argv) == 3 else None
    argv = []
    for argument, isQuoted in splitArguments(unescapeString(execValue(sys.argv[1]))):
        if not isQuoted and argument == "%f":
            argv += [file] if file is not None else []
        elif "%" in argument.replace("%%", ""):
            sys.exit(f"field code other than %f in: {argument}")
        else:
            argv.append(argument.replace("%%", "%"))
    sys.stdout.write("".join(a + "\0" for a in argv))


main()
