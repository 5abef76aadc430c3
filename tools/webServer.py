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

Only regular files whose real path lies inside the site folder are served: a symbolic link to
anything outside, a named pipe, a device or a socket is answered 404, and nothing is opened in
a way that could wait. Each version of a file is hashed for its ETag and gzipped once, however
many ask at once; files of any size go out from the file (or the gzipped copy, in an unnamed
temporary file when large) without being held in memory.

`serve(directory, port)` starts the same server on a thread, for the tests and benchmarks.
"""
import hashlib
import http.server
import os
import resource
import stat
import sys
import tempfile
import threading
import urllib.parse
import zlib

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
CHUNK_BYTES = 1 << 20      # read, hashed and compressed a piece at a time
KEPT_IN_MEMORY = 1 << 20   # a file or gzipped copy up to this size is kept in memory; a larger
                           # file is sent from itself, a larger copy from an unnamed file
OPEN_FLAGS = os.O_RDONLY | os.O_CLOEXEC | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_NOCTTY


class SiteFile:
    """One version of a site file, known by its device, inode, size, modification and change
    times (the change time moves on every write, so a file given back an old modification time
    is still a new version). Its ETag and gzipped copy are each made once, by the first request
    that needs them, while the others for the same version wait."""

    def __init__(self, key):
        self.key = key
        self.tagLock = threading.Lock()
        self.packLock = threading.Lock()
        self.tag = None
        self.body = None          # the bytes of a small file
        self.packed = None        # bytes, or an unnamed file
        self.packedSize = 0

    def tagOf(self, descriptor):
        if self.tag is not None:
            return self.tag
        with self.tagLock:
            if self.tag is None:
                digest = hashlib.sha256()
                for piece in pieces(descriptor):
                    digest.update(piece)
                self.tag = '"%s"' % digest.hexdigest()[:32]
            return self.tag

    def bodyOf(self, descriptor):
        """The bytes of a small file, read once; a large file's own descriptor."""
        if self.key[2] > KEPT_IN_MEMORY:
            return descriptor
        with self.tagLock:
            if self.body is None:
                self.body = b"".join(pieces(descriptor))[: self.key[2]]
            return self.body

    def packedOf(self, descriptor):
        """(bytes or file, size) of the gzipped copy."""
        with self.packLock:
            if self.packed is None:
                packer = zlib.compressobj(9, zlib.DEFLATED, 31)  # 31: a gzip header, time 0
                copy = tempfile.TemporaryFile()
                for piece in pieces(descriptor):
                    copy.write(packer.compress(piece))
                copy.write(packer.flush())
                self.packedSize = copy.tell()
                if self.packedSize <= KEPT_IN_MEMORY:
                    copy.seek(0)
                    self.packed = copy.read()
                    copy.close()
                else:
                    copy.flush()
                    self.packed = copy
            return self.packed, self.packedSize


def pieces(descriptor):
    """The bytes of an open file, a piece at a time, read at their offsets (so that threads
    sharing the file do not move each other's place)."""
    offset = 0
    while True:
        piece = os.pread(descriptor, CHUNK_BYTES, offset)
        if not piece:
            return
        offset += len(piece)
        yield piece


class Site:
    """The site folder and what is known of its files. A file is served only when it is a
    regular file whose real path lies inside the folder with no part hidden (a symbolic link
    may lead to it from inside); it is opened by that real path, one folder at a time from the
    site's own, none of them a link, so that a link put in the way after the check is not
    followed, and without waiting (a named pipe is seen for what it is, not read)."""

    def __init__(self, directory):
        self.root = os.path.realpath(directory)
        self.lock = threading.Lock()
        self.files = {}

    def open(self, parts):
        """(descriptor, SiteFile) of the file at the request's path `parts`, or None. The
        caller closes the descriptor."""
        inside = parts
        descriptor = self.openInside(inside)
        if descriptor is None:
            # A link on the way: followed here, by name, and checked before it is opened.
            real = os.path.realpath(os.path.join(self.root, *parts))
            if os.path.commonpath([self.root, real]) != self.root or real == self.root:
                return None
            inside = os.path.relpath(real, self.root).split(os.sep)
            if inside == parts or any(part.startswith(".") for part in inside):
                return None
            descriptor = self.openInside(inside)
            if descriptor is None:
                return None
        try:
            status = os.fstat(descriptor)
        except OSError:
            os.close(descriptor)
            return None
        key = (status.st_dev, status.st_ino, status.st_size, status.st_mtime_ns,
               status.st_ctime_ns)
        name = "/".join(inside)
        with self.lock:
            known = self.files.get(name)
            if known is None or known.key != key:
                known = SiteFile(key)
                self.files[name] = known
        return descriptor, known

    def openInside(self, inside):
        """The descriptor of the regular file at the parts `inside` of the site, none of them a
        link, or None."""
        descriptor = None
        try:
            folder = os.open(self.root, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
            try:
                for part in inside[:-1]:
                    inner = os.open(part, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC |
                                    os.O_NOFOLLOW, dir_fd=folder)
                    os.close(folder)
                    folder = inner
                # Only a regular file is opened at all: opening a device may do something.
                if not stat.S_ISREG(os.stat(inside[-1], dir_fd=folder,
                                            follow_symlinks=False).st_mode):
                    return None
                descriptor = os.open(inside[-1], OPEN_FLAGS, dir_fd=folder)
            finally:
                os.close(folder)
            if not stat.S_ISREG(os.fstat(descriptor).st_mode):
                os.close(descriptor)
                return None
            return descriptor
        except OSError:
            if descriptor is not None:
                os.close(descriptor)
            return None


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

    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            # The browser went away (a reload, a closed tab), in the middle of a file or
            # between two requests: its connection is done with.
            pass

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
        parts = self.partsOf(name)
        opened = self.server.site.open(parts) if parts is not None else None
        if opened is None:
            self.send_error(404)
            return
        descriptor, file = opened
        try:
            self.answerWith(descriptor, file, os.path.splitext(parts[-1])[1], withBody)
        finally:
            os.close(descriptor)

    def answerWith(self, descriptor, file, extension, withBody):
        tag = file.tagOf(descriptor)
        isCompressed = extension in COMPRESSED_TYPES
        isPacked = isCompressed and acceptsGzip(self.headers.get("Accept-Encoding"))
        if isPacked:
            tag = tag[:-1] + '-gzip"'
        asked = self.headers.get("If-None-Match", "")
        isUnchanged = tag in (value.strip() for value in asked.split(","))
        self.send_response(304 if isUnchanged else 200)
        self.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("X-Content-Type-Options", "nosniff")
        if isCompressed:
            self.send_header("Vary", "Accept-Encoding")
        if isPacked:
            self.send_header("Content-Encoding", "gzip")
        if isUnchanged:
            self.end_headers()
            return
        if isPacked:
            body, size = file.packedOf(descriptor)
        else:
            body, size = file.bodyOf(descriptor), file.key[2]
        self.send_header("Content-Length", str(size))
        self.end_headers()
        if not withBody:
            return
        if isinstance(body, bytes):
            self.wfile.write(body)
            return
        # Streamed from the file by the kernel, at explicit offsets: no copy in memory.
        source = body if isinstance(body, int) else body.fileno()
        with open(os.dup(source), "rb") as stream:
            self.connection.sendfile(stream, 0, size)

    def partsOf(self, name):
        """The parts of the decoded path `name`, or None: no part of it may be empty or begin
        with a dot."""
        parts = name[1:].split("/")
        if any(part == "" or part.startswith(".") for part in parts):
            return None
        return parts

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
        self.site = Site(directory)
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
