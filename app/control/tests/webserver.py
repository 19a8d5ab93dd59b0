#!/usr/bin/env python3
"""A small web server for the control's tests, on the loopback.

Usage: webserver.py ROOT LOG [OTHER_PORT]
Prints its port on the first line of standard output, then serves:
  /doc/NAME            the file ROOT/NAME (404 when missing)
  /redirect/NAME       302 to /doc/NAME
  /away/NAME           the file ROOT/NAME; its .mrk answers 302 to the
                       server on OTHER_PORT
  /named/NAME          ROOT/NAME under Content-Disposition filename="../../NAME"
  /zero/NAME           Content-Length 0, and the body after it all the same
  /big/NAME            a body of 2 MiB under that name
  /auth/NAME           401 asking for a password
  /slow/NAME           8 MiB in small pieces with pauses between them
  /cut/NAME            ROOT/NAME announced whole, half of it sent, then closed
  /chunkcut/NAME       ROOT/NAME in chunks, closed before the last one
  /nolength/NAME       ROOT/NAME without a length, ended by closing
  /errorpage/NAME      200 with a short page saying "HTTP 404"
Every path asked is appended to LOG, one a line.
"""
import http.server
import os
import sys
import time

ROOT, LOG = sys.argv[1], sys.argv[2]
OTHER = int(sys.argv[3]) if len(sys.argv) > 3 else 0


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, code, body=b"", headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if not any(name == "Content-Length" for name, _ in headers):
            self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def file(self, name):
        path = os.path.join(ROOT, os.path.basename(name))
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def do_GET(self):
        with open(LOG, "a") as log:
            log.write(self.path + "\n")
        parts = self.path.split("/", 2)
        kind, name = (parts[1], parts[2]) if len(parts) == 3 else ("", "")
        if kind == "redirect":
            return self.answer(302, headers=[("Location", "/doc/" + name)])
        if kind == "away" and name.endswith(".mrk"):
            where = "http://127.0.0.1:%d/doc/%s" % (OTHER, name)
            return self.answer(302, headers=[("Location", where)])
        if kind == "auth":
            return self.answer(401, headers=[("WWW-Authenticate", 'Basic realm="x"')])
        if kind == "slow":
            size = 8 << 20
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.send_header("Connection", "close")
            self.end_headers()
            piece = b"0" * (64 << 10)
            try:
                for _ in range(size // len(piece)):
                    self.wfile.write(piece)
                    self.wfile.flush()
                    time.sleep(0.05)
            except OSError:
                pass  # the client stopped listening
            self.close_connection = True
            return None
        if kind in ("cut", "chunkcut", "nolength"):
            body = self.file(name)
            if body is None:
                return self.answer(404, b"HTTP 404 not here")
            self.send_response(200)
            if kind == "cut":
                self.send_header("Content-Length", str(len(body)))
            elif kind == "chunkcut":
                self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "close")
            self.end_headers()
            if kind == "chunkcut":
                half = body[: len(body) // 2]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(half), half))
            else:
                self.wfile.write(body if kind == "nolength" else body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            return None
        if kind == "errorpage":
            return self.answer(200, b"<html>HTTP 404 - File not found</html>")
        if kind == "big":
            return self.answer(200, b"0" * (2 << 20))
        body = self.file(name) if kind in ("doc", "away", "named", "zero") else None
        if body is None:
            return self.answer(404, b"HTTP 404 not here")
        if kind == "named":
            disposition = 'attachment; filename="../../%s"' % name
            return self.answer(200, body, [("Content-Disposition", disposition)])
        if kind == "zero":
            return self.answer(200, body, [("Content-Length", "0")])
        return self.answer(200, body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
