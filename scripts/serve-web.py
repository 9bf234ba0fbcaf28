#!/usr/bin/env python3
"""Serves the browser version's site (build/web/site) to this computer or a
classroom's network, with the types a browser insists on for the wasm, the
manifest and the service worker.

    serve-web.py [--host 127.0.0.1] [--port 8000] [--dir build/web/site] [--check]

--check only tells whether the address is free, so that `make web` can say so
before it builds. A busy port or a bad address is one line and exit status 1.

One thread serves every connection from one event loop: a connection costs a
file descriptor and its buffers, never a thread, so a class opening the page
together, or a client holding many connections open, cannot starve the
others. A connection silent for IDLE_TIMEOUT seconds is closed; past the
descriptors the system allows, the longest silent one makes room. Text and
wasm files go out gzip-compressed to browsers that accept it.
"""
import argparse
import collections
import email.utils
import errno
import gzip
import mimetypes
import os
import resource
import selectors
import socket
import sys
import time
import urllib.parse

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
COMPRESSIBLE = ('text/', 'application/wasm', 'application/manifest+json', 'application/json', 'image/svg+xml',
                'application/javascript', 'application/xml')

IDLE_TIMEOUT = 20.0          # seconds a connection may stay silent (no request, no progress sending)
MAX_HEADER = 16 * 1024       # a request's line and headers
CHUNK = 256 * 1024           # a file is sent in pieces of this size
GZIP_MAX_FILE = 32 << 20     # larger files go out as they are
GZIP_CACHE_BYTES = 64 << 20  # compressed files kept, the least used dropped first
BACKLOG = 4096               # connections waiting for their turn (the system may cap it)

REASONS = {200: 'OK', 301: 'Moved Permanently', 304: 'Not Modified', 400: 'Bad Request', 403: 'Forbidden',
           404: 'Not Found', 431: 'Request Header Fields Too Large', 500: 'Internal Server Error',
           501: 'Not Implemented', 503: 'Service Unavailable'}


def shown(text, limit=300):
    """A client's text for the log, on one line and printable."""
    text = text[:limit]
    return ''.join(c if ' ' <= c <= '~' else '\\x%02x' % ord(c) for c in text)


def accepts_gzip(header):
    """Whether an Accept-Encoding header lets gzip through (q=0 refuses)."""
    any_q = gzip_q = None
    for item in (header or '').split(','):
        name, _, params = item.strip().partition(';')
        q = 1.0
        for p in params.split(';'):
            key, _, value = p.strip().partition('=')
            if key.strip().lower() == 'q':
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        name = name.strip().lower()
        if name in ('gzip', 'x-gzip'):
            gzip_q = q
        elif name == '*':
            any_q = q
    q = gzip_q if gzip_q is not None else any_q
    return q is not None and q > 0


class Connection:
    __slots__ = ('sock', 'addr', 'inbuf', 'out', 'file', 'file_left', 'keep_alive', 'last')

    def __init__(self, sock, addr):
        self.sock = sock
        self.addr = addr
        self.inbuf = bytearray()
        self.out = collections.deque()
        self.file = None
        self.file_left = 0
        self.keep_alive = False
        self.last = time.monotonic()


