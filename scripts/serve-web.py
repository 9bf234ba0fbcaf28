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
others. Each turn of the loop answers at most one request of each
connection, and a connection is not read while its answer is still going
out, so requests sent many at a time (pipelined) wait their turn like any
other. A connection silent for IDLE_TIMEOUT seconds is closed, and one whose
request's headers have not all arrived HEADER_TIMEOUT seconds after its
first byte; the unfinished requests of all connections together hold at most
HEADER_BUDGET bytes (past it, the oldest unfinished one is closed), one
client address holds at most MAX_PER_ADDRESS connections (more are closed as
soon as they are taken), and past the descriptors the system allows, the
longest silent connection makes room.
Text and wasm files go out gzip-compressed to browsers that accept it,
compressed once on a thread of their own so that the loop never waits for
it. Every answer carries a Content-Security-Policy that lets the page run
(its wasm, its inline script and styles) and be framed by other sites (the
guide's iframe snippet), no Referer to other sites and no type sniffing.
"""
import argparse
import collections
import concurrent.futures
import email.utils
import errno
import gzip
import mimetypes
import os
import re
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
HEADER_TIMEOUT = 10.0        # seconds from a request's first byte to the end of its headers
MAX_HEADER = 16 * 1024       # a request's line and headers
HEADER_BUDGET = 8 << 20      # bytes of unfinished requests held for all connections together
RECV_SIZE = 32 * 1024        # read at a time from one connection
TURN_BUDGET = 0.01           # seconds of answers per turn of the loop before new requests are looked at
CHUNK = 256 * 1024           # a file is sent in pieces of this size
GZIP_MAX_FILE = 32 << 20     # larger files go out as they are
GZIP_CACHE_BYTES = 64 << 20  # compressed files kept, the least used dropped first
MAX_PER_ADDRESS = 256        # open connections of one client address (a browser opens six or so)
BACKLOG = 4096               # connections waiting for their turn (the system may cap it)

# The page needs its own scripts (one inline), WebAssembly compiled from its
# own bytes (the one-file page's too), inline styles and data: pictures. No
# frame-ancestors: a school's site may frame the page on purpose (the
# iframe snippet), and a page served here may frame it from another address.
SECURITY_HEADERS = [
    ('Content-Security-Policy', "default-src 'self'; script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval'; "
     "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; connect-src 'self'; worker-src 'self'; "
     "frame-src 'self' http: https:; "
     "object-src 'none'; base-uri 'self'; form-action 'self'"),
    ('Referrer-Policy', 'same-origin'),
    ('X-Content-Type-Options', 'nosniff'),
]

REASONS = {200: 'OK', 301: 'Moved Permanently', 304: 'Not Modified', 400: 'Bad Request', 403: 'Forbidden',
           404: 'Not Found', 431: 'Request Header Fields Too Large', 500: 'Internal Server Error',
           501: 'Not Implemented', 503: 'Service Unavailable'}


CONTROL = re.compile('[\x00-\x08\x0a-\x1f\x7f]')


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
    __slots__ = ('sock', 'addr', 'inbuf', 'out', 'file', 'file_left', 'keep_alive', 'last', 'started', 'waiting')

    def __init__(self, sock, addr):
        self.sock = sock
        self.addr = addr
        self.inbuf = bytearray()
        self.out = collections.deque()
        self.file = None
        self.file_left = 0
        self.keep_alive = False
        self.last = time.monotonic()
        self.started = None  # when the unfinished request in inbuf began
        self.waiting = False  # for its file's compression, out of the selector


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
        self.gzip_cache = collections.OrderedDict()  # (path, mtime, size, inode) -> compressed bytes or None
        self.gzip_bytes = 0
        self.gzip_jobs = {}  # key -> [(connection, answer to finish)], while a worker compresses it
        self.gzip_done = collections.deque()  # (key, compressed bytes or None), from the worker
        self.pool = None
        self.conns = collections.OrderedDict()  # fd -> Connection, the longest silent first
        self.partial = collections.OrderedDict()  # fd -> Connection with an unfinished request, oldest first
        self.held = 0  # bytes in the inbufs of self.partial
        self.per_address = collections.Counter()  # client address -> its open connections
        self.max_conns = self.raise_descriptor_limit() - 32
        self.date = (0, '')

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
        if self.pool:
            self.pool.shutdown(wait=False, cancel_futures=True)
        self.socket.close()

    # The event loop.

    def serve_forever(self):
        self.sel = selectors.DefaultSelector()
        self.socket.setblocking(False)
        self.sel.register(self.socket, selectors.EVENT_READ, None)
        self.wake_in, self.wake_out = socket.socketpair()
        self.wake_in.setblocking(False)
        self.wake_out.setblocking(False)
        self.sel.register(self.wake_in, selectors.EVENT_READ, 'wake')
        while True:
            events = self.sel.select(timeout=1.0)
            # New connections and the compressions' ends first, then what was
            # read, then the answers going out; a turn past TURN_BUDGET leaves
            # the rest for the next (still ready, they come back), so that a
            # crowd of busy connections delays a new one by a turn at most.
            events.sort(key=lambda e: 0 if not isinstance(e[0].data, Connection) else
                        1 if e[1] & selectors.EVENT_READ else 2)
            deadline = time.monotonic() + TURN_BUDGET
            for n, (key, mask) in enumerate(events):
                c = key.data
                if c is None:
                    self.accept()
                elif c == 'wake':
                    self.compressions_done()
                elif n % 16 == 0 and time.monotonic() > deadline:
                    break
                elif c.sock.fileno() < 0 or c.waiting:
                    continue  # closed, or waiting, earlier in this turn
                elif mask & selectors.EVENT_WRITE:
                    # One request per connection and turn: the answer went
                    # out whole, and the next one waits for the next turn.
                    if not c.out and not c.file and self.complete(c):
                        self.answer_next(c)
                    elif self.send(c):
                        self.after_answer(c)
                else:
                    self.receive(c)
            self.sweep()

    def sweep(self):
        now = time.monotonic()
        while self.conns:
            c = next(iter(self.conns.values()))
            if now - c.last < IDLE_TIMEOUT or c.waiting:
                break
            self.close(c)
        while self.partial:
            c = next(iter(self.partial.values()))
            if now - c.started < HEADER_TIMEOUT:
                break
            self.close(c)

    def touch(self, c):
        c.last = time.monotonic()
        self.conns.move_to_end(c.sock.fileno())

    def accept(self):
        for n in range(BACKLOG):  # then let the others have their turn
            try:
                sock, addr = self.socket.accept()
            except (BlockingIOError, InterruptedError):
                return
            except OSError as err:
                if err.errno in (errno.EMFILE, errno.ENFILE, errno.ENOBUFS, errno.ENOMEM) and self.conns:
                    self.close(next(iter(self.conns.values())))
                    continue
                return  # e.g. a connection reset before it was taken
            if self.per_address[addr[0]] >= MAX_PER_ADDRESS:
                sock.close()  # at once and cheaply: a flood from one address costs the others nothing
                continue
            self.per_address[addr[0]] += 1
            if len(self.conns) >= self.max_conns:
                self.close(next(iter(self.conns.values())))
            sock.setblocking(False)
            c = Connection(sock, addr)
            self.conns[sock.fileno()] = c
            self.sel.register(sock, selectors.EVENT_READ, c)
            self.receive(c)  # a request sent with the connection is answered in this turn

    def close(self, c):
        fd = c.sock.fileno()
        if fd >= 0:
            if self.conns.pop(fd, None) is not None:
                left = self.per_address[c.addr[0]] - 1
                if left > 0:
                    self.per_address[c.addr[0]] = left
                else:
                    del self.per_address[c.addr[0]]
            if self.partial.pop(fd, None) is not None:
                self.held -= len(c.inbuf)
            if not c.waiting:
                try:
                    self.sel.unregister(c.sock)
                except (KeyError, ValueError, AttributeError):
                    pass
        c.inbuf = bytearray()
        if c.file:
            c.file.close()
            c.file = None
        c.out.clear()
        c.sock.close()

    def held_changed(self, c, before):
        """Keeps the count of bytes held for unfinished requests, and the
        order in which they began."""
        fd = c.sock.fileno()
        was = fd in self.partial
        if was:
            self.held -= before
        unfinished = bool(c.inbuf) and not self.complete(c)
        if unfinished:
            if not was:
                c.started = time.monotonic()
                self.partial[fd] = c
            self.held += len(c.inbuf)
        elif was:
            del self.partial[fd]
            c.started = None
        # past the budget, the oldest unfinished requests go
        while self.held > HEADER_BUDGET and self.partial:
            self.close(next(iter(self.partial.values())))

    @staticmethod
    def complete(c):
        return c.inbuf.find(b'\r\n\r\n', 0, MAX_HEADER + 4) >= 0 or len(c.inbuf) > MAX_HEADER

    def receive(self, c):
        try:
            data = c.sock.recv(RECV_SIZE)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            data = b''
        if not data:
            self.close(c)
            return
        self.touch(c)
        before = len(c.inbuf)
        c.inbuf += data
        self.held_changed(c, before)
        if c.sock.fileno() >= 0 and self.complete(c):
            self.answer_next(c)

    def answer_next(self, c):
        """Answers the first request of inbuf and starts sending it."""
        before = len(c.inbuf)
        end = c.inbuf.find(b'\r\n\r\n', 0, MAX_HEADER + 4)
        if end < 0:
            c.inbuf = bytearray()
            self.held_changed(c, before)
            self.answer_error(c, 431, 'o pedido é longo demais', close=True)
        else:
            head = bytes(c.inbuf[:end]).decode('latin-1')
            del c.inbuf[:end + 4]
            self.held_changed(c, before)
            if c.sock.fileno() < 0:
                return
            try:
                self.handle(c, head)
            except Exception as err:  # never a traceback to the client
                c.out.clear()
                if c.file:
                    c.file.close()
                    c.file = None
                sys.stderr.write('%s error: %s\n' % (c.addr[0], shown(repr(err))))
                self.answer_error(c, 500, 'o servidor falhou', close=True)
        if c.waiting:
            return  # the compression's end sends it
        self.sel.modify(c.sock, selectors.EVENT_WRITE, c)
        if self.send(c):
            self.after_answer(c)

    def after_answer(self, c):
        """The answer went out whole: the next request, already here, waits
        for the next turn (writable, the socket comes back at once); else the
        connection is read again."""
        if self.complete(c):
            self.sel.modify(c.sock, selectors.EVENT_WRITE, c)
        else:
            self.sel.modify(c.sock, selectors.EVENT_READ, c)

    def send(self, c):
        """Sends what is due; True when the answer went out whole and the
        connection is kept for the next request."""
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
        return True

    # Answers.

    def log(self, c, line, status, size):
        sys.stderr.write('%s "%s" %d %s\n' % (c.addr[0], shown(line), status, size))

    def now_date(self):
        now = int(time.time())
        if self.date[0] != now:
            self.date = (now, email.utils.formatdate(now, usegmt=True))
        return self.date[1]

    def respond(self, c, status, headers, body=b'', head_only=False, close=False):
        if close:
            c.keep_alive = False
        lines = ['HTTP/1.1 %d %s' % (status, REASONS.get(status, '')), 'Date: ' + self.now_date()]
        lines += ['%s: %s' % kv for kv in headers + SECURITY_HEADERS]
        # A rebuilt site is seen on the next load: the browser asks again
        # every time (and answers from the service worker's cache offline).
        lines += ['Cache-Control: no-cache', 'Connection: ' + ('keep-alive' if c.keep_alive else 'close')]
        c.out.append(memoryview(('\r\n'.join(lines) + '\r\n\r\n').encode('latin-1')))
        if body and not head_only:
            c.out.append(memoryview(body))

    def answer_error(self, c, status, why, line='-', head_only=False, close=False, extra=()):
        body = ('%d %s\n' % (status, why)).encode()
        self.log(c, line, status, '-')
        self.respond(c, status, [('Content-Type', 'text/plain; charset=utf-8'),
                                 ('Content-Length', str(len(body)))] + list(extra),
                     body, head_only, close)

    def handle(self, c, head):
        # Only visible characters and blanks: a bare CR or LF (or any other
        # control) would let a request write headers into an answer.
        if CONTROL.search(head.replace('\r\n', '')):
            return self.answer_error(c, 400, 'pedido malformado', shown(head.split('\r\n', 1)[0]), close=True)
        lines = head.split('\r\n')
        line = lines[0]
        parts = line.split(' ')
        if len(parts) != 3 or not parts[2].startswith('HTTP/1.'):
            return self.answer_error(c, 400, 'isto não é um pedido HTTP', line, close=True)
        method, target, version = parts
        headers = {}
        for h in lines[1:]:
            name, colon, value = h.partition(':')
            if not colon or not name or name != name.strip():
                return self.answer_error(c, 400, 'um cabeçalho malformado', line, close=True)
            headers[name.lower()] = value.strip()
        tokens = {t.strip().lower() for t in headers.get('connection', '').split(',')}
        c.keep_alive = 'keep-alive' in tokens if version == 'HTTP/1.0' else 'close' not in tokens
        if headers.get('content-length', '0') != '0' or 'transfer-encoding' in headers:
            c.keep_alive = False  # a body this server does not read
        head_only = method == 'HEAD'
        if method not in ('GET', 'HEAD'):
            return self.answer_error(c, 501, 'só GET e HEAD', line, close=True, extra=[('Allow', 'GET, HEAD')])
        if not target.isascii():
            return self.answer_error(c, 400, 'um endereço malformado', line, head_only)
        if target.startswith(('http://', 'https://')):
            target = '/' + target.split('/', 3)[3] if target.count('/') >= 3 else '/'
        if not target.startswith('/'):
            return self.answer_error(c, 400, 'isto não é um caminho', line, head_only)
        path = target.split('?', 1)[0].split('#', 1)[0]
        raw = urllib.parse.unquote_to_bytes(path)
        if b'\0' in raw:
            return self.answer_error(c, 400, 'um caractere nulo no caminho', line, head_only)
        try:
            name = raw.decode('utf-8')
        except UnicodeDecodeError:
            return self.answer_error(c, 404, 'este arquivo não existe', line, head_only)
        names = [p for p in name.split('/') if p not in ('', '.')]
        if '..' in names:
            return self.answer_error(c, 400, 'um caminho que sai do site', line, head_only)
        file = os.path.realpath(os.path.join(self.root, *names))
        if not self.inside(file):
            return self.answer_error(c, 403, 'um atalho para fora do site', line, head_only)
        if os.path.isdir(file):
            if not path.endswith('/'):
                # rebuilt from the names, so never "//host/...", another site
                query = target[len(path):]
                here = '/' + ''.join(urllib.parse.quote(n) + '/' for n in names)
                return self.answer_error(c, 301, 'uma pasta', line, head_only, extra=[('Location', here + query)])
            index = os.path.realpath(os.path.join(file, 'index.html'))
            if not (self.inside(index) and os.path.isfile(index)):
                return self.answer_error(c, 403, 'as pastas não são listadas', line, head_only)
            file = index
        elif path.endswith('/'):
            # "/index.html/" is no folder: served, its relative links would break
            return self.answer_error(c, 404, 'este arquivo não existe', line, head_only)
        if not os.path.isfile(file):  # nor a pipe or a device, which could hold the loop
            return self.answer_error(c, 404, 'este arquivo não existe', line, head_only)
        try:
            f = os.fdopen(os.open(file, os.O_RDONLY | os.O_NONBLOCK | os.O_CLOEXEC), 'rb')
        except OSError:
            return self.answer_error(c, 404, 'este arquivo não existe', line, head_only)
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
        if compressible and accepts_gzip(headers.get('accept-encoding')) and 0 < st.st_size <= GZIP_MAX_FILE:
            key = (path, st.st_mtime_ns, st.st_size, st.st_ino)
            if key not in self.gzip_cache:
                # compressed on the worker; the answer is finished when it is
                self.compress_later(key, c, (line, hdrs, f, st, head_only))
                return
            self.gzip_cache.move_to_end(key)
            if self.gzip_cache[key] is not None:
                return self.answer_compressed(c, line, hdrs, f, self.gzip_cache[key], head_only)
        self.answer_plain(c, line, hdrs, f, st, head_only)

    def answer_compressed(self, c, line, hdrs, f, body, head_only):
        f.close()
        hdrs += [('Content-Encoding', 'gzip'), ('Content-Length', str(len(body)))]
        self.log(c, line, 200, len(body))
        self.respond(c, 200, hdrs, body, head_only)

    def answer_plain(self, c, line, hdrs, f, st, head_only):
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

    def compress_later(self, key, c, answer):
        """The connection leaves the selector until its file is compressed;
        one job per version of a file, whoever asks for it meanwhile."""
        c.waiting = True
        self.sel.unregister(c.sock)
        waiters = self.gzip_jobs.get(key)
        if waiters is not None:
            waiters.append((c, answer))
            return
        self.gzip_jobs[key] = [(c, answer)]
        if self.pool is None:
            self.pool = concurrent.futures.ThreadPoolExecutor(max_workers=1)
        self.pool.submit(self.compress, key)

    def compress(self, key):
        """On the worker: the file gzip-compressed, or None when that makes
        it no smaller or it changes while read (zlib lets the loop run)."""
        packed = None
        try:
            with open(key[0], 'rb') as f:
                data = f.read(key[2] + 1)
            if len(data) == key[2] and os.stat(key[0]).st_mtime_ns == key[1]:
                packed = gzip.compress(data, 9, mtime=0)
                if len(packed) >= len(data):
                    packed = None
        except OSError:
            pass
        self.gzip_done.append((key, packed))
        try:
            self.wake_out.send(b'.')
        except OSError:
            pass  # already woken (the buffer is full) or closing

    def compressions_done(self):
        try:
            while self.wake_in.recv(4096):
                pass
        except (BlockingIOError, InterruptedError):
            pass
        while self.gzip_done:
            key, packed = self.gzip_done.popleft()
            path = key[0]
            for old in [k for k in self.gzip_cache if k[0] == path]:
                self.gzip_bytes -= len(self.gzip_cache.pop(old) or b'')
            self.gzip_cache[key] = packed
            self.gzip_bytes += len(packed or b'')
            while self.gzip_bytes > GZIP_CACHE_BYTES and len(self.gzip_cache) > 1:
                self.gzip_bytes -= len(self.gzip_cache.popitem(last=False)[1] or b'')
            for c, (line, hdrs, f, st, head_only) in self.gzip_jobs.pop(key, []):
                c.waiting = False
                if c.sock.fileno() < 0:
                    f.close()
                    continue
                if packed is not None:
                    self.answer_compressed(c, line, hdrs, f, packed, head_only)
                else:
                    self.answer_plain(c, line, hdrs, f, st, head_only)
                self.touch(c)
                self.sel.register(c.sock, selectors.EVENT_WRITE, c)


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
