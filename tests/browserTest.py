#!/usr/bin/python3
"""The browser build in headless Chromium, driven by Selenium, served on 127.0.0.1.

Date.now is pinned in the page before the module starts, so the game seeds its generator with a
known second; browserFrame builds the same grid and first frame on the recording device, which
the canvas must equal pixel for pixel. Drags and keys are real pointer and key events.

Environment: GLYPHGRID_WEB_DIR (the built page), GLYPHGRID_BROWSER_FRAME (browserFrame),
GLYPHGRID_SOURCE_DIR, GLYPHGRID_SHOT_DIR (where a failed case leaves its screenshot).
"""
import base64
import collections
import itertools
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_actions import PointerActions
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

SITE_DIR = os.path.join(os.environ["GLYPHGRID_WEB_DIR"], "site")
FRAME_TOOL = os.environ["GLYPHGRID_BROWSER_FRAME"]
EXAMPLES_DIR = os.path.join(os.environ["GLYPHGRID_SOURCE_DIR"], "examples")
sys.path.insert(0, os.path.join(os.environ["GLYPHGRID_SOURCE_DIR"], "tools"))
import webServer  # noqa: E402  (tools/ is found through the source folder)
import sheetKeyTest  # noqa: E402  (beside this file: how an outline reads its word)
SHOT_DIR = os.environ.get("GLYPHGRID_SHOT_DIR", tempfile.gettempdir())

PINNED_SECONDS = 1767225600
STEP_TIMEOUT = 30     # seconds for any one step on a loaded machine
WIDTH = 800
SQUARE = 40
GRID_TOP = 54
WIN_PROBE = (192, 387)  # inside the win box, within its white frame
DARKBLUE = (0, 82, 172)
GREEN = (0, 228, 48)
CHEAT_FILL = (0, 30, 80)
CHEAT_CODE = "zeqa"


def setUpModule():
    global server
    server = webServer.serve(SITE_DIR)


def tearDownModule():
    server.shutdown()
    server.server_close()


def expectedGame(wordFile, scale=1, puzzle=PINNED_SECONDS, level=1, size=20, isLowercase=False):
    """The grid rows, the words and the first frame (width, height, RGB bytes) that the page
    must show at `scale` for `puzzle` at `level` and `size`: the desktop's grid of that
    second."""
    with tempfile.TemporaryDirectory() as directory:
        framePath = os.path.join(directory, "frame.ppm")
        run = subprocess.run([FRAME_TOOL, wordFile, str(puzzle), framePath, str(scale),
                              str(level), str(size), "1" if isLowercase else "0"],
                             capture_output=True, text=True, errors="surrogateescape",
                             timeout=STEP_TIMEOUT, check=True)
        with open(framePath, "rb") as frame:
            ppm = frame.read()
    # "P6\n800 H\n255\n" and then the pixels.
    header, size, _, pixels = ppm.split(b"\n", 3)
    assert header == b"P6"
    width, height = map(int, size.split())
    rows, words = run.stdout.split("\n\n", 1)
    return rows.split("\n"), words.split(), (width, height, pixels)


def goldenTable():
    """The golden table: per list, its word file (from the source folder), the words as the
    reader stores them and each puzzle's number and rows (bytes, as latin-1 text)."""
    folder = os.path.join(os.environ["GLYPHGRID_SOURCE_DIR"], "tests", "golden")
    lists = []
    for name in sorted(n for n in os.listdir(folder) if n.endswith(".golden")):
        golden = {"name": name[:-len(".golden")], "words": [], "puzzles": [], "level": "1",
                  "size": "20"}
        with open(os.path.join(folder, name), encoding="latin-1") as table:
            for line in table.read().split("\n"):
                if line.startswith("list "):
                    golden["list"] = line[5:]
                elif line.startswith("level ") or line.startswith("size "):
                    golden[line.split()[0]] = line.split()[1]
                elif line.startswith("word "):
                    golden["words"].append(line[5:])
                elif line.startswith("puzzle "):
                    golden["puzzles"].append({"number": int(line.split()[1]), "rows": []})
                elif line.startswith("  "):
                    golden["puzzles"][-1]["rows"].append(line[2:])
        lists.append(golden)
    return lists


def addressOf(server):
    return "http://127.0.0.1:%d/glyphgrid.html" % server.server_address[1]


def squaresOf(grid, word):
    """The squares (row, column) of `word`, left to right or top to bottom."""
    side = len(grid)
    for row in range(side):
        for col in range(side):
            for dRow, dCol in ((0, 1), (1, 0)):
                cells = [(row + i * dRow, col + i * dCol) for i in range(len(word))]
                if all(r < side and c < side and grid[r][c] == letter
                       for (r, c), letter in zip(cells, word)):
                    return cells
    raise AssertionError(word + " is not in the grid")


def centreOf(square):
    row, col = square
    return col * SQUARE + SQUARE // 2, GRID_TOP + row * SQUARE + SQUARE // 2


def fillProbe(square):
    """A pixel of the square's fill, clear of its outline and letter."""
    row, col = square
    return col * SQUARE + 4, GRID_TOP + row * SQUARE + 4


class PageTest(unittest.TestCase):
    """A fresh headless Chromium on the page, and the helpers that play it."""
    scale = 1  # the screen's device pixels per CSS pixel; then the canvas's per logical pixel
    windowSize = "1000,1200"  # room for the whole game at its own size
    isPhone = False  # a phone's view: the size and scale as its screen, touch, its viewport rules

    def setUp(self):
        self.driver = self.startBrowser(PINNED_SECONDS)
        self.address = addressOf(server)

    def startBrowser(self, pinnedSeconds):
        """A fresh headless Chromium whose clock shows `pinnedSeconds`."""
        options = webdriver.ChromeOptions()
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--disable-dev-shm-usage", "--window-size=" + self.windowSize,
                         "--force-device-scale-factor=%g" % self.scale):
            options.add_argument(argument)
        if self.isPhone:
            width, height = (int(side) for side in self.windowSize.split(","))
            options.add_experimental_option("mobileEmulation", {"deviceMetrics": {
                "width": width, "height": height, "pixelRatio": self.scale, "touch": True}})
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        driver.set_page_load_timeout(STEP_TIMEOUT)
        driver.set_script_timeout(STEP_TIMEOUT)
        # The pinned clock, and a record of what the page's security policy refused.
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "Date.now = () => %d;"
                      "window.refused = [];"
                      "document.addEventListener('securitypolicyviolation', (event) =>"
                      "    window.refused.push(event.violatedDirective + ' ' + event.blockedURI));"
                      % (pinnedSeconds * 1000)})
        return driver

    def reopenInFreshBrowser(self, address, pinnedSeconds):
        """Closes this browser and opens `address` in a fresh one at another second."""
        self.driver.quit()
        self.driver = self.startBrowser(pinnedSeconds)
        self.driver.get(address)

    def tearDown(self):
        result = self._outcome.result
        if any(test is self for test, _ in result.errors + result.failures):
            self.driver.save_screenshot(os.path.join(SHOT_DIR, self.id() + ".png"))
        self.driver.quit()

    # ---- Page helpers ------------------------------------------------------------------

    def waitFor(self, condition, what):
        WebDriverWait(self.driver, STEP_TIMEOUT, poll_frequency=0.05).until(
            lambda _: condition(), message="waited in vain for " + what)

    def pixel(self, x, y):
        """The colour that the canvas shows at logical pixel (x, y)."""
        return tuple(self.driver.execute_script(
            "const data = document.getElementById('game').getContext('2d')"
            ".getImageData(arguments[0], arguments[1], 1, 1).data;"
            "return [data[0], data[1], data[2]];",
            int(x * self.scale + 0.5), int(y * self.scale + 0.5)))

    def waitForPixel(self, point, colour, what):
        self.waitFor(lambda: self.pixel(*point) == colour, what + " at %s" % (point,))

    def waitForGame(self):
        self.waitFor(lambda: self.driver.execute_script(
            "const canvas = document.getElementById('game');"
            "return !canvas.hidden && canvas.width > 0;"), "the canvas")
        probe = fillProbe((0, 0))

        def isGridShown():
            # The scale the page drew at: the screen's density times the share of the game's
            # width that the view leaves the canvas, worked out as the page does. It is read
            # again on every try, since the canvas may still take its final size after it shows.
            self.scale = self.driver.execute_script(
                "return (window.devicePixelRatio || 1) *"
                "    document.getElementById('game').getBoundingClientRect().width / arguments[0];",
                WIDTH)
            return self.pixel(*probe) == DARKBLUE

        self.waitFor(isGridShown, "the grid at %s" % (probe,))
        self.assertEqual(self.driver.execute_script("return window.refused;"), [])
        self.recordPlay()

    def recordPlay(self):
        """Keeps, in window.played, the latest line and cursor that the game reported to the
        page (playReport.h, through the page's mirror), so that each step of a drag or of keys
        can wait for the game to have taken the one before. Once a page, before any input."""
        self.driver.execute_script(
            "if (!window.played) {"
            "  window.played = {line: [], cursor: -1};"
            "  const report = mirror.report;"
            "  mirror.report = (kind, ...values) => {"
            "    if (kind === 'line') {"
            "      played.line = Array.from(values[0]);"
            "    } else if (kind === 'cursor') {"
            "      played.cursor = values[0];"
            "    }"
            "    report(kind, ...values);"
            "  };"
            "}")

    def played(self):
        """The line (its squares, row-major) and the cursor's square the game last reported."""
        line, cursor = self.driver.execute_script(
            "return [played.line, played.cursor];")
        return line, cursor

    def waitForLine(self, squares, what):
        """Waits for the game to report the line over `squares` ((row, column) pairs)."""
        side = self.driver.execute_script("return page.grid.length;")
        expected = [row * side + col for row, col in squares]
        self.waitFor(lambda: self.played()[0] == expected, "the line over %s (%s)" % (
            squares, what))

    def waitForCursor(self, square, what):
        side = self.driver.execute_script("return page.grid.length;")
        self.waitFor(lambda: self.played()[1] == square[0] * side + square[1],
                     "the cursor on %s (%s)" % (square, what))

    def boxOf(self, elementId):
        """The element's box in the view: left, top, right, bottom."""
        return self.driver.execute_script(
            "const box = document.getElementById(arguments[0]).getBoundingClientRect();"
            "return [box.left, box.top, box.right, box.bottom];", elementId)

    def assertInView(self, elementId):
        self.assertTrue(self.driver.find_element(By.ID, elementId).is_displayed(), elementId)
        left, top, right, bottom = self.boxOf(elementId)
        width, height = self.driver.execute_script(
            "return [window.innerWidth, window.innerHeight];")
        self.assertTrue(0 <= left and right <= width and 0 <= top and bottom <= height,
                        "%s at %s, outside the view of %d x %d" % (
                            elementId, (left, top, right, bottom), width, height))

    def tap(self, elementId):
        """A finger's tap on the middle of the element."""
        left, top, right, bottom = self.boxOf(elementId)
        actions = ActionBuilder(self.driver, mouse=PointerInput(interaction.POINTER_TOUCH,
                                                                "finger"), duration=0)
        actions.pointer_action.move_to_location(round((left + right) / 2),
                                                round((top + bottom) / 2))
        actions.pointer_action.pointer_down()
        actions.pointer_action.pointer_up()
        actions.perform()

    def canvasPixels(self):
        """The canvas's width, height and RGBA bytes."""
        width, height, encoded = self.driver.execute_script(
            "const canvas = document.getElementById('game');"
            "const data = canvas.getContext('2d').getImageData(0, 0, canvas.width,"
            "    canvas.height).data;"
            "let text = '';"
            "for (let i = 0; i < data.length; i += 32768) {"
            "  text += String.fromCharCode.apply(null, data.subarray(i, i + 32768));"
            "}"
            "return [canvas.width, canvas.height, btoa(text)];")
        return width, height, base64.b64decode(encoded)

    def assertCanvasShows(self, frame):
        width, height, rgb = frame
        canvasWidth, canvasHeight, rgba = self.canvasPixels()
        self.assertEqual((canvasWidth, canvasHeight), (width, height))
        wrong = [i for i in range(width * height) if rgba[4 * i:4 * i + 3] != rgb[3 * i:3 * i + 3]]
        if wrong:
            first = wrong[0]
            self.fail("%d of %d pixels differ, the first at (%d, %d): %s instead of %s" % (
                len(wrong), width * height, first % width, first // width,
                tuple(rgba[4 * first:4 * first + 3]), tuple(rgb[3 * first:3 * first + 3])))

    def onPage(self, point):
        """The view's coordinates of the game's logical point (x, y)."""
        left, top, right, _ = self.boxOf("game")
        size = (right - left) / WIDTH
        return round(left + point[0] * size), round(top + point[1] * size)

    def pointer(self, kind, action, point):
        """One real input event of the mouse, the pen or a finger ("down", "move" or "up") at
        the view's `point`, sent as chromedriver sends its actions, one at a time so that the
        next waits for what the game made of this one."""
        x, y = point
        if kind == interaction.POINTER_TOUCH:
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                "type": {"down": "touchStart", "move": "touchMove", "up": "touchEnd"}[action],
                "touchPoints": [] if action == "up" else [{"x": x, "y": y, "id": 1}]})
            return
        isHeld = action == "down" or (action == "move" and self.isPointerHeld)
        self.isPointerHeld = action == "down" or (action == "move" and self.isPointerHeld)
        self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
            "type": {"down": "mousePressed", "move": "mouseMoved", "up": "mouseReleased"}[action],
            "x": x, "y": y, "button": "left" if isHeld or action == "up" else "none",
            "buttons": 1 if isHeld else 0, "clickCount": 0 if action == "move" else 1,
            "pointerType": "pen" if kind == interaction.POINTER_PEN else "mouse"})

    isPointerHeld = False

    def drag(self, squares, kind=interaction.POINTER_MOUSE, end=None):
        """Presses on the first square's centre, moves to the last one's (or to the logical
        point `end`) and releases there, with a mouse, a finger or a pen: each step once the
        game has reported the line of the step before."""
        start = self.onPage(centreOf(squares[0]))
        if kind != interaction.POINTER_TOUCH:
            self.pointer(kind, "move", start)
        self.pointer(kind, "down", start)
        self.waitForLine(squares[:1], "pressed")
        self.pointer(kind, "move", self.onPage(end if end else centreOf(squares[-1])))
        if end is None:
            self.waitForLine(squares, "drawn")
        # The release comes after the move, so the game judges the line where the move left it.
        self.pointer(kind, "up", self.onPage(end if end else centreOf(squares[-1])))
        self.waitForLine([], "released")

    def touchTogether(self, steps):
        """Two fingers (ids 1 and 2): each step is what the first and the second finger do
        (("down", square), ("move", square), ("up",) or None), then what the game is to
        report before the next step: a line's squares, or None when the step changes nothing
        that the game sees."""
        # NOTE: DevTools lifts each finger left out of a touchMove, and a touchEnd names none.
        at = {}
        for *step, line in steps:
            kind = "touchMove"
            for finger, action in enumerate(step, 1):
                if action is None:
                    continue
                if action[0] == "up":
                    del at[finger]
                else:
                    at[finger] = self.onPage(centreOf(action[1]))
                    kind = "touchStart" if action[0] == "down" else kind
            if not at:
                kind = "touchEnd"
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                "type": kind, "touchPoints": [{"x": x, "y": y, "id": finger}
                                              for finger, (x, y) in sorted(at.items())]})
            if line is not None:
                self.waitForLine(line, "after %s" % (step,))

    def typeKeys(self, keys):
        ActionChains(self.driver, duration=0).send_keys(keys).perform()

    def wordFile(self, text):
        file = tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False)
        self.addCleanup(os.unlink, file.name)
        with file:
            file.write(text)
        return file.name

    def playPasted(self, text):
        """Opens the page, pastes `text` as the words and plays them."""
        self.driver.get(self.address)
        self.driver.find_element(By.ID, "words").send_keys(text)
        self.driver.find_element(By.ID, "playWords").click()
        self.waitForGame()

    def shownPuzzle(self):
        """The puzzle number and link that the page shows, once the game has named it."""
        self.waitFor(lambda: self.driver.find_element(By.ID, "puzzle-number").text != "",
                     "the puzzle number")
        return (self.driver.find_element(By.ID, "puzzle-number").text,
                self.driver.find_element(By.ID, "puzzle-link").get_attribute("href"))

    def waitForEnd(self, status):
        self.waitFor(lambda: self.driver.execute_script(
            "return document.getElementById('game').dataset.exitStatus;") == str(status),
            "the game to end with status %d" % status)
        self.assertTrue(self.driver.find_element(By.ID, "again").is_displayed())



