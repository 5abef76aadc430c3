#!/usr/bin/python3
"""Figures of the browser build (tools/web.sh builds it into build/web first):

- transfer size of glyphgrid.js and glyphgrid.wasm, gzipped at level 9 as a server would send
  them (http.server itself sends them uncompressed);
- navigation to first frame on 127.0.0.1 in headless Chromium: from the navigation's start to
  the first putImageData that shows the grid (?list=animals), for the first load of each of a
  few fresh browsers, then for later loads (answered by the service worker) and offline loads
  (the server stopped);
- main-thread CPU in the browser (Chrome's TaskDuration) of a frame that changes (a line
  dragged to another square every frame), and a second of the idle game (nothing changes), over
  a few seconds each; frames are counted as the game's sleeps (its setTimeout calls).

Usage: bench/browserBench.py [WEB_DIR [SCALE]]   (default: build/web, at 1 device pixel per
CSS pixel; 2 is a high-density screen)
"""
import gzip
import os
import statistics
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WEB_DIR = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "web")
SITE_DIR = os.path.join(WEB_DIR, "site")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import webServer  # noqa: E402
SCALE = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
LOADS = 7
FRESH_BROWSERS = 5
SECONDS = 4.0

# Runs before the page's own scripts: counts the game's sleeps and notes its first put.
COUNTERS = """
window.glyphgridBench = {sleeps: 0, puts: 0, firstPut: 0};
const originalTimeout = window.setTimeout;
window.setTimeout = function () {
  window.glyphgridBench.sleeps += 1;
  return originalTimeout.apply(this, arguments);
};
const originalPut = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function () {
  const bench = window.glyphgridBench;
  bench.puts += 1;
  if (bench.firstPut === 0) {
    bench.firstPut = performance.now();
  }
  return originalPut.apply(this, arguments);
};
"""

# Drags a line from square (0, 0) and moves its end to another square every animation frame.
DRAG = """
const canvas = document.getElementById('game');
const box = canvas.getBoundingClientRect();
const scale = box.width / 800;
const at = (x, y) => ({clientX: box.left + x * scale, clientY: box.top + y * scale, button: 0,
                       pointerId: 1, bubbles: true});
canvas.dispatchEvent(new PointerEvent('pointerdown', at(20, 74)));
let step = 0;
window.glyphgridDragging = true;
const move = () => {
  step += 1;
  canvas.dispatchEvent(new PointerEvent('pointermove', at(20 + 40 * (1 + step % 10), 74)));
  if (window.glyphgridDragging) {
    requestAnimationFrame(move);
  }
};
requestAnimationFrame(move);
"""


def serve():
    return webServer.serve(SITE_DIR)


def browser():
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1000,1200", "--force-device-scale-factor=%g" % SCALE):
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": COUNTERS})
    driver.execute_cdp_cmd("Performance.enable", {})
    return driver


def waitForFirstPut(driver):
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        first = driver.execute_script("return window.glyphgridBench.firstPut;")
        if first:
            return first
        time.sleep(0.01)
    raise RuntimeError("no frame was shown")


def waitForWorker(driver):
    deadline = time.monotonic() + 30
    while not driver.execute_script("return navigator.serviceWorker.controller !== null;"):
        if time.monotonic() > deadline:
            raise RuntimeError("no service worker took the page")
        time.sleep(0.05)


def cpuAndFrames(driver, seconds):
    """Main-thread CPU in ms a second, and frames a second, over `seconds`."""
    def sample():
        metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
        task = next(m["value"] for m in metrics if m["name"] == "TaskDuration")
        return task, driver.execute_script("return window.glyphgridBench.sleeps;")

    startTask, startSleeps = sample()
    time.sleep(seconds)
    endTask, endSleeps = sample()
    return (endTask - startTask) * 1e3 / seconds, (endSleeps - startSleeps) / seconds


def main():
    js = os.path.join(SITE_DIR, "glyphgrid.js")
    wasm = os.path.join(SITE_DIR, "glyphgrid.wasm")
    sizes = {}
    for path in (js, wasm):
        with open(path, "rb") as file:
            data = file.read()
        sizes[os.path.basename(path)] = (len(data), len(gzip.compress(data, 9)))
    total = sum(zipped for _, zipped in sizes.values())
    for name, (raw, zipped) in sizes.items():
        print("%-16s %8.1f KB, %8.1f KB gzipped" % (name, raw / 1000, zipped / 1000))
    print("transfer size of .js and .wasm, gzipped: %.1f KB (goal: under 120 KB)" % (total / 1000))

    print("at %g device pixels per CSS pixel, load average %.1f before the loads:" %
          (SCALE, os.getloadavg()[0]))
    server = serve()
    address = "http://127.0.0.1:%d/glyphgrid.html?list=animals" % server.server_address[1]
    # Each fresh browser's first load fetches and compiles the module.
    firsts = []
    for _ in range(FRESH_BROWSERS):
        driver = browser()
        try:
            driver.get(address)
            firsts.append(waitForFirstPut(driver))
        finally:
            driver.quit()
    print("navigation to first frame, a fresh browser's first load: median %.0f ms of %d "
          "(%.0f to %.0f; goal: under 150 ms)" % (statistics.median(firsts), FRESH_BROWSERS,
                                                 min(firsts), max(firsts)))
    driver = browser()
    try:
        driver.get(address)
        waitForFirstPut(driver)
        # Later loads answered by the service worker's cache, then with the server gone.
        waitForWorker(driver)
        laters = []
        for _ in range(LOADS):
            driver.get(address)
            laters.append(waitForFirstPut(driver))
        print("the same, later loads: median %.0f ms of %d" % (statistics.median(laters), LOADS))
        server.shutdown()
        server.server_close()
        offline = []
        for _ in range(LOADS):
            driver.get(address)
            offline.append(waitForFirstPut(driver))
        print("the same, offline (no server): median %.0f ms of %d" %
              (statistics.median(offline), LOADS))

        time.sleep(1.0)
        idleCpu, idleRate = cpuAndFrames(driver, SECONDS)
        driver.execute_script(DRAG)
        time.sleep(0.5)
        puts = driver.execute_script("return window.glyphgridBench.puts;")
        changedCpu, changedRate = cpuAndFrames(driver, SECONDS)
        puts = driver.execute_script("return window.glyphgridBench.puts;") - puts
        driver.execute_script("window.glyphgridDragging = false;")
        print("main-thread CPU of a changed frame: %.2f ms (%.0f frames/s, %d frames shown)" %
              (changedCpu / changedRate, changedRate, puts))
        # An idle game waits for the next event instead of running frames.
        print("main-thread CPU of the idle game: %.3f ms a second (%.1f frames/s)" %
              (idleCpu, idleRate))
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
