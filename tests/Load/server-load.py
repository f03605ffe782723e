#!/usr/bin/env python3
"""Load test of the built application's print server.

Starts the program headless in a private home (local API and AirPrint on, simulation on), then for a bounded time
has many clients at once, from several loopback addresses, ask for the printer attributes (four of them and "all"),
GET /api/status, and print through the API and the IPP queue, a new connection for every request. Passes when the
process is still alive at the end, every connection it accepted got a whole answer, every print it accepted is in
the history once the queue is done, and it then stops cleanly on SIGTERM. Everything stays on this machine's
loopback addresses; the load stops by itself.

Usage: tests/Load/server-load.py PROGRAM [--seconds 20] [--clients 64] [--addresses 8] [--answer-timeout 30]
Prints one line per kind of request and ends with "N passed, N failed".
"""

import argparse
import asyncio
import json
import os
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# The history keeps at most 100 prints: the load sends fewer, each one different, so that every one must be there.
API_PRINTS = 45
IPP_PRINTS = 45


def ipp_attribute(tag, name, values):
    out = b""
    for i, value in enumerate(values):
        n = name.encode() if i == 0 else b""
        v = value if isinstance(value, bytes) else value.encode()
        out += struct.pack(">BH", tag, len(n)) + n + struct.pack(">H", len(v)) + v
    return out


def ipp_request(operation, request_id, port, attributes=(), job=(), data=b""):
    body = struct.pack(">BBHI", 2, 0, operation, request_id) + b"\x01"
    body += ipp_attribute(0x47, "attributes-charset", ["utf-8"])
    body += ipp_attribute(0x48, "attributes-natural-language", ["en"])
    body += ipp_attribute(0x45, "printer-uri", ["ipp://127.0.0.1:%d/ipp/print" % port])
    for tag, name, values in attributes:
        body += ipp_attribute(tag, name, values)
    if job:
        body += b"\x02"
        for tag, name, values in job:
            body += ipp_attribute(tag, name, values)
    return body + b"\x03" + data


def ipp_status(body):
    return struct.unpack(">H", body[2:4])[0] if len(body) >= 8 else None


def ipp_integer(body, name):
    """The first integer value of the named attribute in an IPP answer, or None."""
    key = struct.pack(">H", len(name)) + name.encode()
    at = body.find(key)
    if at < 1 or body[at - 1] != 0x21:
        return None
    at += len(key)
    length = struct.unpack(">H", body[at:at + 2])[0]
    return struct.unpack(">i", body[at + 2:at + 2 + length])[0] if length == 4 else None


def png(rows):
    """A 64-pixel wide greyscale PNG of `rows` rows, striped: each height makes a different print."""
    raw = b"".join(b"\x00" + (b"\x00" if r % 4 == 0 else b"\xff") * 64 for r in range(rows))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 64, rows, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def http_post(path, content_type, body):
    return (f"POST {path} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: {content_type}\r\n"
            f"Content-Length: {len(body)}\r\nConnection: close\r\n\r\n").encode() + body


