#!/usr/bin/env python3
"""Serves the browser version's site (build/web/site) to this computer or a
classroom's network, with the types a browser insists on for the wasm, the
manifest and the service worker.

    serve-web.py [--host 127.0.0.1] [--port 8000] [--dir build/web/site] [--check]

--check only tells whether the address is free, so that `make web` can say so
before it builds. A busy port or a bad address is one line and exit status 1.
"""
import argparse
import errno
import functools
import http.server
import os
import socket
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.ico': 'image/x-icon',
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES, '': 'application/octet-stream'}

    def end_headers(self):
        # A rebuilt site is seen on the next load: the browser asks again
        # every time (and answers from the service worker's cache offline).
        self.send_header('Cache-Control', 'no-cache')
        self.send_header('X-Content-Type-Options', 'nosniff')
        super().end_headers()

    def log_message(self, fmt, *args):
        sys.stderr.write('%s %s\n' % (self.address_string(), fmt % args))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, host, port, handler):
        # IPv6 addresses need their own socket family.
        if ':' in host:
            self.address_family = socket.AF_INET6
        super().__init__((host, port), handler)


def why(err, host, port):
    if err.errno == errno.EADDRINUSE:
        return ('port %d on %s is already in use (another server is running?): '
                'stop it or choose another port, e.g. make web PORT=%d' % (port, host, port + 1 if port < 65535 else 8000))
    if err.errno == errno.EACCES:
        return 'port %d on %s needs more rights: choose a port above 1023, e.g. make web PORT=8080' % (port, host)
    if isinstance(err, socket.gaierror) or err.errno == errno.EADDRNOTAVAIL:
        return '%s is not an address of this computer: use 127.0.0.1 or 0.0.0.0' % host
    return 'cannot serve on %s port %d: %s' % (host, port, err.strerror or err)


def lan_address():
    """This computer's address on its network, for the students' browsers
    (connecting a UDP socket sends nothing)."""
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(('10.255.255.255', 1))
            return s.getsockname()[0]
    except OSError:
        return None


def main():
    p = argparse.ArgumentParser(description='Serves the browser version of Quirto.')
    p.add_argument('--host', default='127.0.0.1')
    p.add_argument('--port', type=int, default=8000)
    p.add_argument('--dir', default='build/web/site')
    p.add_argument('--check', action='store_true', help='only check that the address is free')
    a = p.parse_args()
    if not 0 <= a.port <= 65535:
        print('serve-web: port %d is not a port number (0-65535)' % a.port, file=sys.stderr)
        return 1
    if not a.check and not os.path.isfile(os.path.join(a.dir, 'index.html')):
        print('serve-web: %s has no index.html: build it first (make site)' % a.dir, file=sys.stderr)
        return 1
    try:
        server = Server(a.host, a.port, functools.partial(Handler, directory=a.dir))
    except OSError as err:
        print('serve-web: ' + why(err, a.host, a.port), file=sys.stderr)
        return 1
    if a.check:
        server.server_close()
        return 0
    port = server.server_address[1]
    shown = '[%s]' % a.host if ':' in a.host else a.host
    if a.host in ('0.0.0.0', '::'):
        here = lan_address()
        print('Serving the program on port %d of every network of this computer%s (Ctrl-C to stop)'
              % (port, ': students open http://%s:%d/' % (here, port) if here else ''), flush=True)
    else:
        print('Serving the program on http://%s:%d/ (Ctrl-C to stop)' % (shown, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
