#!/usr/bin/python3
"""Serves one folder, the page's site, on 127.0.0.1: its files only, with their media types
named here rather than guessed from the machine's tables, no folder listings, and the page
itself for the folder's root.

    tools/webServer.py SITE_DIR [PORT]      (PORT: 8000 unless given; 0 picks a free one)

`serve(directory, port)` starts the same server on a thread, for the tests and benchmarks.
"""
import functools
import http.server
import os
import sys
import threading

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


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = TYPES

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], "application/octet-stream")

    def list_directory(self, path):
        self.send_error(404)
        return None

    def send_head(self):
        if self.path.split("?", 1)[0] == "/":
            self.send_response(302)
            self.send_header("Location", "/" + PAGE)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        return super().send_head()


class QuietSiteHandler(SiteHandler):
    def log_message(self, *args):
        pass


def serve(directory, port=0, isQuiet=True):
    """A running server of `directory` on 127.0.0.1 (on a thread); stop it with shutdown()."""
    handler = functools.partial(QuietSiteHandler if isQuiet else SiteHandler,
                                directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("Usage: tools/webServer.py SITE_DIR [PORT]")
    directory = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000
    handler = functools.partial(SiteHandler, directory=directory)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print("Open http://127.0.0.1:%d/%s (Ctrl+C stops the server)"
              % (server.server_address[1], PAGE), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
