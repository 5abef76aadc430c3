#!/usr/bin/python3
"""tools/webServer.py as its command line starts it, on a small site of its own: where it
listens, what it answers and with which headers, and how it holds up under many connections.

Environment: GLYPHGRID_SOURCE_DIR.
"""
import asyncio
import gzip
import hashlib
import os
import re
import resource
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib

SERVER = os.path.join(os.environ["GLYPHGRID_SOURCE_DIR"], "tools", "webServer.py")
STEP_TIMEOUT = 30
LARGE_BYTES = 60 << 20  # a large WebAssembly file
IDLE_SECONDS = 10  # the server's timeout of a connection that sends nothing
SCRIPT = b"const words = ['OTTER', 'LYNX'];\n" * 200


def siteFolder(directory):
    """A site of a few files, each of another kind, and a hidden one."""
    files = {"glyphgrid.html": b"<!DOCTYPE html><title>Glyphgrid</title>\n",
             "glyphgrid.js": SCRIPT,
             "icons/glyphgrid-192.png": b"\x89PNG\r\n\x1a\n" + bytes(200),
             "lists/animals.txt": b"otter lynx\n",
             ".hidden": b"secret\n"}
    for name, contents in files.items():
        path = os.path.join(directory, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as file:
            file.write(contents)


def request(port, path, headers=(), method="GET"):
    """The status line's code, the headers (lower-case names) and the body of one request sent
    as raw bytes, so that paths reach the server exactly as written."""
    with socket.create_connection(("127.0.0.1", port), timeout=STEP_TIMEOUT) as connection:
        lines = ["%s %s HTTP/1.1" % (method, path), "Host: 127.0.0.1", "Connection: close"]
        lines += ["%s: %s" % header for header in headers]
        connection.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1"))
        answer = b""
        while True:
            piece = connection.recv(65536)
            if not piece:
                break
            answer += piece
    head, _, body = answer.partition(b"\r\n\r\n")
    statusLine, *headerLines = head.decode("latin-1").split("\r\n")
    fields = {}
    for line in headerLines:
        name, _, value = line.partition(":")
        fields[name.strip().lower()] = value.strip()
    return int(statusLine.split()[1]), fields, body


def serverPeakBytes(pid):
    """The most memory the process `pid` has held at once (VmHWM)."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no VmHWM for %d" % pid)


def serverCpuSeconds(pid):
    """The processor time the process `pid` has used, user and system."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class WebServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        siteFolder(cls.folder.name)
        # Room for this process's own side of many connections.
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
        # Its log goes to a file: a pipe nobody reads would stop it once full.
        cls.log = tempfile.TemporaryFile("w+")
        cls.server = subprocess.Popen([sys.executable, SERVER, cls.folder.name, "0"],
                                      stdout=subprocess.PIPE, stderr=cls.log, text=True)
        line = cls.server.stdout.readline()
        named = re.fullmatch(r"Open http://127\.0\.0\.1:(\d+)/glyphgrid\.html "
                             r"\(Ctrl\+C stops the server\)\n", line)
        assert named, line
        cls.port = int(named[1])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.communicate(timeout=STEP_TIMEOUT)
        cls.folder.cleanup()
        cls.log.seek(0)
        errors = cls.log.read()
        # Nothing it was sent broke a connection with a traceback.
        assert "Traceback" not in errors, errors

    def test_it_listens_on_the_loopback_address_alone_at_the_port_it_names(self):
        # /proc/net/tcp: local address and port in hex, state 0A is listening.
        with open("/proc/net/tcp") as table:
            listening = [fields[1] for fields in (line.split() for line in table)
                         if fields[3] == "0A" and fields[1].endswith(":%04X" % self.port)]
        self.assertEqual(listening, ["0100007F:%04X" % self.port])

    def test_the_command_line_refuses_what_is_no_port_or_no_folder(self):
        for arguments, message in (([self.folder.name, "70000"], "Not a port: '70000'"),
                                   ([self.folder.name, "-1"], "Not a port: '-1'"),
                                   ([self.folder.name, "80 81"], "Not a port: '80 81'"),
                                   ([os.path.join(self.folder.name, "none")], "Not a folder"),
                                   ([], "Usage: tools/webServer.py SITE_DIR [PORT]"),
                                   ([self.folder.name, str(self.port)], "Could not listen on")):
            with self.subTest(arguments=arguments):
                run = subprocess.run([sys.executable, SERVER] + arguments, capture_output=True,
                                     text=True, timeout=STEP_TIMEOUT)
                self.assertEqual(run.returncode, 1)
                self.assertTrue(run.stderr.startswith(message), run.stderr)

    def test_the_root_gives_the_page_with_the_query_kept(self):
        for path, location in (("/", "/glyphgrid.html"),
                               ("/?list=animals&puzzle=5",
                                "/glyphgrid.html?list=animals&puzzle=5")):
            with self.subTest(path=path):
                status, headers, _ = request(self.port, path)
                self.assertEqual((status, headers["location"]), (302, location))

    def test_files_go_with_their_type_no_cache_no_sniffing_no_version_and_gzip_when_asked(self):
        for name, asked, isPacked, mediaType in (
                ("glyphgrid.js", "gzip, deflate, br", True, "text/javascript; charset=utf-8"),
                ("glyphgrid.js", "br;q=1.0, gzip;q=0.5", True, "text/javascript; charset=utf-8"),
                ("glyphgrid.js", "gzip;q=0", False, "text/javascript; charset=utf-8"),
                ("glyphgrid.js", None, False, "text/javascript; charset=utf-8"),
                ("lists/animals.txt", "*", True, "text/plain; charset=utf-8"),
                ("icons/glyphgrid-192.png", "gzip", False, "image/png")):
            with self.subTest(name=name, asked=asked):
                status, headers, body = request(
                    self.port, "/" + name, [("Accept-Encoding", asked)] if asked else [])
                self.assertEqual(status, 200)
                self.assertEqual(headers["content-type"], mediaType)
                self.assertEqual(headers["cache-control"], "no-cache")
                self.assertEqual(headers["x-content-type-options"], "nosniff")
                self.assertEqual(headers["server"], "Glyphgrid")
                self.assertEqual(headers.get("content-encoding"), "gzip" if isPacked else None)
                self.assertEqual(int(headers["content-length"]), len(body))
                with open(os.path.join(self.folder.name, name), "rb") as file:
                    self.assertEqual(gzip.decompress(body) if isPacked else body, file.read())
        _, plain, _ = request(self.port, "/glyphgrid.js")
        _, packed, body = request(self.port, "/glyphgrid.js", [("Accept-Encoding", "gzip")])
        self.assertLess(len(body), len(SCRIPT) / 10)
        self.assertNotEqual(plain["etag"], packed["etag"])

    def test_a_file_rewritten_with_its_old_time_is_served_anew_and_an_unchanged_one_not(self):
        path = os.path.join(self.folder.name, "lists", "fruits.txt")
        with open(path, "wb") as file:
            file.write(b"apple pear\n")
        os.utime(path, (1000000000, 1000000000))
        _, headers, _ = request(self.port, "/lists/fruits.txt")
        tag = headers["etag"]
        status, _, body = request(self.port, "/lists/fruits.txt", [("If-None-Match", tag)])
        self.assertEqual((status, body), (304, b""))
        with open(path, "wb") as file:
            file.write(b"plum fig\n\n")
        os.utime(path, (1000000000, 1000000000))
        status, headers, body = request(self.port, "/lists/fruits.txt",
                                        [("If-None-Match", tag)])
        self.assertEqual((status, body), (200, b"plum fig\n\n"))
        self.assertNotEqual(headers["etag"], tag)

    def test_a_path_it_cannot_serve_is_answered_400_or_404_and_it_goes_on(self):
        for path, status in (("/glyph%00grid.html", 400), ("/a\\b", 400),
                             ("glyphgrid.html", 400), ("/../glyphgrid.html", 404),
                             ("/lists/../../etc/passwd", 404), ("/%2e%2e/etc/passwd", 404),
                             ("/.hidden", 404), ("/lists", 404), ("/lists/", 404),
                             ("/none.js", 404), ("/%ff%fe", 404)):
            with self.subTest(path=path):
                self.assertEqual(request(self.port, path)[0], status)
        self.assertEqual(request(self.port, "/glyphgrid.html", method="POST")[0], 501)
        self.assertEqual(request(self.port, "/glyphgrid.html", method="HEAD")[0], 200)

    def test_only_regular_files_whose_real_path_is_in_the_site_are_served(self):
        site = self.folder.name
        outside = tempfile.TemporaryDirectory()
        self.addCleanup(outside.cleanup)
        with open(os.path.join(outside.name, "secret.txt"), "wb") as file:
            file.write(b"outside\n")
        made = []

        def link(target, name):
            os.symlink(target, os.path.join(site, name))
            made.append(name)

        link(os.path.join(outside.name, "secret.txt"), "outside.txt")
        link(outside.name, "outsideFolder")
        link("../" + os.path.basename(outside.name) + "/secret.txt", "relative.txt")
        link("/dev/zero", "zero.wasm")
        link(".hidden", "hidden.txt")
        link("lists/animals.txt", "animals.txt")
        link("lists", "alsoLists")
        os.mkfifo(os.path.join(site, "pipe.txt"))
        made.append("pipe.txt")
        listening = socket.socket(socket.AF_UNIX)
        listening.bind(os.path.join(site, "socket.txt"))
        made.append("socket.txt")
        self.addCleanup(listening.close)
        for name in made:
            self.addCleanup(os.remove, os.path.join(site, name))
        # A link to a folder outside the site, put where the site had a folder of its own.
        os.rename(os.path.join(site, "icons"), os.path.join(site, "icons.kept"))
        self.addCleanup(os.rename, os.path.join(site, "icons.kept"), os.path.join(site, "icons"))
        os.symlink(outside.name, os.path.join(site, "icons"))
        self.addCleanup(os.remove, os.path.join(site, "icons"))
        os.symlink("secret.txt", os.path.join(outside.name, "glyphgrid-192.png"))

        for path, status in (("/outside.txt", 404), ("/outsideFolder/secret.txt", 404),
                             ("/relative.txt", 404), ("/zero.wasm", 404), ("/hidden.txt", 404),
                             ("/icons/glyphgrid-192.png", 404), ("/pipe.txt", 404),
                             ("/socket.txt", 404), ("/animals.txt", 200),
                             ("/alsoLists/animals.txt", 200)):
            with self.subTest(path=path):
                # Each asked twice, and the pipe with no writer once more: no handler waits.
                for _ in range(2):
                    started = time.monotonic()
                    answered, _, body = request(self.port, path)
                    self.assertEqual(answered, status)
                    self.assertLess(time.monotonic() - started, IDLE_SECONDS / 2)
                    self.assertNotIn(b"outside", body)
        self.assertEqual(request(self.port, "/animals.txt")[2], b"otter lynx\n")

    def test_a_large_file_asked_for_thirty_times_at_once_is_streamed_and_gzipped_once(self):
        path = os.path.join(self.folder.name, "large.wasm")
        # Compressible, as WebAssembly is, and different in every piece.
        with open(path, "wb") as file:
            for piece in range(LARGE_BYTES >> 16):
                file.write((b"(func $f%08d (param i32) (result i32) local.get 0)\n" % piece)
                           .ljust(1 << 16, b";"))
        self.addCleanup(os.remove, path)
        with open(path, "rb") as file:
            expected = hashlib.sha256(file.read()).hexdigest()
        started = os.times()
        packer = zlib.compressobj(9, zlib.DEFLATED, 31)
        with open(path, "rb") as file:
            while piece := file.read(1 << 20):
                packer.compress(piece)
        packer.flush()
        packingSeconds = os.times().user - started.user
        cpuBefore = serverCpuSeconds(self.server.pid)

        def fetch(isPacked, results):
            with socket.create_connection(("127.0.0.1", self.port),
                                          timeout=STEP_TIMEOUT) as connection:
                connection.sendall(b"GET /large.wasm HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                   + (b"Accept-Encoding: gzip\r\n" if isPacked else b"")
                                   + b"Connection: close\r\n\r\n")
                head = b""
                while b"\r\n\r\n" not in head:
                    head += connection.recv(65536)
                head, _, body = head.partition(b"\r\n\r\n")
                digest = hashlib.sha256()
                unpacker = zlib.decompressobj(31) if isPacked else None
                while True:
                    digest.update(unpacker.decompress(body) if unpacker else body)
                    body = connection.recv(1 << 20)
                    if not body:
                        break
                results.append((head.split(b" ")[1], digest.hexdigest(),
                                b"content-encoding: gzip" in head.lower()))

        results = []
        threads = [threading.Thread(target=fetch, args=(i % 2 == 0, results)) for i in range(30)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(STEP_TIMEOUT * 2)
        self.assertEqual(sorted(results), sorted([(b"200", expected, True)] * 15 +
                                                 [(b"200", expected, False)] * 15))
        # Never the file whole in memory, let alone once a request; and the gzipping's time
        # once (with the hashing and the sending), not fifteen times.
        self.assertLess(serverPeakBytes(self.server.pid), 200 << 20)
        self.assertLess(serverCpuSeconds(self.server.pid) - cpuBefore, 3 * packingSeconds + 2)
        # Clients that leave half way through cost the server nothing lasting.
        for isPacked in (False, True):
            with socket.create_connection(("127.0.0.1", self.port),
                                          timeout=STEP_TIMEOUT) as connection:
                connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                      b"\x01\x00\x00\x00\x00\x00\x00\x00")
                connection.sendall(b"GET /large.wasm HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                   + (b"Accept-Encoding: gzip\r\n" if isPacked else b"")
                                   + b"\r\n")
                connection.recv(65536)
        self.assertEqual(request(self.port, "/glyphgrid.html")[0], 200)

    def test_a_thousand_requests_at_once_are_all_answered(self):
        async def fetchOne():
            reader, writer = await asyncio.open_connection("127.0.0.1", self.port)
            writer.write(b"GET /glyphgrid.js HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                         b"Accept-Encoding: gzip\r\nConnection: close\r\n\r\n")
            answer = await reader.read()
            writer.close()
            return answer.split(b" ", 2)[1]

        async def fetchAll():
            return await asyncio.wait_for(asyncio.gather(*(fetchOne() for _ in range(1000))),
                                          STEP_TIMEOUT * 2)

        codes = asyncio.run(fetchAll())
        self.assertEqual(codes.count(b"200"), 1000)

    def test_idle_connections_neither_keep_others_out_nor_stay_open(self):
        soft, _ = resource.getrlimit(resource.RLIMIT_NOFILE)
        idle = [socket.create_connection(("127.0.0.1", self.port))
                for _ in range(min(1100, soft - 100))]
        try:
            started = time.monotonic()
            self.assertEqual(request(self.port, "/glyphgrid.html")[0], 200)
            self.assertLess(time.monotonic() - started, IDLE_SECONDS)
            # Each idle one is closed by the server once its timeout has passed.
            for connection in idle:
                connection.settimeout(IDLE_SECONDS + STEP_TIMEOUT)
                self.assertEqual(connection.recv(1), b"")
            self.assertLess(time.monotonic() - started, IDLE_SECONDS + STEP_TIMEOUT)
        finally:
            for connection in idle:
                connection.close()


if __name__ == "__main__":
    unittest.main()
