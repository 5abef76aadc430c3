#!/usr/bin/python3
"""The answer keys of whole class sets, read back from the PDF itself: the outlines as the page's
content stream draws them, the letters as pdftotext finds them. Each outline is a line between
two square centres; read from one end to the other along one of the level's directions its
letters must spell a word of the puzzle, and every word of the puzzle (each copy of a word listed
twice) must have an outline of its own. Nothing here asks the program where a word lies.

Environment: GLYPHGRID_SHEET_PROGRAM (glyphgrid-sheet), GLYPHGRID_SOURCE_DIR.
Exit status 77 (skipped) without poppler-utils' pdftotext.
"""
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zlib

SHEET = os.environ.get("GLYPHGRID_SHEET_PROGRAM", "")
SOURCE_DIR = os.environ.get("GLYPHGRID_SOURCE_DIR", "")
PDFTOTEXT = "/usr/bin/pdftotext"
TIMEOUT = 120

# The directions of each level as (row step, column step): level 2 adds the diagonals down and
# up to the right, level 3 every one of them backwards.
LEVEL_DIRECTIONS = {
    1: {(0, 1), (1, 0)},
    2: {(0, 1), (1, 0), (1, 1), (-1, 1)},
    3: {(0, 1), (1, 0), (1, 1), (-1, 1), (0, -1), (-1, 0), (-1, -1), (1, -1)},
}

NUMBER = r"-?\d+(?:\.\d+)?"
TOKEN = re.compile(r"\((?:\\.|[^\\)])*\)|\[|\]|<[0-9a-fA-F]*>|/[^\s/\[\]()<>]+|" + NUMBER +
                   r"|[A-Za-z'\"*]+")


def contentStreams(pdf):
    """Every Flate-compressed stream of the file, inflated, in file order."""
    with open(pdf, "rb") as file:
        data = file.read()
    streams = []
    for match in re.finditer(rb"stream\r?\n", data):
        end = data.find(b"endstream", match.end())
        try:
            streams.append(zlib.decompress(data[match.end():end]).decode("latin-1"))
        except zlib.error:
            pass
    return streams


def strokedShapes(stream):
    """The rectangles and closed paths the stream strokes: (colour, ("rect", x, y, w, h)) and
    (colour, ("path", [(operator, points) ...])) in the stream's own coordinates."""
    shapes = []
    operands = []
    colour = None
    subpaths = []
    rects = []
    for token in TOKEN.findall(stream):
        if re.fullmatch(NUMBER, token):
            operands.append(float(token))
            continue
        if token == "RG":
            colour = tuple(operands[-3:])
        elif token == "m":
            subpaths.append([("m", [tuple(operands[-2:])])])
        elif token in ("l", "c") and subpaths:
            points = operands[-2:] if token == "l" else operands[-6:]
            subpaths[-1].append((token, [tuple(points[i:i + 2]) for i in range(0, len(points), 2)]))
        elif token == "h" and subpaths:
            subpaths[-1].append(("h", []))
        elif token == "re":
            rects.append(tuple(operands[-4:]))
        elif token in ("S", "s"):
            shapes += [(colour, ("rect",) + rect) for rect in rects]
            shapes += [(colour, ("path", path)) for path in subpaths if path[-1][0] == "h"]
            subpaths, rects = [], []
        elif token in ("n", "f", "F", "f*", "B", "b", "W"):
            subpaths, rects = [], []
        operands = []
    return shapes


def capsuleEnds(path):
    """The two centres of an outline drawn as cairo draws a rounded line: a move to one side of
    the far end, its half circle, a line to the near end's side, its half circle, closed. The
    near end's centre is the middle of its half circle's two ends, the far end's likewise."""
    points = []
    for operator, operands in path:
        if operator == "l":
            lineAt = len(points)
        points += operands[-1:]
    far = ((points[0][0] + points[lineAt - 1][0]) / 2, (points[0][1] + points[lineAt - 1][1]) / 2)
    near = ((points[lineAt][0] + points[-1][0]) / 2, (points[lineAt][1] + points[-1][1]) / 2)
    return near, far


def pageTexts(pdf):
    text = subprocess.run([PDFTOTEXT, "-raw", pdf, "-"], capture_output=True, text=True,
                          timeout=TIMEOUT, check=True).stdout
    return [[line for line in page.split("\n") if line.strip()] for page in text.split("\f")[:-1]]


def pageLetters(pdf):
    """Per page, its one-character words with the centre of each box, in points."""
    boxes = subprocess.run([PDFTOTEXT, "-bbox", pdf, "-"], capture_output=True, text=True,
                           timeout=TIMEOUT, check=True).stdout
    pages = []
    for page in boxes.split("<page ")[1:]:
        pages.append([((float(x0) + float(x1)) / 2, (float(y0) + float(y1)) / 2, letter)
                      for x0, y0, x1, y1, letter in re.findall(
                          r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                          r'yMax="([\d.]+)">(.)</word>', page)])
    return pages


