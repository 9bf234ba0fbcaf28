#!/usr/bin/env python3
"""One student's laptop against the classroom's server, from this computer
only (127.0.0.1): each attack runs for a bounded time while a prober asks
for a small file every PROBE seconds on a fresh connection and times the
answer; the server's memory (its VmRSS and VmHWM) is read from /proc when
its process id is given. Then the answers a request must not be able to
twist. Prints one line per attack; with --limit-probe S, fails (exit 1) when
a fresh request took longer, and with --limit-rss MB when the server's
resident memory grew past it.

    serve_attacks.py PORT [--pid PID] [--scale small|full] [--limit-probe S] [--limit-rss MB]
                     [--big-file NAME] [--only NAME,...]

--scale full is the classroom's worst case (500 connections pipelining 1,000
requests each, 15,000 connections holding a 16,000-byte header); small is a
short run of the same (the suite's). --big-file names a large compressible
file of the site (the compression attack asks for it).
"""
import argparse
import os
import resource
import socket
import statistics
import sys
import threading
import time

HOST = '127.0.0.1'  # never another address
# The prober is another student: another source address of the loopback
# (the server counts connections per client address).
PROBER = '127.0.0.9'
SCALES = {
    'small': dict(pipe_conns=50, pipe_reqs=200, loop_clients=4, slow_conns=1000, sources=8, seconds=1.5),
    'full': dict(pipe_conns=500, pipe_reqs=1000, loop_clients=4, slow_conns=15000, sources=60, seconds=10.0),
}
PROBE = 0.05


def memory(pid):
    """(VmRSS, VmHWM) in MB, or (None, None)."""
    if not pid:
        return None, None
    got = {}
    try:
        with open('/proc/%d/status' % pid) as f:
            for line in f:
                k, _, v = line.partition(':')
                if k in ('VmRSS', 'VmHWM'):
                    got[k] = int(v.split()[0]) / 1024
    except OSError:
        return None, None
    return got.get('VmRSS'), got.get('VmHWM')


def exchange(port, request, timeout=10.0, source=None):
    """Sends one request on a fresh connection; the whole answer (the server
    closes it: Connection: close)."""
    with socket.create_connection((HOST, port), timeout=timeout, source_address=(source, 0) if source else None) as s:
        s.sendall(request)
        data = b''
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    return data


def status_of(answer):
    try:
        return int(answer.split(b' ', 2)[1])
    except (IndexError, ValueError):
        return None


def probe_once(port, path):
    start = time.monotonic()
    try:
        got = exchange(port, b'GET %s HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n' % path.encode(),
                       source=PROBER)
        status = status_of(got)
    except OSError as err:
        status = repr(err)
    return status, time.monotonic() - start


class Prober(threading.Thread):
    def __init__(self, port, path):
        super().__init__(daemon=True)
        self.port, self.path = port, path
        self.times, self.bad = [], []
        self.stop = threading.Event()
        self.t0 = time.monotonic()

    def run(self):
        while not self.stop.is_set():
            status, took = probe_once(self.port, self.path)
            self.times.append(took)
            if took > 0.05 and os.environ.get('SERVE_ATTACKS_DEBUG'):
                print('  slow probe at +%.2f s: %.1f ms' % (time.monotonic() - self.t0, took * 1000))
            if status != 200:
                self.bad.append(status)
            self.stop.wait(PROBE)


def pipeline(port, n, reqs, until, stop):
    """n connections that each send reqs requests at once and read nothing."""
    burst = b'GET / HTTP/1.1\r\nHost: x\r\n\r\n' * reqs
    socks = []
    for _ in range(n):
        s = socket.socket()
        s.settimeout(5)
        try:
            s.connect((HOST, port))
            s.setblocking(False)
        except OSError:
            s.close()
            continue
        socks.append([s, memoryview(burst)])
    while time.monotonic() < until and not stop.is_set():
        moved = False
        for item in socks:
            if item[1]:
                try:
                    sent = item[0].send(item[1])
                    item[1] = item[1][sent:]
                    moved = True
                except (BlockingIOError, InterruptedError):
                    pass
                except OSError:
                    item[1] = b''
        if not moved:
            time.sleep(0.05)
    return socks


def head_loop(port, until):
    """A client that loops on HEAD / (100 pipelined at a time) and reads every answer."""
    burst = b'HEAD / HTTP/1.1\r\nHost: x\r\n\r\n' * 100
    try:
        s = socket.create_connection((HOST, port), timeout=10)
        while time.monotonic() < until:
            s.sendall(burst)
            got = 0
            while got < 100:
                chunk = s.recv(1 << 20)
                if not chunk:
                    return
                got += chunk.count(b'HTTP/1.1 ')
        s.close()
    except OSError:
        pass