class Server:
    def __init__(self, host, port, directory):
        family = socket.AF_INET6 if ':' in host else socket.AF_INET
        self.socket = socket.socket(family, socket.SOCK_STREAM)
        try:
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.socket.bind((host, port))
            self.socket.listen(BACKLOG)
        except OSError:
            self.socket.close()
            raise
        self.server_address = self.socket.getsockname()
        self.root = os.path.realpath(directory)
        self.gzip_cache = collections.OrderedDict()  # (path, mtime, size) -> compressed bytes
        self.gzip_bytes = 0
        self.conns = collections.OrderedDict()  # fd -> Connection, the longest silent first
        self.max_conns = self.raise_descriptor_limit() - 32

    @staticmethod
    def raise_descriptor_limit():
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        want = 65536 if hard == resource.RLIM_INFINITY else min(hard, 65536)
        if soft != resource.RLIM_INFINITY and soft < want:
            try:
                resource.setrlimit(resource.RLIMIT_NOFILE, (want, hard))
                soft = want
            except (ValueError, OSError):
                pass
        return 65536 if soft == resource.RLIM_INFINITY else soft

    def server_close(self):
        for c in list(self.conns.values()):
            self.close(c)
        self.socket.close()

    # The event loop.

    def serve_forever(self):
        self.sel = selectors.DefaultSelector()
        self.socket.setblocking(False)
        self.sel.register(self.socket, selectors.EVENT_READ, None)
        while True:
            for key, mask in self.sel.select(timeout=1.0):
                c = key.data
                if c is None:
                    self.accept()
                elif mask & selectors.EVENT_WRITE:
                    if self.send(c) and c.inbuf:
                        self.next_request(c)  # requests sent before this answer ended
                else:
                    self.receive(c)
            self.sweep()

    def sweep(self):
        now = time.monotonic()
        while self.conns:
            c = next(iter(self.conns.values()))
            if now - c.last < IDLE_TIMEOUT:
                break
            self.close(c)

    def touch(self, c):
        c.last = time.monotonic()
        self.conns.move_to_end(c.sock.fileno())

    def accept(self):
        for _ in range(512):  # then let the others have their turn
            try:
                sock, addr = self.socket.accept()
            except (BlockingIOError, InterruptedError):
                return
            except OSError as err:
                if err.errno in (errno.EMFILE, errno.ENFILE, errno.ENOBUFS, errno.ENOMEM) and self.conns:
                    self.close(next(iter(self.conns.values())))
                    continue
                return  # e.g. a connection reset before it was taken
            if len(self.conns) >= self.max_conns:
                self.close(next(iter(self.conns.values())))
            sock.setblocking(False)
            c = Connection(sock, addr)
            self.conns[sock.fileno()] = c
            self.sel.register(sock, selectors.EVENT_READ, c)

    def close(self, c):
        fd = c.sock.fileno()
        if fd >= 0:
            self.conns.pop(fd, None)
            try:
                self.sel.unregister(c.sock)
            except (KeyError, ValueError, AttributeError):
                pass
        if c.file:
            c.file.close()
            c.file = None
        c.sock.close()

    def receive(self, c):
        try:
            data = c.sock.recv(65536)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            data = b''
        if not data:
            self.close(c)
            return
        self.touch(c)
        c.inbuf += data
        self.next_request(c)

    def next_request(self, c):
        """Answers the requests received whole, one after the other, as long
        as each answer goes out at once (a loop, so that many requests sent
        together cost no depth)."""
        while True:
            end = c.inbuf.find(b'\r\n\r\n')
            if end < 0:
                if len(c.inbuf) <= MAX_HEADER:
                    return
                c.inbuf.clear()
                self.answer_error(c, 431, 'the request is too long', close=True)
            else:
                head = bytes(c.inbuf[:end]).decode('latin-1')
                del c.inbuf[:end + 4]
                try:
                    self.handle(c, head)
                except Exception as err:  # never a traceback to the client
                    c.out.clear()
                    if c.file:
                        c.file.close()
                        c.file = None
                    sys.stderr.write('%s error: %s\n' % (c.addr[0], shown(repr(err))))
                    self.answer_error(c, 500, 'the server failed', close=True)
            self.sel.modify(c.sock, selectors.EVENT_WRITE, c)
            if not self.send(c):
                return

    def send(self, c):
        """Sends what is due; True when the answer went out whole and the
        connection waits for the next request."""
        while True:
            if not c.out and c.file:
                piece = c.file.read(min(CHUNK, c.file_left))
                if not piece:
                    self.close(c)  # the file shrank under us: the length told is wrong
                    return False
                c.file_left -= len(piece)
                if c.file_left <= 0:
                    c.file.close()
                    c.file = None
                c.out.append(memoryview(piece))
            if not c.out:
                break
            try:
                sent = c.sock.send(c.out[0])
            except (BlockingIOError, InterruptedError):
                return False
            except OSError:
                self.close(c)
                return False
            self.touch(c)
            if sent < len(c.out[0]):
                c.out[0] = c.out[0][sent:]
                return False
            c.out.popleft()
        if not c.keep_alive:
            try:
                c.sock.shutdown(socket.SHUT_WR)
            except OSError:
                pass
            self.close(c)
            return False
        self.sel.modify(c.sock, selectors.EVENT_READ, c)
        return True

    # Answers.

    def log(self, c, line, status, size):
        sys.stderr.write('%s "%s" %d %s\n' % (c.addr[0], shown(line), status, size))

    def respond(self, c, status, headers, body=b'', head_only=False, close=False):
        if close:
            c.keep_alive = False
        lines = ['HTTP/1.1 %d %s' % (status, REASONS.get(status, '')),
                 'Date: ' + email.utils.formatdate(usegmt=True)]
        lines += ['%s: %s' % kv for kv in headers]
        # A rebuilt site is seen on the next load: the browser asks again
        # every time (and answers from the service worker's cache offline).
        lines += ['Cache-Control: no-cache', 'X-Content-Type-Options: nosniff',
                  'Connection: ' + ('keep-alive' if c.keep_alive else 'close')]
        c.out.append(memoryview(('\r\n'.join(lines) + '\r\n\r\n').encode('latin-1')))
        if body and not head_only:
            c.out.append(memoryview(body))

    def answer_error(self, c, status, why, line='-', head_only=False, close=False, extra=()):
        body = ('%d %s: %s\n' % (status, REASONS[status], why)).encode()
        self.log(c, line, status, '-')
        self.respond(c, status, [('Content-Type', 'text/plain; charset=utf-8'),
                                 ('Content-Length', str(len(body)))] + list(extra),
                     body, head_only, close)

    def handle(self, c, head):
        lines = head.split('\r\n')
        line = lines[0]
        parts = line.split(' ')
        if len(parts) != 3 or not parts[2].startswith('HTTP/1.'):
            return self.answer_error(c, 400, 'not an HTTP request', line, close=True)
        method, target, version = parts
        headers = {}
        for h in lines[1:]:
            name, colon, value = h.partition(':')
            if not colon or not name or name != name.strip():
                return self.answer_error(c, 400, 'a malformed header', line, close=True)
            headers[name.lower()] = value.strip()
        tokens = {t.strip().lower() for t in headers.get('connection', '').split(',')}
        c.keep_alive = 'keep-alive' in tokens if version == 'HTTP/1.0' else 'close' not in tokens
        if headers.get('content-length', '0') != '0' or 'transfer-encoding' in headers:
            c.keep_alive = False  # a body this server does not read
        head_only = method == 'HEAD'
        if method not in ('GET', 'HEAD'):
            return self.answer_error(c, 501, 'only GET and HEAD', line, close=True, extra=[('Allow', 'GET, HEAD')])
        if target.startswith(('http://', 'https://')):
            target = '/' + target.split('/', 3)[3] if target.count('/') >= 3 else '/'
        if not target.startswith('/'):
            return self.answer_error(c, 400, 'not a path', line, head_only)
        path = target.split('?', 1)[0].split('#', 1)[0]
        raw = urllib.parse.unquote_to_bytes(path)
        if b'\0' in raw:
            return self.answer_error(c, 400, 'a NUL in the path', line, head_only)
        try:
            name = raw.decode('utf-8')
        except UnicodeDecodeError:
            return self.answer_error(c, 404, 'no such file', line, head_only)
        names = [p for p in name.split('/') if p not in ('', '.')]
        if '..' in names:
            return self.answer_error(c, 400, 'a path that climbs out of the site', line, head_only)
        file = os.path.realpath(os.path.join(self.root, *names))
        if not self.inside(file):
            return self.answer_error(c, 403, 'a link out of the site', line, head_only)
        if os.path.isdir(file):
            if not path.endswith('/'):
                query = target[len(path):]
                return self.answer_error(c, 301, 'a folder', line, head_only,
                                         extra=[('Location', urllib.parse.quote(name + '/') + query)])
            index = os.path.realpath(os.path.join(file, 'index.html'))
            if not (self.inside(index) and os.path.isfile(index)):
                return self.answer_error(c, 403, 'folders are not listed', line, head_only)
            file = index
        if not os.path.isfile(file):  # nor a pipe or a device, which could hold the loop
            return self.answer_error(c, 404, 'no such file', line, head_only)
        try:
            f = os.fdopen(os.open(file, os.O_RDONLY | os.O_NONBLOCK | os.O_CLOEXEC), 'rb')
        except OSError:
            return self.answer_error(c, 404, 'no such file', line, head_only)
        st = os.fstat(f.fileno())
        self.answer_file(c, line, headers, file, f, st, head_only)

    def inside(self, path):
        return path == self.root or path.startswith(self.root.rstrip(os.sep) + os.sep)

    def answer_file(self, c, line, headers, path, f, st, head_only):
        kind = self.type_of(path)
        hdrs = [('Content-Type', kind), ('Last-Modified', email.utils.formatdate(st.st_mtime, usegmt=True))]
        compressible = kind.startswith(COMPRESSIBLE)
        if compressible:
            hdrs.append(('Vary', 'Accept-Encoding'))
        since = headers.get('if-modified-since')
        if since and 'if-none-match' not in headers:
            try:
                when = email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, IndexError, OverflowError):
                when = None
            if when is not None and int(st.st_mtime) <= when:
                f.close()
                self.log(c, line, 304, '-')
                return self.respond(c, 304, hdrs)
        body = None
        if compressible and accepts_gzip(headers.get('accept-encoding')) and 0 < st.st_size <= GZIP_MAX_FILE:
            body = self.compressed(path, f, st)
        if body is not None:
            f.close()
            hdrs += [('Content-Encoding', 'gzip'), ('Content-Length', str(len(body)))]
            self.log(c, line, 200, len(body))
            return self.respond(c, 200, hdrs, body, head_only)
        hdrs.append(('Content-Length', str(st.st_size)))
        self.log(c, line, 200, st.st_size)
        self.respond(c, 200, hdrs)
        f.seek(0)
        if head_only or st.st_size == 0:
            f.close()
        else:
            c.file, c.file_left = f, st.st_size

    @staticmethod
    def type_of(path):
        base, ext = os.path.splitext(path)
        kind = TYPES.get(ext) or TYPES.get(ext.lower())
        return kind or mimetypes.guess_type(path)[0] or 'application/octet-stream'

    def compressed(self, path, f, st):
        """The file gzip-compressed, made once per version of it; None when
        compressing does not make it smaller."""
        key = (path, st.st_mtime_ns, st.st_size, st.st_ino)
        if key in self.gzip_cache:
            self.gzip_cache.move_to_end(key)
            return self.gzip_cache[key]
        data = f.read(st.st_size + 1)
        if len(data) != st.st_size:
            return None  # changing under us: sent as it is
        packed = gzip.compress(data, 9, mtime=0)
        if len(packed) >= len(data):
            packed = None
        for old in [k for k in self.gzip_cache if k[0] == path]:
            self.gzip_bytes -= len(self.gzip_cache.pop(old) or b'')
        self.gzip_cache[key] = packed
        self.gzip_bytes += len(packed or b'')
        while self.gzip_bytes > GZIP_CACHE_BYTES and len(self.gzip_cache) > 1:
            self.gzip_bytes -= len(self.gzip_cache.popitem(last=False)[1] or b'')
        return packed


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
        server = Server(a.host, a.port, a.dir)
    except OSError as err:
        print('serve-web: ' + why(err, a.host, a.port), file=sys.stderr)
        return 1
    if a.check:
        server.server_close()
        return 0
    port = server.server_address[1]
    shown_host = '[%s]' % a.host if ':' in a.host else a.host
    if a.host in ('0.0.0.0', '::'):
        here = lan_address()
        print('Serving the program on port %d of every network of this computer%s (Ctrl-C to stop)'
              % (port, ': students open http://%s:%d/' % (here, port) if here else ''), flush=True)
    else:
        print('Serving the program on http://%s:%d/ (Ctrl-C to stop)' % (shown_host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
