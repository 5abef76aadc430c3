#!/usr/bin/env python3
"""Prints the command that a desktop entry's Exec key runs, as a launcher builds it: each
argument followed by a NUL byte. Usage: desktopExec.py ENTRY.desktop [--action ID] [FILE]
FILE stands for %f; without it %f is left out, as when the entry is started from the menu.
With --action, the Exec key of the action ID (group [Desktop Action ID]), which the entry must
list in its Actions key. --actions alone prints the listed actions' IDs, one a line."""
import sys

RESERVED = set(" \t\n\"'\\><~|&;$*?#()`")


def keyValue(path, wantedGroup, key):
    group = None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("["):
            group = line
        elif group == wantedGroup and line.split("=", 1)[0].strip() == key:
            return line.split("=", 1)[1].strip()
    sys.exit(f"{path}: no {key} key in {wantedGroup}")


def listedActions(path):
    return [action for action in keyValue(path, "[Desktop Entry]", "Actions").split(";")
            if action]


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
    arguments = sys.argv[1:]
    if len(arguments) == 2 and arguments[1] == "--actions":
        sys.stdout.write("".join(action + "\n" for action in listedActions(arguments[0])))
        return
    group = "[Desktop Entry]"
    if len(arguments) >= 3 and arguments[1] == "--action":
        if arguments[2] not in listedActions(arguments[0]):
            sys.exit(f"{arguments[0]}: no action {arguments[2]} in its Actions key")
        group = "[Desktop Action %s]" % arguments[2]
        del arguments[1:3]
    if len(arguments) not in (1, 2):
        sys.exit(__doc__)
    file = arguments[1] if len(arguments) == 2 else None
    argv = []
    for argument, isQuoted in splitArguments(unescapeString(keyValue(arguments[0], group,
                                                                      "Exec"))):
        if not isQuoted and argument == "%f":
            argv += [file] if file is not None else []
        elif "%" in argument.replace("%%", ""):
            sys.exit(f"field code other than %f in: {argument}")
        else:
            argv.append(argument.replace("%%", "%"))
    sys.stdout.write("".join(a + "\0" for a in argv))


main()