class SiteFolder(unittest.TestCase):
    """What the web build leaves for a static server, and how tools/webServer.py serves it."""

    def test_the_site_holds_the_page_alone_served_with_its_media_types(self):
        files = sorted(os.path.relpath(os.path.join(folder, name), SITE_DIR)
                       for folder, _, names in os.walk(SITE_DIR) for name in names)
        lists = sorted("lists/" + name for name in os.listdir(EXAMPLES_DIR)
                       if name.endswith(".txt"))
        self.assertEqual(files, sorted([
            "glyphgrid.html", "glyphgrid-page.js", "glyphgrid-words.js", "glyphgrid-mirror.js",
            "glyphgrid.css",
            "glyphgrid.js",
            "glyphgrid.wasm", "glyphgrid.webmanifest", "service-worker.js",
            "icons/glyphgrid-192.png", "icons/glyphgrid-512.png",
            "fonts/more-letters.ttf"] + lists))
        base = addressOf(server).rsplit("/", 1)[0]
        for name, mediaType in (("glyphgrid.wasm", "application/wasm"),
                                ("glyphgrid.js", "text/javascript; charset=utf-8"),
                                ("glyphgrid.webmanifest", "application/manifest+json"),
                                ("icons/glyphgrid-512.png", "image/png"),
                                ("fonts/more-letters.ttf", "font/ttf"),
                                ("", "text/html; charset=utf-8")):  # the root gives the page
            with self.subTest(name=name), urllib.request.urlopen(base + "/" + name) as answer:
                self.assertEqual(answer.headers["Content-Type"], mediaType)
        for name in ("lists/", "CMakeCache.txt", "../CMakeCache.txt"):
            with self.subTest(name=name), self.assertRaises(urllib.error.HTTPError) as caught:
                urllib.request.urlopen(base + "/" + name)
            self.assertEqual(caught.exception.code, 404)


