#!/usr/bin/python3
"""Serves one folder, the page's site, on 127.0.0.1 only: its files and nothing else, with their
media types named here rather than guessed from the machine's tables, no folder listings, and
the page itself for the folder's root (its query kept).

    tools/webServer.py SITE_DIR [PORT]      (PORT: 8000 unless given; 0 picks a free one)

Every answer must be checked again before it is used (Cache-Control: no-cache) against an ETag
made from the file's contents, so a new build is never taken for the old one, whatever its
files' times; text and WebAssembly go gzipped to a browser that asks for it. The server names
no version of itself, waits at most IDLE_SECONDS for a request's next bytes, takes a backlog of
a thousand connections at once, and answers a path it cannot serve with 400 or 404.

`serve(directory, port)` starts the same server on a thread, for the tests and benchmarks.
"""
import gzip
import hashlib
import http.server
import os
import resource
import stat
import sys
import threading
import urllib.parse

PAGE = "glyphgrid.html"
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".ttf": "font/ttf",
    ".txt": "text/plain; charset=utf-8",
}
COMPRESSED_TYPES = {".html", ".js", ".css", ".wasm", ".webmanifest", ".txt"}
IDLE_SECONDS = 10          # for a request's line, its headers, and between two requests
BACKLOG = 1024             # connections waiting to be accepted
MAX_FILE_BYTES = 64 << 20  # a site file is read whole into memory; larger ones are refused


class FileCache:
    """The bytes, gzipped bytes and ETag of each file served, kept while the file is unchanged:
    its inode, size, modification and change times are the same (the change time moves on
    every write, so a file given back an old modification time is still seen as new)."""

    def __init__(self):
        self.lock = threading.Lock()
        self.entries = {}

    def get(self, path):
        """(bytes, gzipped bytes or None, ETag) of the regular file at `path`; None when there
        is none, or it is too large."""
        try:
            with open(path, "rb") as file:
                status = os.fstat(file.fileno())
                key = (status.st_ino, status.st_size, status.st_mtime_ns, status.st_ctime_ns)
                with self.lock:
                    entry = self.entries.get(path)
                if entry is not None and entry[0] == key:
                    return entry[1]
                if not stat.S_ISREG(status.st_mode) or status.st_size > MAX_FILE_BYTES:
                    return None
                body = file.read(MAX_FILE_BYTES + 1)
        except OSError:
            return None
        if len(body) > MAX_FILE_BYTES:
            return None
        packed = None
        if os.path.splitext(path)[1] in COMPRESSED_TYPES:
            packed = gzip.compress(body, compresslevel=9, mtime=0)
        value = (body, packed, '"%s"' % hashlib.sha256(body).hexdigest()[:32])
        with self.lock:
            self.entries[path] = (key, value)
        return value


def acceptsGzip(header):
    """Whether an Accept-Encoding header's value takes gzip (by name or '*', not at q=0)."""
    for item in (header or "").split(","):
        name, _, parameters = item.strip().partition(";")
        if name.strip().lower() not in ("gzip", "*"):
            continue
        quality = 1.0
        for parameter in parameters.split(";"):
            key, _, value = parameter.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        return quality > 0
    return False


class SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # connections are kept open between requests
    timeout = IDLE_SECONDS
    server_version = "Glyphgrid"
    sys_version = ""

    def version_string(self):
        return self.server_version

    def do_GET(self):
        self.answer(withBody=True)

    def do_HEAD(self):
        self.answer(withBody=False)

    def answer(self, withBody):
        target, _, query = self.path.partition("?")
        target = target.partition("#")[0]
        if not target.startswith("/"):
            self.send_error(400, "A path must begin with /")
            return
        name = urllib.parse.unquote(target, errors="replace")
        if "\0" in name or "\\" in name:
            self.send_error(400, "No such path")
            return
        if name == "/":
            # The page for the site's root, with what the query tells it to play.
            self.send_response(302)
            self.send_header("Location", "/" + PAGE + ("?" + query if query else ""))
            self.send_header("Content-Length", "0")
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return
        path = self.fileOf(name)
        found = self.server.files.get(path) if path is not None else None
        if found is None:
            self.send_error(404)
            return
        body, packed, tag = found
        isPacked = packed is not None and acceptsGzip(self.headers.get("Accept-Encoding"))
        if isPacked:
            body = packed
            tag = tag[:-1] + '-gzip"'
        asked = self.headers.get("If-None-Match", "")
        isUnchanged = tag in (value.strip() for value in asked.split(","))
        self.send_response(304 if isUnchanged else 200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1],
                                                   "application/octet-stream"))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("X-Content-Type-Options", "nosniff")
        if packed is not None:
            self.send_header("Vary", "Accept-Encoding")
        if isPacked:
            self.send_header("Content-Encoding", "gzip")
        if isUnchanged:
            self.end_headers()
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if withBody:
            self.wfile.write(body)

    def fileOf(self, name):
        """The file of the site that the decoded path `name` names, or None: no part of it may
        be empty, begin with a dot or leave the site."""
        parts = name[1:].split("/")
        if any(part == "" or part.startswith(".") for part in parts):
            return None
        return os.path.join(self.server.directory, *parts)

    def send_error(self, code, message=None, explain=None):
        # An error closes the connection: what is left of the request is not read.
        self.close_connection = True
        super().send_error(code, message, explain)

    def end_headers(self):
        if self.close_connection:
            self.send_header("Connection", "close")
        super().end_headers()


class QuietSiteHandler(SiteHandler):
    def log_message(self, *args):
        pass


class SiteServer(http.server.ThreadingHTTPServer):
    request_queue_size = BACKLOG
    daemon_threads = True

    def __init__(self, directory, port, handler):
        self.directory = os.path.abspath(directory)
        self.files = FileCache()
        super().__init__(("127.0.0.1", port), handler)


def allowManyConnections():
    """Raises this process's limit of open files to its hard limit, so that many idle
    connections (each a descriptor until its timeout) leave room for the rest."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = hard if hard != resource.RLIM_INFINITY else max(soft, 65536)
    if soft != resource.RLIM_INFINITY and soft < wanted:
        resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard))


def serve(directory, port=0, isQuiet=True):
    """A running server of `directory` on 127.0.0.1 (on a thread); stop it with shutdown()."""
    allowManyConnections()
    server = SiteServer(directory, port, QuietSiteHandler if isQuiet else SiteHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    usage = "Usage: tools/webServer.py SITE_DIR [PORT]   (PORT 0 to 65535, 8000 unless given)"
    if len(sys.argv) not in (2, 3):
        sys.exit(usage)
    directory = sys.argv[1]
    portText = sys.argv[2] if len(sys.argv) == 3 else "8000"
    if not portText.isdigit() or int(portText) > 65535:
        sys.exit("Not a port: %r\n%s" % (portText, usage))
    if not os.path.isdir(directory):
        sys.exit("Not a folder: %s" % directory)
    allowManyConnections()
    try:
        server = SiteServer(directory, int(portText), SiteHandler)
    except OSError as error:
        sys.exit("Could not listen on 127.0.0.1 port %s: %s" % (portText, error.strerror))
    with server:
        print("Open http://127.0.0.1:%d/%s (Ctrl+C stops the server)"
              % (server.server_address[1], PAGE), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
