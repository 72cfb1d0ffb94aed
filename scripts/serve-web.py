#!/usr/bin/env python3
"""Serves the web build (build/web) as a phone should get it: each file precompressed, brotli
where the browser takes it and gzip otherwise, with its type and the headers a page needs.

    scripts/serve-web.py                      # http://127.0.0.1:8000/, this machine only
    scripts/serve-web.py --bind 0.0.0.0       # a phone on the same network
    scripts/serve-web.py --port 0             # any free port; the first line says which

scripts/build-web.sh writes the .br and .gz files beside each file; a file without them is
sent as it is.
"""
import argparse
import email.utils
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}
# The names never change from build to build: the browser asks each time whether its copy is
# still current (a quick 304), and the service worker keeps the offline copy.
CACHE = "no-cache"


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # quiet unless asked
        if self.server.verbose:
            super().log_message(format, *args)

    def do_HEAD(self):
        self.serve(send_body=False)

    def do_GET(self):
        self.serve(send_body=True)

    def serve(self, send_body):
        name = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "index.html"
        ext = os.path.splitext(name)[1]
        path = os.path.realpath(os.path.join(self.root, name))
        # Only the build's own files: no folders, no way out of the folder.
        if ext not in TYPES or os.path.dirname(path) != self.root or not os.path.isfile(path):
            self.send_error(404)
            return
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        encoding = None
        for enc, suffix in (("br", ".br"), ("gzip", ".gz")):
            if enc in accepted and os.path.isfile(path + suffix):
                encoding, path = enc, path + suffix
                break
        stat = os.stat(path)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        tag = '"%x-%x%s"' % (int(stat.st_mtime), stat.st_size, "-" + encoding if encoding else "")
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Length", str(stat.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", CACHE)
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", modified)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if send_body:
            with open(path, "rb") as f:
                while chunk := f.read(65536):
                    self.wfile.write(chunk)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Serve the web build precompressed.")
    parser.add_argument("--bind", default="127.0.0.1", help="address to listen on (0.0.0.0: the whole network)")
    parser.add_argument("--port", type=int, default=8000, help="port (0: any free one)")
    parser.add_argument("--directory", default=os.path.join(here, "..", "build", "web"), help="the build's folder")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    args = parser.parse_args()
    root = os.path.realpath(args.directory)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit(f"serve-web: no build in {root}: run scripts/build-web.sh first")
    Handler.root = root
    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    server.verbose = args.verbose
    host, port = server.server_address[:2]
    print(f"serve-web: http://{host}:{port}/ serving {root}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
