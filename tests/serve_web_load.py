#!/usr/bin/env python3
"""A class's load on the browser version's server, from this computer only:
IDLE connections that send half a request and are then closed all at once,
with one ordinary request while they are open and one after; then PARALLEL requests at the same moment
(a class opening the page together). Prints the answer times; with --limit-*
fails (exit 1) when one is over its bound. Exit 77: too few file descriptors
allowed for the connections.

    serve_web_load.py PORT [--idle 2000] [--parallel 200] [--limit-idle S] [--limit-parallel S]
"""
import argparse
import resource
import socket
import sys
import threading
import time

HOST = '127.0.0.1'  # never another address


def get(port, path='/', timeout=60.0):
    """One whole GET; returns (status, body length)."""
    with socket.create_connection((HOST, port), timeout=timeout) as s:
        s.sendall(b'GET %s HTTP/1.1\r\nHost: %s:%d\r\nConnection: close\r\n\r\n' % (path.encode(), HOST.encode(), port))
        data = b''
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    head, _, body = data.partition(b'\r\n\r\n')
    return int(head.split(b' ', 2)[1]), len(body)


def idle_then_one(port, n):
    """The idle connections come from a class: 50 from each source address of
    the loopback, 127.0.1.1 on (the server takes a bounded number from one
    address), the requests from 127.0.0.1."""
    socks = []
    for i in range(n):
        s = socket.socket()
        s.settimeout(30)
        try:
            s.bind(('127.0.%d.%d' % (1 + (i // 50) // 250, 1 + (i // 50) % 250), 0))
            s.connect((HOST, port))
            s.sendall(b'GET / HTTP/1.1\r\nHost: x\r\n')  # never finished
        except OSError:
            s.close()
            continue
        socks.append(s)
    opened = len(socks)
    time.sleep(0.5)
    start = time.monotonic()
    while_open, _ = get(port)
    took_open = time.monotonic() - start
    for s in socks:
        s.close()
    start = time.monotonic()
    status, _ = get(port)
    return opened, (while_open, took_open), status, time.monotonic() - start


def parallel(port, n):
    times, statuses = [], []
    lock = threading.Lock()
    go = threading.Event()

    def one():
        go.wait()
        start = time.monotonic()
        try:
            status, _ = get(port)
        except OSError as err:
            status = repr(err)
        with lock:
            times.append(time.monotonic() - start)
            statuses.append(status)

    threads = [threading.Thread(target=one) for _ in range(n)]
    for t in threads:
        t.start()
    go.set()
    for t in threads:
        t.join()
    return statuses, max(times), sorted(times)[len(times) // 2]


def main():
    p = argparse.ArgumentParser()
    p.add_argument('port', type=int)
    p.add_argument('--idle', type=int, default=2000)
    p.add_argument('--parallel', type=int, default=200)
    p.add_argument('--limit-idle', type=float)
    p.add_argument('--limit-parallel', type=float)
    a = p.parse_args()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    want = a.idle + a.parallel + 64
    if soft < want:
        if hard != resource.RLIM_INFINITY and hard < want:
            print('skip: %d connections need %d file descriptors, this system allows %d' % (a.idle, want, hard))
            return 77
        resource.setrlimit(resource.RLIMIT_NOFILE, (want, hard))
    bad = []
    opened, (status_open, took_open), status, took = idle_then_one(a.port, a.idle)
    print('%d idle connections (%d opened): a request answered %s in %.3f s while they are open, %s in %.3f s '
          'after they are closed at once' % (a.idle, opened, status_open, took_open, status, took))
    if opened != a.idle:
        bad.append('only %d of %d connections were taken' % (opened, a.idle))
    for when, st, t in (('while', status_open, took_open), ('after', status, took)):
        if st != 200 or (a.limit_idle is not None and t > a.limit_idle):
            bad.append('%s the idle connections: status %s in %.3f s' % (when, st, t))
    statuses, slowest, median = parallel(a.port, a.parallel)
    print('%d parallel requests: slowest %.3f s, median %.3f s' % (a.parallel, slowest, median))
    if any(s != 200 for s in statuses) or (a.limit_parallel is not None and slowest > a.limit_parallel):
        bad.append('parallel requests: slowest %.3f s, statuses %s' % (slowest, sorted(set(map(str, statuses)))))
    if bad:
        print('\n'.join('FAIL: ' + b for b in bad), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