def source(i, sources):
    """The source address of the i-th connection of an attack from that many
    machines (127.0.0.1 for one; the prober's is never among them)."""
    return '127.0.0.1' if sources <= 1 else '127.0.%d.%d' % (1 + (i % sources) // 250, 1 + (i % sources) % 250)


def slow_headers(port, n, until, sources=1):
    """n connections that each send 16,000 bytes of one header, then one more
    byte a second, never ending the request."""
    socks = []
    for i in range(n):
        s = socket.socket()
        s.settimeout(5)
        try:
            s.bind((source(i, sources), 0))
            s.connect((HOST, port))
            s.sendall(b'GET / HTTP/1.1\r\nHost: x\r\nX-Pad: ' + b'a' * 15970)
            s.setblocking(False)
        except OSError:
            s.close()
            continue
        socks.append(s)
        if time.monotonic() > until:
            break
    opened = len(socks)
    while time.monotonic() < until:
        for s in socks:
            try:
                s.send(b'a')
            except OSError:
                pass
        time.sleep(1.0)
    return socks, opened


def big_file_loop(port, path, until):
    """Asks, again and again, for a large compressible file, gzip accepted."""
    n = 0
    while time.monotonic() < until:
        try:
            exchange(port, b'GET /%s HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\nConnection: close\r\n\r\n'
                     % path.encode(), timeout=60)
            n += 1
        except OSError:
            break
    return n


def run_attack(name, port, pid, probe_path, body):
    """Runs body (which returns a note and what to close) with the prober on;
    the slowest and median fresh request, memory at the peak and after."""
    rss0, _ = memory(pid)
    prober = Prober(port, probe_path)
    prober.start()
    note, held = body()
    prober.stop.set()
    prober.join()
    rss, hwm = memory(pid)
    for s in held or []:
        (s[0] if isinstance(s, list) else s).close()
    time.sleep(1.0)
    after, _ = memory(pid)
    t = prober.times or [float('nan')]
    return dict(name=name, note=note, slowest=max(t), median=statistics.median(t), probes=len(prober.times),
                bad=prober.bad, rss0=rss0, rss=rss, hwm=hwm, after=after)


def checks(port):
    """The answers a request must not be able to twist: (what, fault or None)."""
    out = []

    def ask(raw):
        try:
            return exchange(port, raw)
        except OSError as err:
            return repr(err).encode()

    head = ask(b'GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n').split(b'\r\n\r\n', 1)[0].lower()
    for h in (b'content-security-policy:', b'referrer-policy:', b'x-content-type-options: nosniff'):
        out.append(('header ' + h.decode().rstrip(':'), None if h in head else 'missing'))
    csp = [ln for ln in head.split(b'\r\n') if ln.startswith(b'content-security-policy:')]
    if csp and b'frame-ancestors' in csp[0]:
        out.append(('the page may be framed', 'frame-ancestors in the policy'))
    if b'x-frame-options' in head:
        out.append(('the page may be framed', 'X-Frame-Options'))
    big = ask(b'GET / HTTP/1.1\r\nHost: x\r\nX-Pad: ' + b'a' * 24000 + b'\r\nConnection: close\r\n\r\n')
    out.append(('a 24 KB header in one packet', None if status_of(big) == 431 else 'status %s' % status_of(big)))
    lf = ask(b'GET /guia?a\nSet-Cookie:pwn=1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n')
    out.append(('a bare line feed in the request line',
                None if status_of(lf) == 400 and b'set-cookie' not in lf.lower() else repr(lf[:200])))
    cr = ask(b'GET /guia?a\rSet-Cookie:pwn=1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n')
    out.append(('a bare carriage return in the request line',
                None if status_of(cr) == 400 and b'set-cookie' not in cr.lower() else repr(cr[:200])))
    for target in (b'//guia', b'///guia', b'/./guia', b'/%2fguia'):
        r = ask(b'GET ' + target + b' HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n')
        loc = [ln for ln in r.split(b'\r\n\r\n', 1)[0].split(b'\r\n') if ln.lower().startswith(b'location:')]
        fault = None
        if loc and (loc[0].split(b':', 1)[1].strip().startswith(b'//') or b'\\' in loc[0]):
            fault = loc[0].decode('latin-1')
        out.append(('GET %s redirects within the site' % target.decode(), fault))
    r = ask(b'GET /index.html/ HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n')
    out.append(('/index.html/ is not the page', None if status_of(r) == 404 else 'status %s' % status_of(r)))
    return out


def main():
    p = argparse.ArgumentParser()
    p.add_argument('port', type=int)
    p.add_argument('--pid', type=int)
    p.add_argument('--scale', choices=SCALES, default='small')
    p.add_argument('--limit-probe', type=float)
    p.add_argument('--limit-rss', type=float)
    p.add_argument('--big-file')
    p.add_argument('--probe-path', default='/manifest.webmanifest')
    p.add_argument('--only')
    a = p.parse_args()
    sc = SCALES[a.scale]
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    want = max(sc['slow_conns'], sc['pipe_conns']) + 256
    if soft < want:
        if hard != resource.RLIM_INFINITY and hard < want:
            print('skip: the attacks need %d file descriptors, this system allows %d' % (want, hard))
            return 77
        resource.setrlimit(resource.RLIMIT_NOFILE, (want, hard))
    port, secs = a.port, sc['seconds']
    only = set(a.only.split(',')) if a.only else None
    results = []
    _, idle_ms = probe_once(port, a.probe_path)
    print('a fresh request when idle: %.1f ms' % (idle_ms * 1000))

    def want_attack(name):
        return only is None or name in only

    if want_attack('pipeline'):
        stop = threading.Event()

        def body():
            socks = pipeline(port, sc['pipe_conns'], sc['pipe_reqs'], time.monotonic() + secs, stop)
            return '%d connections, %d pipelined requests each, nothing read' % (len(socks), sc['pipe_reqs']), socks
        results.append(run_attack('pipeline', port, a.pid, a.probe_path, body))
    if want_attack('head-loop'):
        def body():
            until = time.monotonic() + secs
            ts = [threading.Thread(target=head_loop, args=(port, until)) for _ in range(sc['loop_clients'])]
            for t in ts:
                t.start()
            for t in ts:
                t.join()
            return '%d clients looping on HEAD / and reading' % len(ts), []
        results.append(run_attack('head-loop', port, a.pid, a.probe_path, body))
    if want_attack('slow-headers'):
        def body():
            socks, opened = slow_headers(port, sc['slow_conns'], time.monotonic() + secs)
            return '%d connections holding a 16,000-byte header, a byte a second' % opened, socks
        results.append(run_attack('slow-headers', port, a.pid, a.probe_path, body))
    if want_attack('slow-headers-class'):
        def body():
            socks, opened = slow_headers(port, sc['slow_conns'], time.monotonic() + secs, sources=sc['sources'])
            return '%d connections from %d addresses holding a 16,000-byte header, a byte a second' % (
                opened, sc['sources']), socks
        results.append(run_attack('slow-headers-class', port, a.pid, a.probe_path, body))
    if want_attack('compression') and a.big_file:
        def body():
            n = big_file_loop(port, a.big_file, time.monotonic() + secs)
            return '%s asked for %d times, gzip accepted' % (a.big_file, n), []
        results.append(run_attack('compression', port, a.pid, a.probe_path, body))

    bad = []
    for r in results:
        mem = ''
        if r['rss'] is not None:
            mem = '; memory %.0f MB before, %.0f MB at the end (peak %.0f MB), %.0f MB 1 s after' % (
                r['rss0'], r['rss'], r['hwm'], r['after'])
        print('%-18s %s: fresh request slowest %.1f ms, median %.1f ms (%d probes)%s' % (
            r['name'], r['note'], r['slowest'] * 1000, r['median'] * 1000, r['probes'], mem))
        if r['bad']:
            bad.append('%s: fresh requests failed: %s' % (r['name'], sorted(set(map(str, r['bad'])))))
        if a.limit_probe is not None and r['slowest'] > a.limit_probe:
            bad.append('%s: a fresh request took %.3f s' % (r['name'], r['slowest']))
        if a.limit_rss is not None and r['hwm'] is not None and r['hwm'] > a.limit_rss:
            bad.append('%s: the server grew to %.0f MB' % (r['name'], r['hwm']))
    if only is None or 'checks' in only:
        for what, fault in checks(port):
            print('%-40s %s' % (what, 'ok' if fault is None else 'FAULT: ' + fault))
            if fault:
                bad.append('%s: %s' % (what, fault))
    if bad:
        print('\n'.join('FAIL: ' + b for b in bad), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