class BrowserPage(PageTest):
    """The page in a desktop's view."""

    # ---- Cases -------------------------------------------------------------------------

    def test_the_page_is_installable_and_plays_offline_after_one_visit(self):
        ownServer = webServer.serve(SITE_DIR)
        self.addCleanup(ownServer.server_close)
        self.driver.get(addressOf(ownServer) + "?list=animals")
        self.waitForGame()
        # The worker takes the first visit's page once it has cached the site.
        self.waitFor(lambda: self.driver.execute_script(
            "return navigator.serviceWorker.controller !== null;"), "the service worker")
        errors = self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        self.assertEqual(errors["installabilityErrors"], [])
        ownServer.shutdown()
        self.driver.refresh()
        self.waitForGame()
        grid, words, _ = expectedGame(os.path.join(EXAMPLES_DIR, "animals.txt"), self.scale)
        squares = squaresOf(grid, words[0])
        self.drag(squares)
        self.waitForPixel(fillProbe(squares[-1]), GREEN, words[0] + "'s square")

    def test_the_page_plays_under_its_security_policy_which_refuses_inline_script(self):
        self.driver.get(self.address + "?list=animals")
        self.waitForGame()  # and nothing refused on the way
        self.driver.execute_script(
            "const script = document.createElement('script');"
            "script.textContent = 'window.inlineRan = true;';"
            "document.body.appendChild(script);")
        self.waitFor(lambda: self.driver.execute_script("return window.refused.length;") > 0,
                     "the inline script to be refused")
        self.assertIsNone(self.driver.execute_script("return window.inlineRan;"))

    def test_first_frame_of_a_named_list_equals_the_recording_device(self):
        grid, words, frame = expectedGame(os.path.join(EXAMPLES_DIR, "animals.txt"), self.scale)
        self.driver.get(self.address + "?list=animals")
        self.waitForGame()
        self.assertCanvasShows(frame)

    def test_a_puzzle_link_shows_the_desktops_grid_and_its_link_reopens_it(self):
        puzzle = 1734791234
        _, _, frame = expectedGame(os.path.join(EXAMPLES_DIR, "animals.txt"), self.scale, puzzle)
        self.driver.get(self.address + "?list=animals&puzzle=%d" % puzzle)
        self.waitForGame()
        self.assertCanvasShows(frame)
        number, link = self.shownPuzzle()
        self.assertEqual(number, "Puzzle %d" % puzzle)
        self.assertEqual(link, self.address + "?list=animals&puzzle=%d" % puzzle)
        self.reopenInFreshBrowser(link, PINNED_SECONDS + 1000)
        self.waitForGame()
        self.assertCanvasShows(frame)

    def test_a_fill_that_spells_a_listed_rude_word_shows_no_note_naming_a_missing_choice(self):
        # The desktop names --clean for this puzzle (its fill spells CUL); the page has no such
        # choice, so it shows no note.
        self.driver.get(self.address + "?list=kitchen&level=3&puzzle=4")
        self.waitForGame()
        self.assertEqual(self.driver.find_element(By.ID, "messages").text, "")

    def test_a_level_and_size_link_shows_the_desktops_grid_and_new_game_keeps_them(self):
        puzzle = 1734791234
        _, _, frame = expectedGame(os.path.join(EXAMPLES_DIR, "animals.txt"), self.scale, puzzle,
                                   3, 15)
        address = self.address + "?list=animals&level=3&size=15&puzzle=%d" % puzzle
        self.driver.get(address)
        self.waitForGame()
        self.assertCanvasShows(frame)
        self.assertEqual(self.shownPuzzle(), ("Puzzle %d (level 3, size 15)" % puzzle, address))
        # New game: the next puzzle, at the same level and size, in the link and the line.
        self.driver.find_element(By.ID, "again").click()
        self.waitFor(lambda: self.driver.find_element(By.ID, "puzzle-number").text ==
                     "Puzzle %d (level 3, size 15)" % PINNED_SECONDS, "the next puzzle")
        self.assertEqual(self.shownPuzzle()[1],
                         self.address + "?list=animals&level=3&size=15&puzzle=%d" % PINNED_SECONDS)
        _, _, nextFrame = expectedGame(os.path.join(EXAMPLES_DIR, "animals.txt"), self.scale,
                                       PINNED_SECONDS, 3, 15)
        self.waitForGame()
        self.assertCanvasShows(nextFrame)
        # Other words: the choice holds the link's level and size, and plays another pair.
        self.driver.find_element(By.ID, "choose").click()
        self.waitFor(lambda: self.driver.find_element(By.ID, "playList").is_displayed(),
                     "the choice")
        level = Select(self.driver.find_element(By.ID, "level"))
        size = Select(self.driver.find_element(By.ID, "size"))
        self.assertEqual((level.first_selected_option.get_attribute("value"),
                          size.first_selected_option.get_attribute("value")), ("3", "15"))
        level.select_by_value("2")
        size.select_by_value("10")
        self.driver.find_element(By.ID, "playList").click()
        self.waitFor(lambda: self.driver.find_element(By.ID, "puzzle-number").text.endswith(
            " (level 2, size 10)"), "a puzzle at level 2 and size 10")
        self.assertIn("&level=2&size=10&", self.shownPuzzle()[1])

    def test_new_game_after_a_puzzle_of_a_later_second_takes_the_clocks_second(self):
        # A link to a puzzle numbered after the clock's second does not hold New game's
        # numbers back: the next puzzle is the clock's, not the one after the link's.
        self.driver.get(self.address + "?list=animals&puzzle=4000000000")
        self.waitForGame()
        self.assertEqual(self.shownPuzzle()[0], "Puzzle 4000000000")
        self.driver.find_element(By.ID, "again").click()
        self.waitFor(lambda: self.driver.find_element(By.ID, "puzzle-number").text ==
                     "Puzzle %d" % PINNED_SECONDS, "the clock's puzzle")

    def playedWords(self):
        """The words of the running game, as the game handed them over."""
        self.waitFor(lambda: self.driver.execute_script("return page.wordsRead !== null;"),
                     "the words")
        return self.driver.execute_script(
            "return new TextDecoder().decode(page.wordsRead);").split("\n")[:-1]

    def test_pick_plays_the_words_a_number_picks_the_same_in_its_link_and_others_next(self):
        puzzle = 1734791234
        with open(os.path.join(EXAMPLES_DIR, "kitchen.txt"), encoding="utf-8") as bank:
            kitchen = [word.upper() for word in bank.read().split()]
        self.driver.get(self.address + "?list=kitchen&pick=10&puzzle=%d" % puzzle)
        self.waitForGame()
        picked = self.playedWords()
        self.assertEqual(len(picked), 10)
        self.assertEqual(picked, [word for word in kitchen if word in picked])  # the list's order
        # The grid is the desktop's for a file of just those words at that number.
        _, _, frame = expectedGame(self.wordFile("\n".join(picked) + "\n"), self.scale, puzzle)
        self.assertCanvasShows(frame)
        number, link = self.shownPuzzle()
        self.assertEqual(link, self.address + "?list=kitchen&pick=10&puzzle=%d" % puzzle)
        self.assertEqual(self.driver.find_element(By.ID, "pick").get_attribute("value"), "10")
        # The link picks the same words again; New game picks others for its number.
        self.reopenInFreshBrowser(link, PINNED_SECONDS + 1000)
        self.waitForGame()
        self.assertEqual(self.playedWords(), picked)
        self.driver.find_element(By.ID, "again").click()
        self.waitFor(lambda: self.driver.find_element(By.ID, "puzzle-number").text ==
                     "Puzzle %d" % (PINNED_SECONDS + 1000), "the next puzzle")
        self.assertNotEqual(self.playedWords(), picked)

    def test_a_link_names_everything_that_makes_the_puzzle_and_reopens_the_desktops_grid(self):
        # List, number, level, size, words picked and small letters: the desktop's
        # "glyphgrid --puzzle 9000 --level 2 --size 12 --pick 4 --lowercase kitchen.txt".
        address = (self.address +
                   "?list=kitchen&level=2&size=12&pick=4&puzzle=9000&lowercase=1")
        self.driver.get(address)
        self.waitForGame()
        picked = self.playedWords()
        self.assertEqual(len(picked), 4)
        rows, _, frame = expectedGame(self.wordFile("\n".join(picked) + "\n"), self.scale, 9000,
                                      2, 12, True)
        self.assertEqual(self.driver.execute_script("return page.grid;"), rows)
        self.assertCanvasShows(frame)
        self.assertEqual(self.shownPuzzle(), ("Puzzle 9000 (level 2, size 12)", address))
        self.reopenInFreshBrowser(address, PINNED_SECONDS + 1000)
        self.waitForGame()
        self.assertEqual(self.playedWords(), picked)
        self.assertEqual(self.driver.execute_script("return page.grid;"), rows)
        self.assertCanvasShows(frame)

    def test_pick_reads_a_bank_of_ones_own_beyond_the_hundredth_word(self):
        bank = ["W%03d" % i for i in range(150)]
        self.driver.get(self.address)
        self.driver.find_element(By.ID, "pick").send_keys("20")
        self.driver.find_element(By.ID, "words").send_keys(" ".join(bank))
        self.driver.find_element(By.ID, "playWords").click()
        self.waitForGame()
        picked = self.playedWords()
        self.assertEqual(len(picked), 20)
        self.assertTrue(set(picked) <= set(bank))
        self.assertTrue(any(word >= "W100" for word in picked), picked)
        # The link of words of one's own carries just the picked ones.
        _, link = self.shownPuzzle()
        self.assertNotIn("pick=", link)
        self.reopenInFreshBrowser(link, PINNED_SECONDS + 1000)
        self.waitForGame()
        self.assertEqual(self.playedWords(), picked)

    def printedPages(self, paper):
        """The page's print on `paper` ("a4" or "letter") through Chromium's own printing
        (Page.printToPDF): its page size (points) and each page's lines (pdftotext -raw)."""
        width, height = {"a4": (210 / 25.4, 297 / 25.4), "letter": (8.5, 11.0)}[paper]
        printed = self.driver.execute_cdp_cmd("Page.printToPDF", {
            "paperWidth": width, "paperHeight": height, "printBackground": False})
        with tempfile.NamedTemporaryFile(suffix=".pdf") as pdf:
            pdf.write(base64.b64decode(printed["data"]))
            pdf.flush()
            info = subprocess.run(["pdfinfo", pdf.name], capture_output=True, text=True,
                                  check=True).stdout
            text = subprocess.run(["pdftotext", "-raw", pdf.name, "-"], capture_output=True,
                                  text=True, check=True).stdout
        size = next(line.split(":", 1)[1].split("pts")[0].strip()
                    for line in info.splitlines() if line.startswith("Page size:"))
        pages = [[line for line in page.split("\n") if line.strip()]
                 for page in text.split("\f")[:-1]]
        return size, pages

    def test_print_holds_the_title_grid_and_list_and_the_key_on_its_own_page_when_asked(self):
        puzzle = 1734791234
        grid, words, _ = expectedGame(os.path.join(EXAMPLES_DIR, "animals.txt"), 1, puzzle)
        self.driver.get(self.address + "?list=animals&puzzle=%d" % puzzle)
        self.waitForGame()
        self.shownPuzzle()
        self.assertTrue(self.driver.find_element(By.ID, "print").is_enabled())
        for paper, size in (("a4", "595.92 x 841.92"), ("letter", "612 x 792")):
            with self.subTest(paper=paper):
                pageSize, pages = self.printedPages(paper)
                self.assertEqual(pageSize, size)
                self.assertEqual(len(pages), 1, pages)
                lines = pages[0]
                self.assertEqual(lines[:3], ["animals", "Puzzle %d" % puzzle, "Name Date"])
                self.assertEqual([line.replace(" ", "") for line in lines[3:23]], grid)
                self.assertEqual(lines[23], "Words to find")
                self.assertEqual(" ".join(lines[24:]).split(), words)
        # With the key: a second page of the same grid, headed as the key.
        self.driver.find_element(By.ID, "print-key").click()
        _, pages = self.printedPages("a4")
        self.assertEqual(len(pages), 2, pages)
        self.assertEqual(pages[1][:2], ["animals", "Answer key: Puzzle %d" % puzzle])
        self.assertEqual([line.replace(" ", "") for line in pages[1][2:22]], grid)

    def test_the_printed_key_marks_every_word_of_a_class_set_at_levels_2_and_3(self):
        # 30 puzzles a level of the bundled animals, at sizes 10, 15 and 20 in turn, as a class
        # set would print them, laid out for print. Each outline's two end centres, where the
        # browser draws them, must lie on two squares' centres and read a word of the puzzle
        # from one to the other along one of the level's directions, every word (each copy of
        # one listed twice) at a place of its own; the black letters are those of the outlined
        # words and no others. The game's locator is not asked.
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        for level in (2, 3):
            seen = set()
            for puzzle in range(42, 72):
                side = (10, 15, 20)[puzzle % 3]
                with self.subTest(level=level, puzzle=puzzle, size=side):
                    self.driver.get(self.address + "?list=animals&puzzle=%d&level=%d&size=%d"
                                    % (puzzle, level, side))
                    self.waitFor(lambda: self.driver.execute_script(
                        "return document.querySelectorAll('#sheet .sheet-key td').length;")
                        == side * side, "the printed key of puzzle %d" % puzzle)
                    # "With the answer key", ticked as a teacher would (hidden in print).
                    self.driver.execute_script("if (!page.printKey.checked) page.printKey.click();")
                    words, cells, ends = self.driver.execute_script(
                        "const centre = (box) => [(box.left + box.right) / 2,"
                        "                         (box.top + box.bottom) / 2, box.width];"
                        "return [[...document.querySelectorAll('#sheet .sheet-words li')]"
                        "    .map((item) => item.textContent),"
                        "  [...document.querySelectorAll('#sheet .sheet-key td')].map((cell) =>"
                        "    [cell.textContent, getComputedStyle(cell).color,"
                        "     centre(cell.getBoundingClientRect())]),"
                        "  [...document.querySelectorAll('#sheet .sheet-key rect')].map((box) => {"
                        "    const half = box.height.baseVal.value / 2;"
                        "    const length = box.width.baseVal.value - 2 * half;"
                        "    const onScreen = box.getScreenCTM();"
                        "    return [new DOMPoint(0, 0), new DOMPoint(length, 0)].map((point) => {"
                        "      const shown = point.matrixTransform(onScreen);"
                        "      return [shown.x - window.scrollX, shown.y - window.scrollY];"
                        "    });"
                        "  })];")
                    grid = [[cells[row * side + col][0] for col in range(side)]
                            for row in range(side)]

                    def squareAt(point):
                        square = min(range(side * side), key=lambda i: math.dist(
                            point, cells[i][2][:2]))
                        self.assertLess(math.dist(point, cells[square][2][:2]),
                                        0.05 * cells[square][2][2], point)
                        return divmod(square, side)

                    places = [tuple(map(squareAt, pair)) for pair in ends]
                    self.assertEqual(len(set(map(frozenset, places))), len(places), places)
                    found = collections.Counter()
                    outlined = set()
                    for start, end in places:
                        word, step = sheetKeyTest.spelled(
                            grid, start, end, sheetKeyTest.LEVEL_DIRECTIONS[level], words)
                        self.assertIsNotNone(word, "an outline from %s to %s" % (start, end))
                        found[word] += 1
                        seen.add(step)
                        across = max(abs(end[0] - start[0]), abs(end[1] - start[1]), 1)
                        outlined.update((start[0] + i * (end[0] - start[0]) // across,
                                         start[1] + i * (end[1] - start[1]) // across)
                                        for i in range(len(word)))
                    self.assertEqual(found, collections.Counter(words))
                    black = {divmod(i, side) for i in range(side * side)
                             if cells[i][1] == "rgb(0, 0, 0)"}
                    self.assertEqual(black, outlined)
            self.assertEqual(seen, sheetKeyTest.LEVEL_DIRECTIONS[level])

    def test_a_pasted_lists_link_carries_its_words_and_reopens_its_puzzle(self):
        text = "Otter, badger;lynx\n\n  emu\t"
        _, words, frame = expectedGame(self.wordFile(text), self.scale)
        self.playPasted(text)
        number, link = self.shownPuzzle()
        self.assertEqual(number, "Puzzle %d" % PINNED_SECONDS)
        self.assertTrue(link.startswith(self.address + "?puzzle=%d#w1:" % PINNED_SECONDS), link)
        self.reopenInFreshBrowser(link, PINNED_SECONDS + 1000)
        self.waitForGame()
        self.assertCanvasShows(frame)
        self.assertEqual(self.shownPuzzle(), (number, link))

    def test_a_link_made_elsewhere_plays_the_desktops_grid_of_a_list_that_needs_the_search(self):
        # A list that the generator's first build fails at this number, so the page's grid is
        # the placement search's; the link written here as the format says, not by the page.
        path = os.path.join(os.environ["GLYPHGRID_SOURCE_DIR"], "tests", "lists",
                            "animals30.txt")
        puzzle = 1766300001
        _, words, _ = expectedGame(path, 1, puzzle)
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        packed = packer.compress(("\n".join(words) + "\n").encode()) + packer.flush()
        fragment = base64.urlsafe_b64encode(packed).decode().rstrip("=")
        self.driver.get(self.address + "?puzzle=%d#w1:%s" % (puzzle, fragment))
        self.waitForGame()
        # 30 words make the game taller than the view, so the canvas is shrunk to fit it.
        self.assertCanvasShows(expectedGame(path, repr(self.scale), puzzle)[2])
        self.assertEqual(self.shownPuzzle()[0], "Puzzle %d" % puzzle)

    def test_every_golden_puzzle_is_the_grid_the_page_plays(self):
        # Each golden list opened as a file, at each of its numbers as the clock's second: the
        # words the game read and the grid it handed over are the golden ones, so the page's
        # reader, generator and placement give every pinned grid.
        for golden in goldenTable():
            path = os.path.join(os.environ["GLYPHGRID_SOURCE_DIR"], golden["list"])
            for puzzle in golden["puzzles"]:
                with self.subTest(list=golden["name"], puzzle=puzzle["number"]):
                    self.driver.get(self.address)
                    self.driver.execute_script("Date.now = () => arguments[0];",
                                               puzzle["number"] * 1000)
                    Select(self.driver.find_element(By.ID, "level")).select_by_value(
                        golden["level"])
                    Select(self.driver.find_element(By.ID, "size")).select_by_value(golden["size"])
                    self.driver.find_element(By.ID, "file").send_keys(path)
                    self.waitFor(lambda: self.driver.execute_script("return page.grid;"),
                                 "the grid of puzzle %d" % puzzle["number"])
                    grid, words = self.driver.execute_script(
                        "return [page.grid, String.fromCharCode.apply(null, page.wordsRead)];")
                    self.assertEqual(grid, puzzle["rows"])
                    self.assertEqual(words.split("\n")[:-1], golden["words"])
                    shape = ", ".join(
                        ["level " + golden["level"]] * (golden["level"] != "1") +
                        ["size " + golden["size"]] * (golden["size"] != "20"))
                    self.assertEqual(self.shownPuzzle()[0], "Puzzle %d" % puzzle["number"] +
                                     (" (%s)" % shape if shape else ""))

    def test_a_one_line_list_longer_than_1023_bytes_links_to_its_own_words_and_grid(self):
        # The game's reader reads a line in pieces of 1023 bytes and carries a word on across
        # them: PENGUIN spans bytes 1020 to 1026 here. The link reopens those very words.
        path = os.path.join(os.environ["GLYPHGRID_SOURCE_DIR"], "tests", "golden", "lists",
                            "longLine.txt")
        self.driver.get(self.address)
        self.driver.find_element(By.ID, "file").send_keys(path)
        self.waitForGame()
        # 20 words make the game taller than the view, so the canvas is shrunk to fit it.
        _, words, frame = expectedGame(path, repr(self.scale))
        self.assertIn("PENGUIN", words)
        self.assertCanvasShows(frame)
        number, link = self.shownPuzzle()
        self.assertTrue(link.startswith(self.address + "?puzzle=%d#w1:" % PINNED_SECONDS), link)
        self.reopenInFreshBrowser(link, PINNED_SECONDS + 1000)
        self.waitForGame()
        self.assertCanvasShows(expectedGame(path, repr(self.scale))[2])
        self.assertEqual(self.driver.execute_script(
            "return String.fromCharCode.apply(null, page.wordsRead);"), "\n".join(words) + "\n")
        self.assertEqual(self.shownPuzzle(), (number, link))

    def test_a_link_that_cannot_be_read_says_so(self):
        for query, message in (
                ("?puzzle=5#w1:AAAA", "This puzzle link cannot be read: its words are damaged"),
                ("?puzzle=5#w1:not*base64", "This puzzle link cannot be read: its words are"),
                ("?puzzle=5#w9:AAAA", "This puzzle link cannot be read: its words are in a form"),
                ("?puzzle=5", "This puzzle link cannot be read: it names puzzle 5 but no word"),
                # 8 MB of one letter in 8 KB: more than any puzzle's words, so never unpacked.
                ("?puzzle=5#w1:" + base64.urlsafe_b64encode(
                    zlib.compress(b"A" * (8 << 20), 9)[2:-4]).decode().rstrip("="),
                 "This puzzle link cannot be read: it carries more than the 100 words"),
                ("?list=animals&puzzle=-5", "Not a puzzle number: '-5'")):
            with self.subTest(query=query[:40]):
                # A new page each time: a change of the fragment alone would not load one.
                self.driver.get("about:blank")
                self.driver.get(self.address + query)
                self.waitFor(lambda: self.driver.find_element(By.ID, "messages").text != "",
                             "a message")
                self.assertTrue(self.driver.find_element(By.ID, "messages").text
                                .startswith(message),
                                self.driver.find_element(By.ID, "messages").text)
                self.waitFor(lambda: not self.driver.find_element(By.ID, "game").is_displayed(),
                             "no game")

    def heapPeakUntil(self, isDone, what):
        """The most heap (JavaScript objects and array buffers) the page held, asked every few
        milliseconds, until isDone()."""
        peak = 0
        deadline = time.monotonic() + STEP_TIMEOUT
        while True:
            usage = self.driver.execute_cdp_cmd("Runtime.getHeapUsage", {})
            peak = max(peak, usage["usedSize"] + usage.get("backingStorageSize", 0))
            if isDone():
                return peak
            self.assertLess(time.monotonic(), deadline, "waited in vain for " + what)
            time.sleep(0.01)

    def test_a_link_that_inflates_to_1450_mb_is_refused_holding_a_few_mb(self):
        # Blocks of 1 MB of one letter each deflated once and repeated: 1.5 MB that inflate to
        # 1450 MB, a link of 2 million characters (inside Chromium's limit for an address).
        compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
        block = compressor.compress(b"A" * (1 << 20)) + compressor.flush(zlib.Z_FULL_FLUSH)
        bomb = block * 1450 + b"\x03\x00"  # an empty last block ends the stream
        encoded = base64.urlsafe_b64encode(bomb).decode().rstrip("=")
        self.driver.get(self.address)
        self.waitFor(lambda: self.driver.execute_script(
            "return typeof throughStream === 'function';"), "the page's scripts")
        # The link's bytes, decoded first, so that only what inflating them takes is measured.
        self.driver.execute_script(
            "window.bomb = fromBase64Url(arguments[0]); window.inflated = undefined;", encoded)
        self.driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
        before = self.driver.execute_cdp_cmd("Runtime.getHeapUsage", {})
        baseline = before["usedSize"] + before.get("backingStorageSize", 0)
        # The words of the link, inflated in pieces up to the limit of a puzzle's words.
        self.driver.execute_script(
            "throughStream(window.bomb, new DecompressionStream('deflate-raw'), MAX_PACKED_BYTES)"
            "    .then((words) => { window.inflated = words === null ? 'refused' : 'read'; },"
            "          (error) => { window.inflated = 'failed: ' + error; });")
        peak = self.heapPeakUntil(lambda: self.driver.execute_script(
            "return window.inflated !== undefined;"), "the inflated words")
        self.assertEqual(self.driver.execute_script("return window.inflated;"), "refused")
        # A piece of 1 KB inflates to 1 MB: no more than a few are held at once.
        self.assertLess(peak - baseline, 8 * 1024 * 1024)
        # The whole link as the address: refused with its message, before the words are read.
        self.driver.get("about:blank")
        self.driver.get(self.address + "?puzzle=5#w1:" + encoded)
        peak = self.heapPeakUntil(
            lambda: self.driver.find_element(By.ID, "messages").text != "", "a message")
        self.assertTrue(self.driver.find_element(By.ID, "messages").text.startswith(
            "This puzzle link cannot be read: it carries more than the 100 words"))
        # 3 MB: the address itself (decoding it would take 35 MB more).
        self.assertLess(peak, 16 * 1024 * 1024)

    def test_drags_by_mouse_touch_and_pen_find_words_and_the_cheat_code_shades_the_rest(self):
        grid, words, _ = expectedGame(os.path.join(EXAMPLES_DIR, "animals.txt"), self.scale)
        self.driver.get(self.address + "?list=animals")
        self.waitForGame()
        found = set()
        kinds = (interaction.POINTER_MOUSE, interaction.POINTER_TOUCH, interaction.POINTER_PEN)
        for word, kind in zip(words, kinds):
            with self.subTest(word=word, pointer=kind):
                squares = squaresOf(grid, word)
                self.drag(squares, kind)
                for square in squares:
                    self.waitForPixel(fillProbe(square), GREEN, word + "'s square")
                found.update(squares)
        rest = [s for s in squaresOf(grid, words[len(kinds)]) if s not in found]
        self.assertEqual(self.pixel(*fillProbe(rest[0])), DARKBLUE)
        self.typeKeys(CHEAT_CODE)
        for square in rest:
            self.waitForPixel(fillProbe(square), CHEAT_FILL, words[len(kinds)] + "'s square")
        self.assertEqual(self.pixel(*fillProbe(next(iter(found)))), GREEN)

    def test_a_pasted_one_word_list_is_won_and_new_game_plays_its_next_puzzle(self):
        text = "otter\n"
        grid, words, frame = expectedGame(self.wordFile(text), self.scale)
        self.playPasted(text)
        self.assertCanvasShows(frame)
        self.drag(squaresOf(grid, words[0]))
        self.waitForPixel(WIN_PROBE, GREEN, "the win box")
        # Escape leaves the grid for the controls, and the game goes on.
        self.typeKeys(Keys.ESCAPE)
        self.waitFor(lambda: self.driver.execute_script(
            "return document.activeElement.id;") == "again", "the focus on New game")
        self.assertIsNone(self.driver.execute_script(
            "return document.getElementById('game').dataset.exitStatus;"))
        # New game: the next puzzle of the same words, numbered by the clock's second, or the
        # one after it when that second was played already.
        self.driver.find_element(By.ID, "again").click()
        self.waitFor(lambda: self.driver.find_element(By.ID, "puzzle-number").text ==
                     "Puzzle %d" % (PINNED_SECONDS + 1), "the next puzzle")
        self.waitForGame()
        self.assertCanvasShows(expectedGame(self.wordFile(text), self.scale,
                                            PINNED_SECONDS + 1)[2])
        self.driver.find_element(By.ID, "choose").click()
        self.waitFor(lambda: self.driver.find_element(By.ID, "playList").is_displayed(),
                     "the choice of a list")

    def test_the_keyboard_finds_a_word(self):
        text = "otter\n"
        grid, words, _ = expectedGame(self.wordFile(text), self.scale)
        self.playPasted(text)
        squares = squaresOf(grid, words[0])
        (row, col), (lastRow, lastCol) = squares[0], squares[-1]
        # The first arrow shows the cursor on the top-left square; each key is sent once the
        # game has moved the cursor for the one before.
        self.typeKeys(Keys.ARROW_RIGHT)
        self.waitForCursor((0, 0), "shown")
        for key, square in ([(Keys.ARROW_RIGHT, (0, c)) for c in range(1, col + 1)] +
                            [(Keys.ARROW_DOWN, (r, col)) for r in range(1, row + 1)]):
            self.typeKeys(key)
            self.waitForCursor(square, "moved")
        self.typeKeys(Keys.ENTER)
        self.waitForLine(squares[:1], "begun")
        # The line is drawn with one arrow held: its press moves one square, and the
        # browser's repeats (made here, as chromedriver sends none) the others.
        key, name = ((Keys.ARROW_RIGHT, "ArrowRight") if lastCol > col
                     else (Keys.ARROW_DOWN, "ArrowDown"))
        ActionChains(self.driver, duration=0).key_down(key).perform()
        self.waitForLine(squares[:2], "the arrow pressed")
        for length in range(3, len(squares) + 1):
            self.driver.execute_script(
                "document.getElementById('board').dispatchEvent(new KeyboardEvent('keydown',"
                "    {key: arguments[0], code: arguments[0], repeat: true}));", name)
            self.waitForLine(squares[:length], "the arrow repeated")
        ActionChains(self.driver, duration=0).key_up(key).perform()
        self.typeKeys(Keys.ENTER)
        self.waitForPixel(WIN_PROBE, GREEN, "the win box")

    def test_a_line_released_outside_the_canvas_or_cancelled_ends_there(self):
        grid, words, _ = expectedGame(os.path.join(EXAMPLES_DIR, "animals.txt"), self.scale)
        self.driver.get(self.address + "?list=animals")
        self.waitForGame()

        def releaseOutside(squares):
            # To the right of the canvas, still in the view: the line finds nothing.
            self.drag(squares, end=(WIDTH + 60, centreOf(squares[0])[1]))

        def cancel(squares):
            # As the browser cancels a touch it takes over; the cancel names no button.
            for kind, button, line in (("pointerdown", 0, squares[:1]),
                                       ("pointercancel", -1, [])):
                x, y = self.onPage(centreOf(squares[0]))
                self.driver.execute_script(
                    "document.getElementById('game').dispatchEvent(new PointerEvent("
                    "    arguments[0], {clientX: arguments[1], clientY: arguments[2],"
                    "    button: arguments[3], pointerId: 1, isPrimary: true, bubbles: true}));",
                    kind, x, y, button)
                self.waitForLine(line, kind)

        for index, end in ((0, releaseOutside), (2, cancel)):
            with self.subTest(end=end.__name__):
                ended, found = squaresOf(grid, words[index]), squaresOf(grid, words[index + 1])
                end(ended)
                self.drag(found)
                for square in found:
                    self.waitForPixel(fillProbe(square), GREEN, words[index + 1] + "'s square")
                rest = [square for square in ended if square not in found]
                self.assertNotEqual(self.pixel(*fillProbe(rest[-1])), GREEN)

    def test_a_second_finger_draws_nothing_while_the_first_draws_its_line(self):
        grid, words, _ = expectedGame(os.path.join(EXAMPLES_DIR, "animals.txt"), self.scale)
        self.driver.get(self.address + "?list=animals")
        self.waitForGame()
        first = squaresOf(grid, words[0])
        second = [s for s in squaresOf(grid, words[1]) if s not in first]
        self.touchTogether([
            (("down", first[0]), None, first[:1]),
            (None, ("down", second[0]), None),
            (None, ("move", second[-1]), None),
            (("move", first[-1]), None, first),
            (None, ("up",), None),
            (("up",), None, []),
        ])
        for square in first:
            self.waitForPixel(fillProbe(square), GREEN, words[0] + "'s square")
        self.assertEqual(self.pixel(*fillProbe(second[-1])), DARKBLUE)
        # The second finger moves last and the browser then cancels the first, which ends the
        # line at the first finger's last move: the second finger's moves never steered it.
        third = squaresOf(grid, words[2])
        # The page drops the second finger's events, so they change no line the game tells.
        for kind, pointer, square, button, line in (
                ("pointerdown", 1, third[0], 0, third[:1]),
                ("pointermove", 1, third[-1], 0, third),
                ("pointerdown", 2, second[0], 0, None),
                ("pointermove", 2, second[-1], 0, None),
                ("pointercancel", 1, second[-1], -1, [])):
            x, y = self.onPage(centreOf(square))
            self.driver.execute_script(
                "document.getElementById('game').dispatchEvent(new PointerEvent(arguments[0],"
                "    {clientX: arguments[1], clientY: arguments[2], button: arguments[3],"
                "    pointerId: arguments[4], pointerType: 'touch', isPrimary: arguments[4] === 1,"
                "    bubbles: true}));", kind, x, y, button, pointer)
            if line is not None:
                self.waitForLine(line, kind)
        for square in third:
            self.waitForPixel(fillProbe(square), GREEN, words[2] + "'s square")
        self.assertEqual(self.pixel(*fillProbe(second[-1])), DARKBLUE)

    def test_a_density_change_at_the_same_size_redraws_at_the_new_resolution(self):
        grid, words, frame = expectedGame(os.path.join(EXAMPLES_DIR, "animals.txt"), 2)
        self.driver.get(self.address + "?list=animals")
        self.waitForGame()
        width, height = self.driver.execute_script(
            "return [window.innerWidth, window.innerHeight];")
        # As a move to a denser screen does: no resize, the density alone changes.
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 2, "mobile": False})
        # NOTE: Chromium evaluates its media queries again after an emulated density change
        # only once another media value changes; a media feature the page ignores is one.
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
        self.waitFor(lambda: self.driver.execute_script(
            "return document.getElementById('game').width;") == 2 * WIDTH,
            "the canvas at twice the density")
        self.scale = 2
        self.waitForPixel(fillProbe((0, 0)), DARKBLUE, "the grid redrawn")
        self.assertCanvasShows(frame)

    def test_an_opened_file_starts_its_game(self):
        path = self.wordFile("Glyph grid\nbrowser; canvas, pixel\n")
        grid, words, frame = expectedGame(path, self.scale)
        self.driver.get(self.address)
        self.driver.find_element(By.ID, "file").send_keys(path)
        self.waitForGame()
        self.assertCanvasShows(frame)

    def test_a_utf16_file_without_its_mark_plays_its_words_as_on_the_desktop(self):
        # Every 0 byte of it is read on the page too, so the game sees the file as UTF-16.
        path = self.wordFile("")
        with open(path, "wb") as file:
            file.write("CAT DOG BIRD FISH\r\n\u00c4PFEL".encode("utf-16-le"))
        _, words, frame = expectedGame(path, repr(self.scale))
        self.assertEqual(words, ["CAT", "DOG", "BIRD", "FISH", "\u00c4PFEL"])
        self.driver.get(self.address)
        self.driver.find_element(By.ID, "file").send_keys(path)
        self.waitForGame()
        self.assertCanvasShows(frame)

    def test_only_what_the_reader_uses_is_read_of_a_file_or_of_pasted_words(self):
        # Slices of the file and of the text end inside the run of blanks and (for the text)
        # between the halves of the emoji; word 100 is the last read. Short words, so that a
        # grid holds 100 of them.
        words = " ".join(a + b for a in "abcdef" for b in "ghijklmnopqrstuvwxyz")
        opening = "one " + " " * (16383 - 4) + "\u017etwo" + " " * 70000
        path = self.wordFile("cat dog bird\n" + opening + words)
        self.driver.get(self.address)
        self.driver.find_element(By.ID, "file").send_keys(path)
        self.waitForGame()
        _, _, frame = expectedGame(path, repr(self.scale))
        self.assertCanvasShows(frame)
        # Pasted, the emoji reaches the game whole, which refuses the word by name (the game
        # cannot show it), as it would a file's.
        self.driver.get(self.address)
        self.driver.execute_script("document.getElementById('words').value = arguments[0];",
                                   opening.replace("\u017e", "\U0001F600") + words)
        self.driver.find_element(By.ID, "playWords").click()
        self.waitForEnd(1)
        messages = self.driver.find_element(By.ID, "messages").text
        self.assertIn('The word "\U0001F600two" in ', messages)
        self.assertIn('holds "\U0001F600" (U+1F600), which the game cannot show', messages)

    def test_more_letters_glyphs_load_for_a_list_that_holds_them_and_draw_as_on_the_desktop(self):
        # The page's own font holds the letters of Latin-1 and Latin Extended-A; the others
        # (Latin Extended-B, Greek, Cyrillic) come from a file of the site that the page fetches
        # only for a list that needs it. The desktop draws with the whole font, so each frame
        # equals the desktop's either way.
        for words, isLoaded in (("\u00c9t\u00e9 \u0141\u00f3d\u017a stra\u00dfe", False),
                                ("\u03a9mega \u03c3\u03ba\u03cd\u03bb\u03bf\u03c2", True),
                                ("\u0451\u0436\u0438\u043a cat", True),
                                ("\u0218coal\u0103", True)):
            with self.subTest(words=words):
                _, _, frame = expectedGame(self.wordFile(words), self.scale)
                self.driver.get(self.address)
                self.driver.execute_script(
                    "document.getElementById('words').value = arguments[0];", words)
                self.driver.find_element(By.ID, "playWords").click()
                self.waitForGame()
                self.assertCanvasShows(frame)
                fetched = self.driver.execute_script(
                    "return performance.getEntriesByType('resource')"
                    ".some((entry) => entry.name.endsWith('/fonts/more-letters.ttf'));")
                self.assertEqual(fetched, isLoaded)

    def test_a_list_and_number_give_the_sheets_letters_on_the_page(self):
        # The sheet's page 1 holds the grid as text, row by row, a letter and a blank at a time;
        # the page hands over the grid it plays. One list and number give one grid on both.
        sheetProgram = os.environ.get("GLYPHGRID_SHEET_PROGRAM", "")
        if sheetProgram == "":
            self.skipTest("no glyphgrid-sheet in this build")
        puzzle = 1734791234
        for name in ("german", "greek", "russian"):
            with self.subTest(list=name), tempfile.TemporaryDirectory() as folder:
                pdf = os.path.join(folder, "sheet.pdf")
                subprocess.run([sheetProgram, "--puzzle", str(puzzle), "--output", pdf,
                                os.path.join(EXAMPLES_DIR, name + ".txt")],
                               capture_output=True, timeout=STEP_TIMEOUT, check=True)
                text = subprocess.run(["/usr/bin/pdftotext", "-raw", "-f", "1", "-l", "1", pdf, "-"],
                                      capture_output=True, text=True, timeout=STEP_TIMEOUT,
                                      check=True).stdout
                rows = [line.split(" ") for line in text.split("\n") if len(line.split(" ")) == 20]
                self.assertEqual(len(rows), 20, text)
                self.driver.get(self.address + "?list=%s&puzzle=%d" % (name, puzzle))
                self.waitFor(lambda: self.driver.execute_script("return page.grid;"),
                             "the grid of puzzle %d" % puzzle)
                # The page's rows are UTF-8, a character a byte.
                grid = [row.encode("latin-1").decode("utf-8")
                        for row in self.driver.execute_script("return page.grid;")]
                self.assertEqual([list(row) for row in grid], rows)
                self.waitForGame()
                self.assertNotIn("?", "".join(grid))

    def test_small_letters_are_drawn_as_on_the_desktop_and_kept_by_the_link_and_new_game(self):
        puzzle = 1734791234
        path = os.path.join(EXAMPLES_DIR, "fruits.txt")
        _, _, frame = expectedGame(path, self.scale, puzzle, isLowercase=True)
        _, _, capitals = expectedGame(path, self.scale, puzzle)
        self.assertNotEqual(frame, capitals)
        self.driver.get(self.address)
        self.driver.find_element(By.ID, "lowercase").click()
        self.driver.execute_script("page.list.value = 'fruits';")
        self.driver.execute_script("Date.now = () => arguments[0];", puzzle * 1000)
        self.driver.find_element(By.ID, "playList").click()
        self.waitForGame()
        self.assertCanvasShows(frame)
        # Beside the canvas the page shows what the canvas shows: the words to find, the grid's
        # cells for a screen reader and the printed sheet in small letters too.
        with open(path, encoding="utf-8") as wordFile:
            smallWords = wordFile.read().replace(",", " ").split()
        self.assertEqual(self.driver.execute_script(
            "return [...document.querySelectorAll('#word-list li')].map((item) => item.textContent);"),
            smallWords)
        self.assertEqual(self.driver.execute_script(
            "return [...document.querySelectorAll('#sheet .sheet-words li')]"
            ".map((item) => item.textContent);"), smallWords)
        cells = self.driver.execute_script(
            "return [...document.querySelectorAll('#board [role=gridcell]')]"
            ".map((cell) => cell.getAttribute('aria-label').split(', ')[2]);")
        self.assertEqual(len(cells), 400)
        self.assertEqual("".join(cells), "".join(cells).lower())
        number, link = self.shownPuzzle()
        self.assertEqual(link, self.address + "?list=fruits&puzzle=%d&lowercase=1" % puzzle)
        self.reopenInFreshBrowser(link, PINNED_SECONDS)
        self.waitForGame()
        self.assertCanvasShows(frame)
        self.assertTrue(self.driver.find_element(By.ID, "lowercase").is_selected())
        self.driver.find_element(By.ID, "again").click()
        self.waitFor(lambda: self.shownPuzzle()[1].endswith("&lowercase=1")
                     and self.shownPuzzle()[0] != "Puzzle %d" % puzzle, "the next puzzle's link")

    def test_more_than_100_words_play_the_first_100_and_the_page_says_so(self):
        # The page hands the game its 100 words and the first byte of the next, so the game
        # knows there were more; a file and pasted words alike.
        with open(os.path.join(os.environ["GLYPHGRID_SOURCE_DIR"], "tests", "lists",
                               "threeLetters100.txt")) as listFile:
            words = listFile.read().split() + ["extra", "words"]
        for source in ("file", "paste"):
            with self.subTest(source=source):
                self.driver.get(self.address)
                # The note names the file as the player chose it, pasted words as words.txt.
                name = "words.txt"
                if source == "file":
                    path = self.wordFile("\n".join(words))
                    name = os.path.basename(path)
                    self.driver.find_element(By.ID, "file").send_keys(path)
                else:
                    self.driver.execute_script(
                        "document.getElementById('words').value = arguments[0];", " ".join(words))
                    self.driver.find_element(By.ID, "playWords").click()
                self.waitForGame()
                self.waitFor(lambda: "only the first 100 are used" in
                             self.driver.find_element(By.ID, "messages").text, "the note")
                self.assertEqual(self.driver.find_element(By.ID, "messages").text,
                                 name + " holds more than 100 words: only the first 100 are used")

    def test_play_these_words_without_words_asks_for_them_instead_of_playing(self):
        for text in ("", " ,;\n\t\u00a0\u2003 "):
            with self.subTest(text=text):
                self.driver.get(self.address)
                self.driver.execute_script(
                    "document.getElementById('words').value = arguments[0];", text)
                self.driver.find_element(By.ID, "playWords").click()
                self.waitFor(lambda: self.driver.find_element(By.ID, "messages").text != "",
                             "a message")
                self.assertEqual(self.driver.find_element(By.ID, "messages").text,
                                 "Type or paste some words to play first.")
                self.assertTrue(self.driver.find_element(By.ID, "start").is_displayed())
                self.assertFalse(self.driver.find_element(By.ID, "game").is_displayed())

    def test_a_sparse_file_of_200_mb_is_read_to_4_mb_only_and_its_0_bytes_are_named(self):
        path = self.wordFile("otter\n")
        os.truncate(path, 200 * 1024 * 1024)  # the rest is 0 bytes, none of them on the disk
        self.driver.get(self.address)
        self.driver.find_element(By.ID, "file").send_keys(path)
        self.waitForEnd(1)
        self.assertIn("holds a 0 byte at line 2, column 1, which a list of words cannot hold",
                      self.driver.find_element(By.ID, "messages").text)
        self.driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
        usage = self.driver.execute_cdp_cmd("Runtime.getHeapUsage", {})
        # Array buffers are the backing storage; the file read whole took 210 MB of it.
        self.assertLess(usage["usedSize"] + usage["backingStorageSize"], 32 * 1024 * 1024)
        self.assertIn("Only the first 4 MB of the file were read",
                      self.driver.find_element(By.ID, "messages").text)

    def test_a_file_that_places_no_word_shows_the_placement_message(self):
        path = self.wordFile("cat\nabcdefghijklmnopqrstuvwxyz\n")
        self.driver.get(self.address)
        self.driver.find_element(By.ID, "file").send_keys(path)
        self.waitForEnd(1)
        messages = self.driver.find_element(By.ID, "messages").text
        # The game's own message, with its trailing space, and its English explanation.
        self.assertEqual(messages, "konnte nicht alle W\u00f6rter platzieren 1 von 2 \n"
                         "This word is longer than the grid's 20 letters: "
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ (26); shorten or remove it")
        self.assertFalse(self.driver.find_element(By.ID, "game").is_displayed())
        # New game after a game that ended with a message offers the choice of a list again.
        self.driver.find_element(By.ID, "again").click()
        self.waitFor(lambda: self.driver.find_element(By.ID, "playList").is_displayed(),
                     "the choice of a list")
        self.assertEqual(self.driver.find_element(By.ID, "messages").text, "")


class HighDensityPage(BrowserPage):
    """The same page on a screen of two device pixels per CSS pixel: the canvas is drawn at
    the screen's resolution, and the pointer still meets the squares."""
    scale = 2


class NarrowPage(BrowserPage):
    """A view narrower than the game on a screen of twice the density: the canvas is shrunk to
    fit, and drawn at the screen's own resolution, at a scale that is not a whole number; and
    drawn anew when the view grows."""
    scale = 2
    windowSize = "600,1300"  # the width, not the height, limits the canvas

    def test_a_shrunk_canvas_is_drawn_at_the_screens_resolution_and_follows_the_view(self):
        self.driver.get(self.address + "?list=animals")
        self.waitForGame()
        self.assertLess(self.scale, 1.9)
        canvasWidth, shownWidth = self.driver.execute_script(
            "const canvas = document.getElementById('game');"
            "return [canvas.width, canvas.getBoundingClientRect().width * devicePixelRatio];")
        self.assertLessEqual(abs(canvasWidth - shownWidth), 1)
        self.assertInView("game")
        grid, words, frame = expectedGame(os.path.join(EXAMPLES_DIR, "animals.txt"),
                                          repr(self.scale))
        self.assertCanvasShows(frame)
        squares = squaresOf(grid, words[0])
        self.drag(squares)
        for square in squares:
            self.waitForPixel(fillProbe(square), GREEN, words[0] + "'s square")
        # Given room for the whole game, the canvas is drawn anew at twice its logical size.
        self.driver.set_window_size(1000, 1200)
        self.waitFor(lambda: self.driver.execute_script(
            "return document.getElementById('game').width;") == 2 * WIDTH,
            "the canvas at the screen's resolution of its new size")
        self.scale = 2
        for square in squares:
            self.waitForPixel(fillProbe(square), GREEN, words[0] + "'s square, redrawn")
        other = [s for s in squaresOf(grid, words[1]) if s not in squares]
        self.assertEqual(self.pixel(*fillProbe(other[0])), DARKBLUE)


class PhonePage(PageTest):
    """A phone's view, played with a finger: the game and its bar fit the view; New game plays
    the next puzzle, Other words ends the game."""
    scale = 3
    windowSize = "360,740"
    isPhone = True

    def test_new_game_during_a_game_plays_the_next_puzzle_and_other_words_offers_the_lists(self):
        self.driver.get(self.address + "?list=animals")
        self.waitForGame()
        self.assertInView("game")
        self.assertInView("again")
        self.assertInView("puzzle-link")
        # Nothing sticks out sideways: the page is as wide as the phone's view.
        self.assertLessEqual(self.driver.execute_script(
            "return document.documentElement.scrollWidth;"), int(self.windowSize.split(",")[0]))
        self.assertEqual(self.shownPuzzle()[0], "Puzzle %d" % PINNED_SECONDS)
        # Each New game takes the second after the last one while the clock stays behind.
        for later in (1, 2):
            self.tap("again")
            self.waitFor(lambda: self.driver.find_element(By.ID, "puzzle-number").text ==
                         "Puzzle %d" % (PINNED_SECONDS + later), "the next puzzle")
            self.waitForGame()
        self.assertInView("choose")
        self.tap("choose")
        self.waitFor(lambda: self.driver.find_element(By.ID, "playList").is_displayed(),
                     "the choice of a list")
        # The game ended through its own loop, as after Escape.
        self.assertEqual(self.driver.execute_script(
            "return document.getElementById('game').dataset.exitStatus;"), "0")
        self.assertFalse(self.driver.find_element(By.ID, "again").is_displayed())
        self.tap("playList")
        self.waitForGame()
        self.assertInView("again")


    def test_a_sideways_swipe_beside_the_grid_or_over_the_list_keeps_the_game(self):
        self.driver.get(self.address)
        self.driver.get(self.address + "?list=animals")
        self.waitForGame()
        shown = self.shownPuzzle()
        # The scrolling root and the list hand a sideways overscroll to nothing, so that the
        # phone's browser never takes it for going back.
        self.assertEqual(self.driver.execute_script(
            "return [getComputedStyle(document.documentElement).overscrollBehaviorX,"
            "    getComputedStyle(document.body).overscrollBehaviorX];"), ["none", "none"])
        for elementId in ("to-find", "bar"):
            left, top, right, bottom = self.boxOf(elementId)
            y = (top + bottom) / 2
            points = [(right - 10 - step * (right - left - 20) / 8, y) for step in range(9)]
            for kind, point in [("touchStart", points[0])] + [
                    ("touchMove", point) for point in points[1:]] + [("touchEnd", None)]:
                self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                    "type": kind, "touchPoints": [] if point is None else [
                        {"x": point[0], "y": point[1]}]})
            self.assertEqual(self.driver.execute_script("return location.search;"),
                             "?list=animals")
            self.assertEqual(self.shownPuzzle(), shown)
            self.assertInView("board")


    def test_a_finger_aimed_6_px_off_finds_every_word_at_sizes_15_20_and_30(self):
        # Each end of a line aimed up to 6 CSS pixels off its square's centre, either way. At
        # size 30 a square is 11.7 pixels: an aim more than half of one off lies on the next
        # square, which no snapping of that end can tell from a true aim there.
        aim = random.Random(35)
        missed = {}
        beyondHalf = {}
        for size in (15, 20, 30):
            self.driver.get(self.address + "?list=german&pick=20&size=%d" % size)
            self.waitForGame()
            self.waitFor(lambda: self.driver.execute_script(
                "return document.querySelectorAll('#cells [role=gridcell]').length;") ==
                size * size, "the grid's cells")
            grid = self.driver.execute_script(
                "return Array.from(document.querySelectorAll('#cells [role=row]'),"
                "    (row) => Array.from(row.children, (cell) => cell.textContent).join(''));")
            words = self.driver.execute_script(
                "return Array.from(document.querySelectorAll('#word-list li'),"
                "    (item) => item.firstChild.textContent);")
            self.assertEqual(len(words), 20)
            left, top, right, _ = self.boxOf("board")
            square = (right - left) / size

            def aimedAt(cell):
                off = (aim.uniform(-6, 6), aim.uniform(-6, 6))
                if max(abs(off[0]), abs(off[1])) >= square / 2:
                    beyondHalf.setdefault(size, []).append(word)
                return (left + (cell[1] + 0.5) * square + off[0],
                        top + (cell[0] + 0.5) * square + off[1])

            def touch(kind, point=None):
                self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                    "type": kind, "touchPoints": [] if point is None else [
                        {"x": point[0], "y": point[1]}]})

            def live():
                return self.driver.find_element(By.ID, "progress").get_attribute("textContent")

            for number, word in enumerate(words):
                cells = squaresOf(grid, word)
                start, end = aimedAt(cells[0]), aimedAt(cells[-1])
                touch("touchStart", start)
                self.waitFor(lambda: live().startswith("Line "), "a line begun")
                for step in range(1, 5):
                    touch("touchMove", (start[0] + (end[0] - start[0]) * step / 4,
                                        start[1] + (end[1] - start[1]) * step / 4))
                # The lit squares, which the live region spells, are the word's own.
                try:
                    WebDriverWait(self.driver, 5, poll_frequency=0.05).until(
                        lambda _: live() == "Line " + " ".join(word))
                except Exception:
                    missed.setdefault(size, []).append(word)
                touch("touchEnd")
                self.waitFor(lambda: not live().startswith("Line "), "the line read")
        for size in (15, 20, 30):
            # Every word is found whose ends were aimed within their squares.
            self.assertLessEqual(set(missed.get(size, [])), set(beyondHalf.get(size, [])),
                                 (size, missed, beyondHalf))
        self.assertEqual({size: words for size, words in missed.items() if size != 30}, {})

