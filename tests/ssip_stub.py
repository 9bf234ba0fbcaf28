#!/usr/bin/env python3
"""A speech service for tests: listens on a unix socket, answers the
commands a client of the speech-dispatcher protocol (SSIP) sends, and
writes what it was asked to one line per request into a record file:
    SPEAK<TAB>priority<TAB>language<TAB>punctuation<TAB>rate<TAB>text
    CANCEL
Usage: ssip_stub.py SOCKET RECORD [--slow SECONDS] [--mute] [--flood]
--slow waits before answering each SPEAK, as a busy server would;
--mute reads but never answers, as a hung one would;
--flood answers a SPEAK with a reply that never ends."""
import os
import socket
import sys
import threading
import time

sock_path, record_path = sys.argv[1], sys.argv[2]
slow = float(sys.argv[sys.argv.index("--slow") + 1]) if "--slow" in sys.argv else 0.0
mute = "--mute" in sys.argv
flood = "--flood" in sys.argv
record_lock = threading.Lock()
record = open(record_path, "w", encoding="utf-8")


def note(line):
    with record_lock:
        record.write(line + "\n")
        record.flush()


REPLIES = {
    "CLIENT_NAME": "208 OK CLIENT NAME SET",
    "LANGUAGE": "201 OK LANGUAGE SET",
    "PRIORITY": "202 OK PRIORITY SET",
    "RATE": "203 OK RATE SET",
    "PUNCTUATION": "205 OK PUNCTUATION SET",
}


def serve(conn):
    state = {"PRIORITY": "text", "LANGUAGE": "-", "PUNCTUATION": "-", "RATE": "-"}
    f = conn.makefile("rb")
    msg_id = 0

    def reply(*lines):
        conn.sendall("".join(l + "\r\n" for l in lines).encode())

    while True:
        raw = f.readline()
        if not raw:
            return
        line = raw.decode("utf-8", "replace").rstrip("\r\n")
        if mute:
            continue
        words = line.split(" ")
        cmd = words[0].upper()
        if cmd == "SET" and len(words) >= 4:
            what = words[2].upper()
            if what in state:
                state[what] = " ".join(words[3:])
            reply(REPLIES.get(what, "200 OK"))
        elif cmd == "SPEAK" and flood:
            note("FLOOD")
            try:
                while True:
                    conn.sendall(b"225-" + b"x" * 4000 + b"\r\n")
            except OSError:
                return
        elif cmd == "SPEAK":
            reply("230 OK RECEIVING DATA")
            text = []
            while True:
                data = f.readline()
                if not data:
                    return
                data = data.decode("utf-8", "replace").rstrip("\r\n")
                if data == ".":
                    break
                text.append(data[1:] if data.startswith("..") else data)
            note("SPEAK\t%s\t%s\t%s\t%s\t%s" % (state["PRIORITY"], state["LANGUAGE"],
                                                 state["PUNCTUATION"], state["RATE"], "\\n".join(text)))
            if slow:
                time.sleep(slow)
            msg_id += 1
            reply("225-%d" % msg_id, "225 OK MESSAGE QUEUED")
        elif cmd in ("CANCEL", "STOP"):
            note(cmd)
            reply("210 OK CANCELED" if cmd == "CANCEL" else "210 OK STOPPED")
        elif cmd == "QUIT":
            reply("231 HAPPY HACKING")
            return
        else:
            reply("200 OK")


if os.path.exists(sock_path):
    os.unlink(sock_path)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sock_path)
server.listen(4)
while True:
    c, _ = server.accept()
    threading.Thread(target=serve, args=(c,), daemon=True).start()
