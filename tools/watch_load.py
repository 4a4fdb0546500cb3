#!/usr/bin/env python3
"""The ticket watch's cost on the wire: one attendant's watch against the demo server.

Does what the client's TicketWatch does, with the same rhythm: the queue and the open list every
5 s with If-None-Match (the ETag of the list applied last), and a ticket's messages only when the
ticket's last_message_at differs from the one last read (the window hidden: nothing is ever seen,
so every change is read once). The server runs with its default inbox and its simulated
clientele on. Prints requests and bytes received per minute (bodies as sent, gzip, plus header
lines), split into list polls and message reads; and the same for the inbox's own poll of one tab
(its list and the counters every 5 s) for comparison. Prints figures only.
"""

import argparse
import gzip
import http.client
import json
import subprocess
import time
import urllib.parse


class Client:
    def __init__(self, origin, token):
        self.host, self.port, self.token = origin.hostname, origin.port, token
        self.tags = {}
        self.totals = {}

    def get(self, path, kind, conditional=True):
        headers = {"Authorization": "Bearer " + self.token, "Accept": "application/json",
                   "Accept-Encoding": "gzip"}
        if conditional and path in self.tags:
            headers["If-None-Match"] = self.tags[path]
        connection = http.client.HTTPConnection(self.host, self.port, timeout=30)
        try:
            connection.request("GET", path, headers=headers)
            response = connection.getresponse()
            body = response.read()
            received = len(body) + sum(len(k) + len(v) + 4 for k, v in response.getheaders())
            total = self.totals.setdefault(kind, {"requests": 0, "bytes": 0, "not_modified": 0})
            total["requests"] += 1
            total["bytes"] += received
            total["not_modified"] += response.status == 304
            if response.status != 200:
                return None
            if conditional and response.getheader("ETag"):
                self.tags[path] = response.getheader("ETag")
            if response.getheader("Content-Encoding") == "gzip":
                body = gzip.decompress(body)
            return json.loads(body)
        finally:
            connection.close()


def watch(client, seconds):
    moments, read = {}, {}
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        started = time.monotonic()
        for status in ("queue", "open"):
            tickets = client.get(f"/api/tickets?status={status}", "watch lists")
            if tickets is not None:
                moments[status] = {t["id"]: t.get("last_message_at") for t in tickets}
        for listed in moments.values():
            for ticket, moment in listed.items():
                if moment and read.get(ticket) != moment:
                    client.get(f"/api/tickets/{ticket}/messages", "watch messages", False)
                    read[ticket] = moment
        time.sleep(max(0.0, 5.0 - (time.monotonic() - started)))


def inbox(client, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        started = time.monotonic()
        client.get("/api/tickets?status=open", "inbox list")
        client.get("/api/tickets/stats", "inbox counters")
        time.sleep(max(0.0, 5.0 - (time.monotonic() - started)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("server", help="the kovalinth-devserver program")
    parser.add_argument("--seconds", type=float, default=120)
    args = parser.parse_args()
    server = subprocess.Popen([args.server, "--port", "0", "--life"], stdout=subprocess.PIPE,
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
        for name, run in (("inbox alone", inbox), ("watch", watch)):
            client = Client(origin, token)
            run(client, args.seconds)
            minutes = args.seconds / 60
            for kind, total in client.totals.items():
                print(f"{name:>11} / {kind:<15}: {total['requests'] / minutes:6.1f} requests "
                      f"and {total['bytes'] / minutes / 1e3:8.1f} kB per minute "
                      f"({total['not_modified']} of {total['requests']} answered 304)",
                      flush=True)
    finally:
        server.terminate()
        server.wait(20)


if __name__ == "__main__":
    main()
