#!/usr/bin/python3
"""tools/webServer.py as its command line starts it, on a small site of its own: where it
listens, what it answers and with which headers, and how it holds up under many connections.

Environment: GLYPHGRID_SOURCE_DIR.
"""
import asyncio
import gzip
import os
import re
import resource
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SERVER = os.path.join(os.environ["GLYPHGRID_SOURCE_DIR"], "tools", "webServer.py")
STEP_TIMEOUT = 30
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
