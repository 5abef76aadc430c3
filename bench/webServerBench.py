#!/usr/bin/python3
"""Figures of tools/webServer.py on 127.0.0.1 alone, the server started by its command line:

- 2000 requests of the site's glyphgrid.wasm, CONCURRENT connections at a time, each a new
  connection, once asking for gzip and once not: the whole time, requests a second, the median
  and 99th-percentile time of one request, the server's processor time and its peak memory;
- 30 simultaneous first requests of a 60 MB .wasm copied into a scratch site (half of them
  asking for gzip): the time until all are answered and the server's peak memory.

Every run is bounded: at most TIME_LIMIT seconds each, then it stops with a message.

Usage: bench/webServerBench.py [SITE_DIR [SERVER]]   (default: build/web/site and this tree's
tools/webServer.py; SERVER another version of it, to compare)
"""
import asyncio
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SITE_DIR = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "web", "site")
SERVER = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "tools", "webServer.py")
REQUESTS = 2000
CONCURRENT = 50
LARGE_BYTES = 60 << 20
LARGE_REQUESTS = 30
TIME_LIMIT = 120


def startServer(site):
    server = subprocess.Popen([sys.executable, SERVER, site, "0"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    named = re.search(r"127\.0\.0\.1:(\d+)/", server.stdout.readline())
    if named is None:
        server.kill()
        sys.exit("The server did not start")
    return server, int(named[1])


def peakBytes(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    return 0


def cpuSeconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


async def fetch(port, path, isPacked):
    """(seconds, status, bytes of the body) of one request on a connection of its own."""
    started = time.monotonic()
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    writer.write(b"GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n%sConnection: close\r\n\r\n"
                 % (path.encode(), b"Accept-Encoding: gzip\r\n" if isPacked else b""))
    size = 0
    head = b""
    while piece := await reader.read(1 << 20):
        size += len(piece)
        if len(head) < 16:
            head += piece[:16]
    writer.close()
    return time.monotonic() - started, head.split(b" ")[1], size


async def fetchMany(port, path, count, concurrent, isPacked):
    gate = asyncio.Semaphore(concurrent)

    async def one():
        async with gate:
            return await fetch(port, path, isPacked)

    return await asyncio.wait_for(asyncio.gather(*(one() for _ in range(count))), TIME_LIMIT)


def wasmFigures():
    server, port = startServer(SITE_DIR)
    try:
        for isPacked in (True, False):
            cpuBefore = cpuSeconds(server.pid)
            started = time.monotonic()
            results = asyncio.run(fetchMany(port, "/glyphgrid.wasm", REQUESTS, CONCURRENT,
                                            isPacked))
            seconds = time.monotonic() - started
            times = sorted(result[0] for result in results)
            answered = sum(1 for result in results if result[1] == b"200")
            print("%-8s %d of %d answered 200 in %.2f s: %.0f requests/s, median %.1f ms, "
                  "99th percentile %.1f ms, %.1f kB each, server CPU %.2f s, peak %.0f MB"
                  % ("gzip" if isPacked else "identity", answered, REQUESTS, seconds,
                     REQUESTS / seconds, statistics.median(times) * 1000,
                     times[int(len(times) * 0.99)] * 1000, results[0][2] / 1000,
                     cpuSeconds(server.pid) - cpuBefore, peakBytes(server.pid) / 1e6))
    finally:
        server.terminate()
        server.wait(TIME_LIMIT)


def largeFigures():
    with tempfile.TemporaryDirectory() as site:
        shutil.copy(os.path.join(SITE_DIR, "glyphgrid.html"), site)
        wasm = open(os.path.join(SITE_DIR, "glyphgrid.wasm"), "rb").read()
        with open(os.path.join(site, "large.wasm"), "wb") as file:
            for copy in range(LARGE_BYTES // len(wasm) + 1):
                file.write(wasm[: LARGE_BYTES - copy * len(wasm)])
        server, port = startServer(site)
        try:
            started = time.monotonic()

            async def both():
                return await asyncio.gather(
                    fetchMany(port, "/large.wasm", LARGE_REQUESTS // 2, LARGE_REQUESTS, True),
                    fetchMany(port, "/large.wasm", LARGE_REQUESTS // 2, LARGE_REQUESTS, False))

            results = [result for part in asyncio.run(both()) for result in part]
            answered = sum(1 for result in results if result[1] == b"200")
            print("60 MB    %d of %d answered 200 in %.2f s, server peak %.0f MB"
                  % (answered, LARGE_REQUESTS, time.monotonic() - started,
                     peakBytes(server.pid) / 1e6))
        finally:
            server.terminate()
            server.wait(TIME_LIMIT)


if __name__ == "__main__":
    wasmFigures()
    largeFigures()