class AccessiblePage(PageTest):
    """The page as a screen reader, the keyboard and the page's own checks meet it: Chromium's
    accessibility tree, keys alone, and the update and memory of a page left open."""

    def axNodes(self):
        return self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]

    def tree(self):
        """What the accessibility tree tells: the title, the grid's name, its cells' names
        by square (row-major), the focused cell's name, the words to find with their text,
        and the live region's text."""
        nodes = self.axNodes()
        byId = {node["nodeId"]: node for node in nodes}
        byBackend = {node.get("backendDOMNodeId"): node for node in nodes}

        def props(node):
            return {p["name"]: p["value"] for p in node.get("properties", [])}

        def role(node):
            return node.get("role", {}).get("value")

        def name(node):
            return node.get("name", {}).get("value", "")

        def text(node):
            if role(node) == "StaticText":
                return name(node)
            return "".join(text(byId[child]) for child in node.get("childIds", [])
                           if child in byId)

        seen = {}
        for node in nodes:
            seen.setdefault(role(node), []).append(node)
        grid = [node for node in seen.get("grid", []) if not node.get("ignored")]
        if not grid:
            return {"grid": None, "cells": [], "words": [], "focused": None, "live": None}
        related = props(grid[0]).get("activedescendant", {}).get("relatedNodes", [])
        focused = name(byBackend[related[0]["backendDOMNodeId"]]) if related else None
        live = [node for node in nodes if props(node).get("live", {}).get("value") == "polite"]
        lists = [node for node in seen.get("list", []) if not node.get("ignored")]
        return {
            "title": name(seen["RootWebArea"][0]),
            "grid": name(grid[0]),
            "isGridFocused": props(grid[0]).get("focused", {}).get("value", False),
            "cells": [name(node) for node in seen.get("gridcell", [])],
            "focused": focused,
            "words": [text(byId[child]) for child in lists[0].get("childIds", [])]
                     if lists else [],
            "live": text(live[0]) if live else None,
            "canvases": [node for node in seen.get("Canvas", []) + seen.get("canvas", [])
                         if not node.get("ignored")],
        }

    def pressKeys(self, *keys):
        """Each key once the tree has told what the game made of the one before: every key
        pressed here moves the focused cell or changes what the live region says."""
        def told():
            tree = self.tree()
            return tree["focused"], tree["live"]

        for key in keys:
            before = told()
            self.typeKeys(key)
            self.waitFor(lambda: told() != before, "the tree to tell key %r" % key)

    def test_a_game_is_won_with_keys_alone_reading_only_the_accessibility_tree(self):
        self.playPasted("otter lynx")
        self.waitFor(lambda: len(self.tree()["cells"]) == 400, "the grid's cells")
        tree = self.tree()
        self.assertEqual(tree["grid"], "Letter grid")
        self.assertTrue(tree["isGridFocused"])
        self.assertEqual(tree["canvases"], [])  # the canvas is the grid's picture, not named apart
        self.assertEqual(tree["words"], ["OTTER", "LYNX"])
        self.assertEqual(tree["title"], "Glyphgrid \u2014 0 of 2 found")
        # The letters as the tree names them: "row 3, column 5, K".
        letters = {}
        for cell in tree["cells"]:
            row, column, letter = re.fullmatch(r"row (\d+), column (\d+), (.)", cell).groups()
            letters[int(row) - 1, int(column) - 1] = letter
        grid = ["".join(letters[row, col] for col in range(20)) for row in range(20)]
        cursor = (0, 0)
        self.pressKeys(Keys.ARROW_RIGHT)  # shows the cursor on the corner
        self.waitFor(lambda: self.tree()["focused"] == "row 1, column 1, " + grid[0][0],
                     "the first cell focused")
        for number, (word, expected) in enumerate((("OTTER", "Found OTTER, 1 of 2 left"),
                                                   ("LYNX", "Found LYNX, 0 of 2 left"))):
            squares = squaresOf(grid, word)
            (row, col), (lastRow, lastCol) = squares[0], squares[-1]
            steps = [Keys.ARROW_DOWN if row > cursor[0] else Keys.ARROW_UP] * abs(row - cursor[0])
            steps += [Keys.ARROW_RIGHT if col > cursor[1] else Keys.ARROW_LEFT] * abs(
                col - cursor[1])
            self.pressKeys(*steps)
            self.waitFor(lambda: self.tree()["focused"] == "row %d, column %d, %s" % (
                row + 1, col + 1, word[0]), "the cursor on %s's first letter" % word)
            self.pressKeys(Keys.ENTER)
            along = Keys.ARROW_RIGHT if lastCol > col else Keys.ARROW_DOWN
            self.pressKeys(*[along] * (len(word) - 1))
            self.waitFor(lambda: self.tree()["live"] == "Line " + " ".join(word),
                         "the line's letters told")
            self.pressKeys(Keys.ENTER)
            cursor = (lastRow, lastCol)
            self.waitFor(lambda: self.tree()["live"].startswith(expected), "found " + word)
            self.assertEqual(self.tree()["words"][number], word + ", found")
            self.assertEqual(self.tree()["focused"], "row %d, column %d, %s, found" % (
                lastRow + 1, lastCol + 1, word[-1]))
        tree = self.tree()
        self.assertEqual(tree["live"], "Found LYNX, 0 of 2 left. You won!")
        self.assertEqual(tree["title"], "Glyphgrid \u2014 you won")
        self.assertEqual(self.pixel(*WIN_PROBE), GREEN)

    def test_the_tree_names_letters_of_other_languages_one_a_cell(self):
        self.driver.get(self.address + "?list=polish")
        self.waitForGame()
        self.waitFor(lambda: len(self.tree()["cells"]) == 400, "the grid's cells")
        tree = self.tree()
        letters = [re.fullmatch(r"row \d+, column \d+, (.)", cell).group(1)
                   for cell in tree["cells"]]
        grid = ["".join(letters[row * 20:row * 20 + 20]) for row in range(20)]
        self.assertIn("\u0141\u00d3D\u0179", tree["words"])  # ŁÓDŹ
        for word in tree["words"]:
            squaresOf(grid, word)  # each word lies in the grid the tree tells

    def test_tab_enter_and_space_work_on_the_controls_during_a_game(self):
        self.driver.get(self.address + "?list=animals&puzzle=5")
        self.waitForGame()
        self.assertEqual(self.driver.execute_script("return document.activeElement.id;"),
                         "board")
        # Back from the grid to New game: Shift+Tab walks the bar from its end.
        order = []
        for _ in range(6):
            ActionChains(self.driver, duration=0).key_down(Keys.SHIFT).send_keys(Keys.TAB) \
                .key_up(Keys.SHIFT).perform()
            order.append(self.driver.execute_script("return document.activeElement.id;"))
        self.assertEqual(order[:2], ["print-key", "print"])
        self.assertIn("again", order)
        self.assertIn("puzzle-link", order)
        while self.driver.execute_script("return document.activeElement.id;") != "again":
            self.typeKeys(Keys.TAB)
        self.typeKeys(Keys.ENTER)  # New game: the next puzzle
        self.waitFor(lambda: self.shownPuzzle()[0] == "Puzzle %d" % PINNED_SECONDS,
                     "the next puzzle")
        self.waitForGame()
        self.driver.execute_script("document.getElementById('choose').focus();")
        self.typeKeys(" ")  # Other words: the choice
        self.waitFor(lambda: self.driver.find_element(By.ID, "playList").is_displayed(),
                     "the choice of a list")

    def cursorSteps(self, cursor, square):
        """The arrows that take the cursor from square `cursor` to `square` (row, column)."""
        steps = [Keys.ARROW_DOWN if square[0] > cursor[0] else Keys.ARROW_UP] * abs(
            square[0] - cursor[0])
        return steps + [Keys.ARROW_RIGHT if square[1] > cursor[1] else Keys.ARROW_LEFT] * abs(
            square[1] - cursor[1])

    def waitForLive(self, expected, what):
        self.waitFor(lambda: self.tree()["live"] == expected, what + ": " + repr(expected))

    def test_the_live_region_tells_each_line_end_the_f1_box_and_each_new_puzzle(self):
        self.playPasted("otter lynx")
        self.waitFor(lambda: len(self.tree()["cells"]) == 400, "the grid's cells")
        name = self.shownPuzzle()[0]
        self.waitForLive(name + ": 2 words to find", "the puzzle announced")
        nodes = self.axNodes()
        rows = [node for node in nodes if node.get("role", {}).get("value") == "row"]
        self.assertEqual([row.get("name", {}).get("value") for row in rows[:3]],
                         ["Row 1", "Row 2", "Row 3"])
        letters = [re.fullmatch(r"row \d+, column \d+, (.)", cell).group(1)
                   for cell in self.tree()["cells"]]
        grid = ["".join(letters[row * 20:row * 20 + 20]) for row in range(20)]
        self.pressKeys(Keys.ARROW_RIGHT, Keys.ENTER, Keys.ARROW_RIGHT)
        self.waitForLive("Line %s %s" % (grid[0][0], grid[0][1]), "the line")
        self.pressKeys(Keys.BACK_SPACE)
        self.waitForLive("Line dropped", "Backspace")
        self.pressKeys(Keys.ENTER, Keys.ARROW_LEFT, Keys.ENTER)
        self.waitForLive("%s %s: no word to find" % (grid[0][0], grid[0][1]), "no word")
        squares = squaresOf(grid, "OTTER")
        cursor = (0, 0)
        for _ in range(2):
            self.pressKeys(*self.cursorSteps(cursor, squares[0]))
            self.pressKeys(Keys.ENTER, *self.cursorSteps(squares[0], squares[-1]))
            self.waitForLive("Line O T T E R", "OTTER's line")
            self.pressKeys(Keys.ENTER)
            cursor = squares[-1]
            self.waitFor(lambda: self.tree()["live"] in ("Found OTTER, 1 of 2 left",
                                                         "O T T E R: found already"), "OTTER")
        self.assertEqual(self.tree()["live"], "O T T E R: found already")
        found = [cell for cell in self.axNodes() if cell.get("role", {}).get("value") ==
                 "gridcell" and "found" in cell.get("name", {}).get("value", "")]
        self.assertEqual(len(found), 5)
        for cell in found:
            self.assertNotIn("selected", {p["name"] for p in cell.get("properties", [])})
        self.pressKeys("r")
        self.waitForLive("Row %d: %s" % (cursor[0] + 1, " ".join(grid[cursor[0]])), "the row")
        self.pressKeys(Keys.F1)
        self.waitFor(lambda: self.tree()["live"].startswith("Find a word"), "the F1 box said")
        self.assertIn(name, self.tree()["live"])
        shown = [node for node in self.axNodes() if not node.get("ignored") and
                 "Any key or a click closes this box." in node.get("name", {}).get("value", "")]
        self.assertTrue(shown, "the F1 box's text in the tree")
        self.pressKeys(Keys.ARROW_DOWN)
        self.waitForLive("Keys box closed", "the F1 box closed")
        self.driver.find_element(By.ID, "again").click()
        self.waitFor(lambda: self.shownPuzzle()[0] != name, "the next puzzle")
        self.waitForLive(self.shownPuzzle()[0] + ": 2 words to find", "the new puzzle announced")
        self.driver.find_element(By.ID, "choose").click()
        self.waitFor(lambda: self.driver.find_element(By.ID, "playList").is_displayed(),
                     "the choice of a list")
        self.assertEqual(self.driver.execute_script("return document.activeElement.id;"),
                         "level")

    def test_a_list_longer_than_a_game_offers_to_pick_from_it(self):
        words = ["".join(letters) for letters in itertools.product("bdfgklmnpr", "aeiou",
                                                                     "bdfgklmnpr", "aeiou")][:1000]
        self.driver.get(self.address)
        self.driver.execute_script("document.getElementById('words').value = arguments[0];",
                                   " ".join(words))
        self.driver.find_element(By.ID, "playWords").click()
        self.waitFor(lambda: self.driver.find_element(By.ID, "offer").is_displayed(), "the offer")
        offer = self.driver.find_element(By.ID, "offer-play")
        self.assertEqual(offer.text, "Play 25 of these 1000 words")
        offer.click()
        self.waitForGame()
        self.waitFor(lambda: len(self.tree()["words"]) == 25, "25 words to find")
        self.assertTrue(set(self.tree()["words"]) <= {word.upper() for word in words})
        self.assertEqual(Select(self.driver.find_element(By.ID, "pick")).first_selected_option
                         .get_attribute("value"), "25")
        self.assertFalse(self.driver.find_element(By.ID, "offer").is_displayed())

    def mouseLine(self, first, last):
        """A mouse's line from the centre of square `first` (row, column) to `last`'s, where the
        game reported its grid, in one CDP drag."""
        left, top, pixels, gameWidth = self.driver.execute_script(
            "const style = getComputedStyle(document.getElementById('board'));"
            "return ['--grid-left', '--grid-top', '--grid-pixels'].map((name) =>"
            "    parseFloat(style.getPropertyValue(name))).concat([parseFloat("
            "    getComputedStyle(document.getElementById('game')).getPropertyValue("
            "    '--game-width'))]);")
        box = self.boxOf("game")
        scale = (box[2] - box[0]) / gameWidth
        side = len(self.tree()["cells"]) ** 0.5
        square = pixels / side

        def at(cell):
            return (box[0] + (left + (cell[1] + 0.5) * square) * scale,
                    box[1] + (top + (cell[0] + 0.5) * square) * scale)

        for kind, point, buttons in (("mouseMoved", at(first), 0), ("mousePressed", at(first), 1),
                                     ("mouseMoved", at(last), 1),
                                     ("mouseReleased", at(last), 0)):
            self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
                "type": kind, "x": point[0], "y": point[1], "button": "left",
                "buttons": buttons, "clickCount": 1})

    def axeViolations(self):
        """axe-core's violations on the page as it is now: rule, and the first place."""
        path = os.path.join(os.environ["GLYPHGRID_SOURCE_DIR"], "node_modules", "axe-core",
                            "axe.min.js")
        if not os.path.exists(path):
            self.skipTest("no axe-core: tools/setup.sh pagecheck installs it")
        with open(path) as file:
            self.driver.execute_script(file.read())
        violations = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document).then((result) => done(result.violations.map((v) =>"
            "    v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '))));")
        return violations

    def test_axe_finds_nothing_on_the_choice_during_a_game_and_after_a_win(self):
        self.driver.get(self.address)
        self.waitFor(lambda: self.driver.find_element(By.ID, "playList").is_displayed(),
                     "the choice")
        self.assertEqual(self.axeViolations(), [])
        text = "otter\n"
        grid, words, _ = expectedGame(self.wordFile(text), self.scale)
        self.playPasted(text)
        self.waitFor(lambda: self.driver.find_element(By.ID, "puzzle-number").text != "",
                     "the puzzle's name")
        self.assertEqual(self.axeViolations(), [])
        self.drag(squaresOf(grid, words[0]))
        self.waitForPixel(WIN_PROBE, GREEN, "the win box")
        self.waitFor(lambda: self.driver.find_element(By.ID, "win").is_displayed(),
                     "the page's win message")
        self.assertEqual(self.axeViolations(), [])

    def test_a_new_build_with_old_file_times_is_offered_and_then_runs(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        site = os.path.join(folder.name, "site")
        shutil.copytree(SITE_DIR, site)
        ownServer = webServer.serve(site)
        self.addCleanup(ownServer.server_close)
        self.addCleanup(ownServer.shutdown)
        self.driver.get(addressOf(ownServer) + "?list=animals&level=2&size=15")
        self.waitForGame()
        self.waitFor(lambda: self.driver.execute_script(
            "return navigator.serviceWorker.controller !== null;"), "the service worker")
        # A puzzle the address does not name: the reload must reopen it all the same.
        self.driver.find_element(By.ID, "again").click()
        self.waitFor(lambda: self.shownPuzzle()[0] == "Puzzle %d (level 2, size 15)" % (
            PINNED_SECONDS + 1), "the next puzzle")
        self.waitForGame()
        played = self.shownPuzzle()[0]
        # One word found before the reload, with the mouse.
        self.waitFor(lambda: len(self.tree()["cells"]) == 225, "the grid's cells")
        letters = [re.fullmatch(r"row \d+, column \d+, (.)", cell).group(1)
                   for cell in self.tree()["cells"]]
        grid = ["".join(letters[row * 15:row * 15 + 15]) for row in range(15)]
        for word in self.tree()["words"]:
            try:
                cells = squaresOf(grid, word)
                break
            except AssertionError:
                continue  # a diagonal one
        self.mouseLine(cells[0], cells[-1])
        self.waitFor(lambda: word + ", found" in self.tree()["words"], "found " + word)
        board = self.boxOf("board")
        # The next build: another script and worker, with the old files' times.
        for name, change in (("glyphgrid-mirror.js", lambda text: text + "window.build = 2;\n"),
                             ("service-worker.js", lambda text: text.replace(
                                 "const CACHE = 'glyphgrid-", "const CACHE = 'glyphgrid-2-"))):
            path = os.path.join(site, name)
            times = os.stat(path)
            with open(path, encoding="utf-8") as file:
                text = file.read()
            with open(path, "w", encoding="utf-8") as file:
                file.write(change(text))
            os.utime(path, ns=(times.st_atime_ns, times.st_mtime_ns))
        # The page looks again when it is shown again.
        self.driver.execute_script("document.dispatchEvent(new Event('visibilitychange'));")
        self.waitFor(lambda: self.driver.find_element(By.ID, "update").is_displayed(),
                     "the offer of the new version")
        self.assertEqual(self.driver.find_element(By.ID, "update").text,
                         "A new version is ready \u2014 reload")
        self.assertEqual(self.boxOf("board"), board, "the offer moved the game")
        self.assertIsNone(self.driver.execute_script("return window.build;"))
        self.driver.find_element(By.ID, "reload").click()
        self.waitFor(lambda: self.driver.execute_script("return window.build;") == 2,
                     "the new build")
        self.waitForGame()
        self.assertFalse(self.driver.find_element(By.ID, "update").is_displayed())
        self.assertEqual(self.shownPuzzle()[0], played)
        self.waitFor(lambda: word + ", found" in self.tree()["words"], "found again " + word)
        self.assertEqual(sum(entry.endswith(", found") for entry in self.tree()["words"]), 1)

    def test_a_changed_fragment_plays_its_words(self):
        self.playPasted("otter lynx")
        self.waitFor(lambda: self.tree()["words"] == ["OTTER", "LYNX"], "the first words")
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        packed = packer.compress(b"EMU\nYAK\n") + packer.flush()
        fragment = base64.urlsafe_b64encode(packed).decode().rstrip("=")
        self.driver.execute_script("location.hash = arguments[0];", "w1:" + fragment)
        self.waitFor(lambda: self.tree()["words"] == ["EMU", "YAK"], "the link's words")
        self.waitForGame()

    def test_memory_stays_flat_over_300_new_games(self):
        self.driver.get(self.address + "?list=animals")
        self.waitForGame()

        def newGames(count):
            for game in range(count):
                shown = self.driver.find_element(By.ID, "puzzle-number").text
                self.driver.execute_script("document.getElementById('again').click();")
                self.waitFor(lambda: self.driver.find_element(By.ID, "puzzle-number").text
                             not in ("", shown), "game %d" % (game + 2))

        newGames(30)  # the browser's own caches and pools fill first
        before = rendererMemory(self.driver)
        newGames(300)
        after = rendererMemory(self.driver)
        # Each game's module used to stay, 6.5 MB a game: 2 GB over 300 games.
        self.assertLess(after - before, 48 << 20, (before, after))


def rendererMemory(driver):
    """The resident bytes of the renderers of `driver`'s Chromium, after a garbage collection."""
    driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    table = subprocess.run(["ps", "-e", "-o", "pid=,ppid=,rss=,args="], capture_output=True,
                           text=True, check=True).stdout
    processes = {}
    for line in table.splitlines():
        pid, parent, resident, *arguments = line.split(None, 3)
        processes[int(pid)] = (int(parent), int(resident), arguments[0] if arguments else "")
    family = {driver.service.process.pid}
    for _ in range(6):
        family |= {pid for pid, (parent, _, _) in processes.items() if parent in family}
    return sum(processes[pid][1] * 1024 for pid in family
               if pid in processes and "--type=renderer" in processes[pid][2])


class PhoneLayouts(PageTest):
    """The page upright and on its side on a phone, and on a large desktop screen: the words
    as text of at least 14 CSS pixels, nothing off the screen, and a word found by touch with
    its squares lit while the finger draws."""

    def layout(self, width, height, isPhone, query, text=None):
        self.windowSize = "%d,%d" % (width, height)
        self.isPhone = isPhone
        self.scale = 3 if isPhone else 1
        self.driver.quit()
        self.driver = self.startBrowser(PINNED_SECONDS)
        if text is None:
            self.driver.get(self.address + query)
            self.waitForGame()
        else:
            self.playPasted(text)

    def litSquares(self):
        """How many pixels of the finger's overlay are drawn."""
        return self.driver.execute_script(
            "const trace = document.getElementById('trace');"
            "const data = trace.getContext('2d').getImageData(0, 0, trace.width,"
            "    trace.height).data;"
            "let drawn = 0;"
            "for (let i = 3; i < data.length; i += 4) { drawn += data[i] > 0 ? 1 : 0; }"
            "return drawn;")

    def touchLine(self, squares, side=20):
        """A finger's line over the grid from the first square to the last, as pointer events:
        gives the overlay's drawn pixels while the finger is down."""
        left, top, right, _ = self.boxOf("board")
        size = (right - left) / side

        def at(square):
            return left + (square[1] + 0.5) * size, top + (square[0] + 0.5) * size

        def send(kind, point, line):
            self.driver.execute_script(
                "document.getElementById('game').dispatchEvent(new PointerEvent(arguments[0],"
                "    {clientX: arguments[1], clientY: arguments[2], button: 0, buttons: 1,"
                "    pointerId: 7, pointerType: 'touch', isPrimary: true, bubbles: true}));",
                kind, point[0], point[1])
            self.waitForLine(line, kind)

        send("pointerdown", at(squares[0]), squares[:1])
        # The overlay lights the squares of the line the game reported, the whole line here.
        send("pointermove", at(squares[-1]), squares)
        lit = self.litSquares()
        send("pointerup", at(squares[-1]), [])
        return lit, size

    def test_phones_show_the_grid_whole_and_the_words_as_text_and_find_by_touch(self):
        longList = os.path.join(os.environ["GLYPHGRID_SOURCE_DIR"], "tests", "lists",
                                "longAndShort100.txt")
        with open(longList) as file:
            hundred = file.read()
        for width, height, text in ((360, 740, None), (844, 390, hundred)):
            with self.subTest(view="%d x %d" % (width, height)):
                self.layout(width, height, True, "?list=animals", text)
                self.assertLessEqual(self.driver.execute_script(
                    "return document.documentElement.scrollWidth;"), width)
                for elementId in ("board", "again", "choose", "puzzle-link", "help"):
                    self.assertInView(elementId)
                left, top, right, bottom = self.boxOf("board")
                # Upright the grid takes the width, on its side the height.
                if width < height:
                    self.assertGreater(right - left, width - 12)
                else:
                    self.assertGreater(bottom - top, height - 12)
                sizes = self.driver.execute_script(
                    "return Array.from(document.querySelectorAll('#word-list li'),"
                    "    (item) => parseFloat(getComputedStyle(item).fontSize));")
                self.assertEqual(len(sizes), 10 if text is None else 100)
                self.assertGreaterEqual(min(sizes), 14)
                self.assertInView("to-find")
                grid = [self.driver.execute_script(
                    "return Array.from(document.querySelectorAll('#cells [role=row]')"
                    "    [arguments[0]].children, (cell) => cell.textContent).join('');", row)
                    for row in range(20)]
                word = self.driver.execute_script(
                    "return document.querySelector('#word-list li').textContent;")
                squares = squaresOf(grid, word)
                lit, size = self.touchLine(squares)
                # Each square lit, and the line at least 3 CSS pixels wide.
                self.assertGreater(lit, len(squares) * (size * 3) ** 2 * 0.5)
                self.waitFor(lambda: self.driver.execute_script(
                    "return document.querySelector('#word-list li').classList"
                    "    .contains('found');"), "the word struck through")
                self.assertEqual(self.driver.execute_script(
                    "return getComputedStyle(document.querySelector('#word-list li'))"
                    ".textDecorationLine;"), "line-through")
                self.assertEqual(self.litSquares(), 0)

    def test_a_wide_laptop_view_shows_the_list_beside_the_grid_larger(self):
        # A 1366 x 800 window, a view of 1366 x 657 in it: the 947-pixel page of grid above list
        # would show its list's text at 11.3 px there.
        self.layout(1366, 800, False, "?list=animals")
        logicalWidth, logicalHeight = self.driver.execute_script(
            "const style = getComputedStyle(document.getElementById('game'));"
            "return [style.getPropertyValue('--game-width'),"
            " style.getPropertyValue('--game-height')];")
        self.assertEqual((int(logicalWidth), int(logicalHeight)), (1010, 854))
        self.assertInView("game")
        left, top, right, _ = self.boxOf("game")
        viewHeight = self.driver.execute_script("return window.innerHeight;")
        shown = 18 * (right - left) / 1010
        self.assertGreater(shown, 18 * (viewHeight - top) / 947, "no larger than below the grid")
        self.assertGreaterEqual(shown, 12, "the list's text below 12 px in a view %d high"
                                % viewHeight)

    def test_a_desktop_screen_keeps_the_games_own_picture(self):
        self.layout(1920, 1080, False, "?list=animals")
        _, _, frame = expectedGame(os.path.join(EXAMPLES_DIR, "animals.txt"), repr(self.scale))
        self.assertCanvasShows(frame)
        self.assertInView("game")
        # The canvas shows the words; the list is there for screen readers only.
        self.assertEqual(self.boxOf("to-find")[2] - self.boxOf("to-find")[0], 1)


if __name__ == "__main__":
    unittest.main()