class KeyedSet:
    """A class set's PDF read back: per puzzle its words (from its page) and, from its key's
    page, its grid and the outlines as (start square, end square) pairs."""

    def __init__(self, pdf, count, side):
        texts = pageTexts(pdf)
        letters = pageLetters(pdf)
        streams = [s for s in contentStreams(pdf) if " re S" in s or " re\nS" in s]
        assert len(texts) == 2 * count, "%d pages for %d puzzles" % (len(texts), count)
        assert len(streams) == 2 * count, "%d page streams" % len(streams)
        self.puzzles = []
        for puzzle in range(count):
            lines = texts[puzzle]
            words = " ".join(lines[lines.index("Words to find") + 1:]).split()
            key = count + puzzle
            assert texts[key][1].startswith("Answer key: " + lines[1]), texts[key][:2]
            shapes = strokedShapes(streams[key])
            frames = [shape[1:] for colour, shape in shapes
                      if shape[0] == "rect" and abs(shape[3] - shape[4]) < 0.01]
            assert len(frames) == 1, frames
            frameLeft, frameTop, width, _ = frames[0]
            inside = [(x, y, letter) for x, y, letter in letters[key]
                      if frameLeft < x < frameLeft + width and frameTop < y < frameTop + width]
            # The squares' width from the letters, each centred in its square across; the frame
            # stands as far out of the squares on every side.
            xs = [x for x, _, _ in inside]
            square = (max(xs) - min(xs)) / (side - 1)
            left = min(xs) - square / 2
            top = frameTop + (left - frameLeft)
            # The grid's letters: every one-character word inside the frame, at its square.
            grid = [[None] * side for _ in range(side)]
            for x, y, letter in inside:
                column, row = int((x - left) // square), int((y - top) // square)
                if 0 <= row < side and 0 <= column < side:
                    assert grid[row][column] is None, "two letters in square %d, %d" % (row, column)
                    grid[row][column] = letter
            assert all(all(row) for row in grid), grid

            def squareAt(point):
                column = (point[0] - left) / square - 0.5
                row = (point[1] - top) / square - 0.5
                assert abs(column - round(column)) < 0.05 and abs(row - round(row)) < 0.05, point
                return int(round(row)), int(round(column))

            outlines = [tuple(squareAt(end) for end in capsuleEnds(shape[1]))
                        for colour, shape in shapes if shape[0] == "path"]
            self.puzzles.append({"words": words, "grid": grid, "outlines": outlines})


def spelled(grid, start, end, directions, words):
    """The word and direction an outline reads: from one end to the other along one of
    `directions`, its letters a word of `words`; (None, None) when it reads none."""
    for (row0, column0), (row1, column1) in ((start, end), (end, start)):
        rows, columns = row1 - row0, column1 - column0
        length = max(abs(rows), abs(columns))
        step = (0, 0) if length == 0 else (rows // length, columns // length)
        if length and ((step[0] * length, step[1] * length) != (rows, columns)
                       or step not in directions):
            continue
        text = "".join(grid[row0 + i * step[0]][column0 + i * step[1]] for i in range(length + 1))
        if text in words:
            return text, step
    return None, None


class SheetKeys(unittest.TestCase):

    def setUp(self):
        if not SHEET or not os.path.exists(PDFTOTEXT):
            self.skipTest("needs glyphgrid-sheet and poppler-utils")
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)

    def keyedSet(self, wordFile, level, side, count, first, options=()):
        pdf = os.path.join(self.folder, "set-%d-%d.pdf" % (level, side))
        subprocess.run([SHEET, "--puzzle", str(first), "--count", str(count), "--level",
                        str(level), "--size", str(side), "--key", "placed", "--output", pdf,
                        *options, wordFile], capture_output=True, timeout=TIMEOUT, check=True)
        return KeyedSet(pdf, count, side)

    def expectEveryWordOutlinedOnce(self, keyed, level):
        """Every word of every puzzle has an outline of its own that reads it; gives the
        directions the outlines read in."""
        directions = collections.Counter()
        outlined = 0
        for number, puzzle in enumerate(keyed.puzzles):
            found = collections.Counter()
            for start, end in puzzle["outlines"]:
                word, step = spelled(puzzle["grid"], start, end, LEVEL_DIRECTIONS[level],
                                     puzzle["words"])
                self.assertIsNotNone(word, "puzzle %d: an outline from %s to %s reads no word"
                                     % (number, start, end))
                found[word] += 1
                directions[step] += 1
            self.assertEqual(len(set(map(frozenset, puzzle["outlines"]))),
                             len(puzzle["outlines"]), "puzzle %d: two outlines at one place"
                             % number)
            self.assertEqual(found, collections.Counter(puzzle["words"]), "puzzle %d" % number)
            outlined += sum(found.values())
        return outlined, directions

    def test_every_word_of_a_class_set_at_levels_2_and_3_has_its_outline_in_the_placed_key(self):
        # 30 puzzles of 12 words picked from a bank, as a class set is made, at each size; and
        # the bundled animals at the size the fault was met at. Over each level's sets the
        # outlines read in every one of its directions.
        bank = os.path.join(SOURCE_DIR, "tests", "lists", "common60.txt")
        animals = os.path.join(SOURCE_DIR, "examples", "animals.txt")
        for level in (2, 3):
            directions = collections.Counter()
            for wordFile, side, options in ((bank, 10, ("--pick", "12")),
                                            (bank, 15, ("--pick", "12")),
                                            (bank, 20, ("--pick", "12")),
                                            (animals, 15, ())):
                with self.subTest(level=level, side=side, list=os.path.basename(wordFile)):
                    keyed = self.keyedSet(wordFile, level, side, 30, 42, options)
                    outlined, seen = self.expectEveryWordOutlinedOnce(keyed, level)
                    self.assertEqual(outlined, 30 * (12 if options else 10))
                    directions += seen
            self.assertEqual(set(directions), LEVEL_DIRECTIONS[level], directions)

    def test_a_word_listed_twice_has_two_outlines_and_a_palindrome_one(self):
        words = os.path.join(self.folder, "twice.txt")
        with open(words, "w") as file:
            file.write("otter otter level radar emu emu lion\n")
        keyed = self.keyedSet(words, 3, 10, 10, 7)
        outlined, _ = self.expectEveryWordOutlinedOnce(keyed, 3)
        self.assertEqual(outlined, 10 * 7)


if __name__ == "__main__":
    unittest.main()
    sys.exit(0)
