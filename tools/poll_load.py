#!/usr/bin/env python3
"""Poll load on the demo server: N simulated attendants polling with the client's rhythm.

Each attendant asks for the open list and the counters every 5 s and for a conversation every
3 s (phases spread at random), asking for gzip as the client does; with validators it sends
back the ETag of the last answer it got (If-None-Match), as the client does. The server runs
with a 1,000-ticket inbox, a 5,000-message conversation and its simulated clientele on.

Prints, per N and mode: the bytes the attendants received per attendant-minute, the server's
processor time per attendant-minute (from /proc), and how many attendants one server core would
hold at that cost. Every attendant signs in as the demo account; each request opens its own
connection (the demo server keeps a worker thread per kept-alive connection, which would limit
the load to its pool rather than to its work). Prints figures only; never fails on a figure.
"""

import argparse
import http.client
import json
import os
import random
import subprocess
import threading
import time
import urllib.parse

RHYTHM = [("/api/tickets?status=open", 5.0), ("/api/tickets/stats", 5.0),
          ("/api/tickets/1/messages", 3.0)]


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Attendant(threading.Thread):
    def __init__(self, origin, token, validators, stop, totals, lock):
        super().__init__(daemon=True)
        self.host, self.port = origin.hostname, origin.port
        self.token, self.validators, self.stop = token, validators, stop
        self.totals, self.lock = totals, lock
        self.tags = {}

    def fetch(self, path):
        headers = {"Authorization": "Bearer " + self.token, "Accept": "application/json",
                   "Accept-Encoding": "gzip", "Connection": "close"}
        if self.validators and path in self.tags:
            headers["If-None-Match"] = self.tags[path]
        connection = http.client.HTTPConnection(self.host, self.port, timeout=30)
        try:
            connection.request("GET", path, headers=headers)
            response = connection.getresponse()
            body = response.read()
            received = len(body) + sum(len(k) + len(v) + 4 for k, v in response.getheaders())
            if response.status == 200 and response.getheader("ETag"):
                self.tags[path] = response.getheader("ETag")
            with self.lock:
                self.totals["bytes"] += received
                self.totals["requests"] += 1
                self.totals["not_modified"] += response.status == 304
        except OSError:
            with self.lock:
                self.totals["failed"] += 1
        finally:
            connection.close()

    def run(self):
        due = [(random.uniform(0, period), path, period) for path, period in RHYTHM]
        while not self.stop.is_set():
            due.sort()
            at, path, period = due[0]
            wait = at - time.monotonic() + self.started
            if wait > 0 and self.stop.wait(wait):
                return
            self.fetch(path)
            due[0] = (at + period, path, period)


def run_load(origin, token, server_pid, attendants, seconds, validators):
    stop = threading.Event()
    lock = threading.Lock()
    totals = {"bytes": 0, "requests": 0, "not_modified": 0, "failed": 0}
    threads = [Attendant(origin, token, validators, stop, totals, lock) for _ in range(attendants)]
    cpu_before = cpu_seconds(server_pid)
    started = time.monotonic()
    for thread in threads:
        thread.started = started
        thread.start()
    time.sleep(seconds)
    stop.set()
    for thread in threads:
        thread.join(60)
    elapsed_minutes = (time.monotonic() - started) / 60
    cpu = cpu_seconds(server_pid) - cpu_before
    expected = attendants * seconds * sum(1 / period for _, period in RHYTHM)
    per_minute = attendants * elapsed_minutes
    cpu_per = cpu / per_minute
    print(f"{attendants:>4} {'with' if validators else 'without':>7} validators: "
          f"{totals['bytes'] / per_minute / 1e3:9.1f} kB per attendant-minute, "
          f"server CPU {cpu_per * 1e3:7.1f} ms per attendant-minute "
          f"(one core holds about {60 / cpu_per if cpu_per else float('inf'):7.0f}); "
          f"{totals['requests']} requests of {expected:.0f} due, "
          f"{totals['not_modified']} answered 304, {totals['failed']} failed", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("server", help="the kovalinth-devserver program")
    parser.add_argument("--attendants", default="50,200,500")
    parser.add_argument("--seconds", type=float, default=30)
    args = parser.parse_args()

    server = subprocess.Popen([args.server, "--port", "0", "--tickets", "1000", "--messages",
                               "5000", "--life"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    try:
        origin = urllib.parse.urlparse(server.stdout.readline().strip())
        connection = http.client.HTTPConnection(origin.hostname, origin.port, timeout=30)
        connection.request("POST", "/api/auth/login",
                           body=json.dumps({"email": "ana.lima@demo.test",
                                            "password": "demo1234"}),
                           headers={"Content-Type": "application/json"})
        token = json.loads(connection.getresponse().read())["token"]
        connection.close()
        for attendants in (int(n) for n in args.attendants.split(",")):
            for validators in (False, True):
                run_load(origin, token, server.pid, attendants, args.seconds, validators)
    finally:
        server.terminate()
        server.wait(20)


if __name__ == "__main__":
    main()