class Load:
    def __init__(self, port, seconds, clients, addresses, answer_timeout):
        self.port = port
        self.seconds = seconds
        self.clients = clients
        self.addresses = addresses
        self.answer_timeout = answer_timeout
        self.counts = {}
        self.unanswered = []
        self.accepted_titles = []
        self.next_print = 0
        # Alternating, so that both kinds run through the whole load.
        self.print_kinds = [k for pair in zip(["api"] * API_PRINTS, ["ipp"] * IPP_PRINTS) for k in pair]
        self.request_id = 1

    def count(self, kind, outcome):
        self.counts.setdefault(kind, {}).setdefault(outcome, 0)
        self.counts[kind][outcome] += 1

    async def exchange(self, source, request):
        """The whole answer to one request on a new connection from `source`: (status, body), or None when the
        server accepted the connection and closed it, or let it time out, without a whole answer. Raises
        ConnectionRefusedError when it did not accept it."""
        reader, writer = await asyncio.wait_for(
            asyncio.open_connection("127.0.0.1", self.port, local_addr=(source, 0)), self.answer_timeout)
        try:
            writer.write(request)
            await writer.drain()
            answer = await asyncio.wait_for(reader.read(), self.answer_timeout)
        except (ConnectionError, asyncio.TimeoutError):
            return None
        finally:
            writer.close()
        head, _, body = answer.partition(b"\r\n\r\n")
        lines = head.split(b"\r\n")
        if not lines[0].startswith(b"HTTP/1.1 "):
            return None
        length = None
        for line in lines[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value.strip())
        if length is None or len(body) != length:
            return None
        return int(lines[0].split()[1]), body

    def take_print(self, started):
        # The prints are spread over the first four fifths of the load.
        if self.next_print >= len(self.print_kinds):
            return None
        due = started + self.next_print * (self.seconds * 0.8 / len(self.print_kinds))
        if time.monotonic() < due:
            return None
        number = self.next_print
        self.next_print += 1
        return self.print_kinds[number], number

    def request(self, client, turn, started):
        taken = self.take_print(started)
        self.request_id += 1
        if taken:
            kind, number = taken
            title = f"load-{kind}-{number}"
            if kind == "api":
                markdown = f"# Load {number}\n" + "- line\n" * (number % 7 + 1)
                return "api print", title, http_post(f"/api/print/markdown?title={title}", "text/markdown",
                                                     markdown.encode())
            body = ipp_request(0x0002, self.request_id, self.port,
                               attributes=[(0x42, "job-name", [title]), (0x49, "document-format", ["image/png"])],
                               data=png(8 + number))
            return "ipp print", title, http_post("/ipp/print", "application/ipp", body)
        kind = ("attributes four", "attributes all", "api status")[(client + turn) % 3]
        if kind == "api status":
            return kind, None, b"GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"
        names = ["all"] if kind == "attributes all" else ["printer-state", "printer-state-reasons",
                                                          "printer-state-message", "printer-is-accepting-jobs"]
        body = ipp_request(0x000B, self.request_id, self.port, attributes=[(0x44, "requested-attributes", names)])
        return kind, None, http_post("/ipp/print", "application/ipp", body)

    async def client(self, client, started, deadline):
        source = f"127.0.0.{2 + client % self.addresses}"
        turn = 0
        while time.monotonic() < deadline:
            kind, title, request = self.request(client, turn, started)
            turn += 1
            try:
                answer = await self.exchange(source, request)
            except (ConnectionRefusedError, asyncio.TimeoutError, OSError):
                self.count(kind, "not accepted")
                await asyncio.sleep(0.05)
                continue
            if answer is None:
                self.count(kind, "unanswered")
                self.unanswered.append(kind)
                continue
            status, body = answer
            if kind == "ipp print":
                accepted = status == 200 and ipp_status(body) == 0 and ipp_integer(body, "job-id") is not None
            elif kind.startswith("attributes"):
                accepted = status == 200 and ipp_status(body) == 0
            else:
                accepted = status == 200
            self.count(kind, "answered" if accepted else f"answered {status}")
            if accepted and title:
                self.accepted_titles.append(title)

    async def run(self):
        started = time.monotonic()
        deadline = started + self.seconds
        await asyncio.gather(*(self.client(i, started, deadline) for i in range(self.clients)))

    def unfinished_jobs(self):
        """The queue's jobs not yet finished, or None when it did not answer."""
        body = ipp_request(0x000A, 1, self.port, attributes=[(0x44, "which-jobs", ["not-completed"])])
        try:
            answer = asyncio.run(self.exchange("127.0.0.1", http_post("/ipp/print", "application/ipp", body)))
        except OSError:
            return None
        if not answer or answer[0] != 200:
            return None
        # Each job comes as a job-attributes group (tag 0x02) of its own.
        groups = 0
        data = answer[1][8:]
        at = 0
        while at < len(data):
            tag = data[at]
            if tag == 0x03:
                break
            if tag < 0x10:
                groups += tag == 0x02
                at += 1
                continue
            name_length = struct.unpack(">H", data[at + 1:at + 3])[0]
            value_length = struct.unpack(">H", data[at + 3 + name_length:at + 5 + name_length])[0]
            at += 5 + name_length + value_length
        return groups


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--clients", type=int, default=64)
    parser.add_argument("--addresses", type=int, default=8)
    parser.add_argument("--answer-timeout", type=float, default=30)
    arguments = parser.parse_args()

    home = tempfile.mkdtemp(prefix="quillop-load-")
    folders = {name: os.path.join(home, name) for name in ("config", "data", "cache", "state", "runtime")}
    for folder in folders.values():
        os.makedirs(folder, mode=0o700)
    os.makedirs(os.path.join(folders["config"], "Quillop"))
    port = free_port()
    with open(os.path.join(folders["config"], "Quillop", "Quillop.conf"), "w") as settings:
        settings.write(f"[General]\nserverEnabled=true\nserverPort={port}\nairPrintEnabled=true\nsimulate=true\n")
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=folders["config"], XDG_DATA_HOME=folders["data"],
                       XDG_CACHE_HOME=folders["cache"], XDG_STATE_HOME=folders["state"],
                       XDG_RUNTIME_DIR=folders["runtime"], QT_QPA_PLATFORM="offscreen",
                       DBUS_SESSION_BUS_ADDRESS=f"unix:path={folders['runtime']}/no-bus",
                       DBUS_SYSTEM_BUS_ADDRESS=f"unix:path={folders['runtime']}/no-bus")
    environment.pop("DISPLAY", None)
    log_path = os.path.join(home, "quillop.log")
    log = open(log_path, "wb")
    app = subprocess.Popen([arguments.program], env=environment, stdout=log, stderr=subprocess.STDOUT)
    failures = []
    load = Load(port, arguments.seconds, arguments.clients, arguments.addresses, arguments.answer_timeout)
    try:
        up = time.monotonic() + 60
        while time.monotonic() < up and app.poll() is None:
            try:
                if asyncio.run(load.exchange("127.0.0.1", b"GET /api/status HTTP/1.1\r\nConnection: close\r\n\r\n")):
                    break
            except OSError:
                pass
            time.sleep(0.2)
        else:
            failures.append("the application did not start answering")
        if not failures:
            asyncio.run(load.run())
            for kind in sorted(load.counts):
                print(f"{kind}: " + ", ".join(f"{n} {outcome}" for outcome, n in sorted(load.counts[kind].items())))
            if app.poll() is not None:
                failures.append(f"the application ended during the load (status {app.returncode})")
            if load.unanswered:
                failures.append(f"{len(load.unanswered)} accepted connections got no whole answer")
            if not any(title.startswith("load-ipp") for title in load.accepted_titles) or \
                    not any(title.startswith("load-api") for title in load.accepted_titles):
                failures.append("the load printed nothing through the API or through IPP")
        if not failures:
            # The queue prints its jobs one after another: wait until it is done.
            done = time.monotonic() + 120
            while time.monotonic() < done and load.unfinished_jobs() != 0:
                time.sleep(0.5)
            if load.unfinished_jobs() != 0:
                failures.append("the IPP queue did not finish its jobs")
        if app.poll() is None:
            app.send_signal(signal.SIGTERM)
            try:
                app.wait(30)
            except subprocess.TimeoutExpired:
                app.kill()
                app.wait()
                failures.append("the application did not stop on SIGTERM")
            else:
                if app.returncode != 0:
                    failures.append(f"the application stopped with status {app.returncode}")
        elif not failures:
            failures.append(f"the application ended by itself (status {app.returncode})")
        if not failures:
            with open(os.path.join(folders["data"], "Quillop", "History", "history.json")) as index:
                recorded = {entry.get("title") for entry in json.load(index)}
            missing = [title for title in load.accepted_titles if title not in recorded]
            print(f"prints accepted: {len(load.accepted_titles)}, in the history: "
                  f"{len(load.accepted_titles) - len(missing)}")
            if missing:
                failures.append(f"{len(missing)} accepted prints are not in the history: {missing[:5]}")
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
        log.close()
    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        with open(log_path, "rb") as output:
            tail = output.read()[-4000:].decode(errors="replace")
        print("the application's output ends:\n" + tail)
    else:
        subprocess.run(["rm", "-rf", home])
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
