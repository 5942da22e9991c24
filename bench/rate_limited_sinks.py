#!/usr/bin/env python3
"""Printers on loopback for the fleet benchmark: COUNT TCP sinks on 127.0.0.1 that each take at
most RATE bytes a second, as a slow printer does, and write one line per job that ended
("PORT BYTES SHA256") to LOG. The ports, one a line, go to PORTS once every sink listens. The
sinks stop by themselves after SECONDS.

Usage: rate_limited_sinks.py COUNT RATE PORTS LOG SECONDS
"""
import asyncio
import hashlib
import socket
import sys
import time


async def main(count, rate, ports_file, log_file, seconds):
    log = open(log_file, "a", buffering=1)

    def serve(port_box):
        async def on_job(reader, writer):
            digest, total, began = hashlib.sha256(), 0, time.monotonic()
            while True:
                piece = await reader.read(64 * 1024)
                if not piece:
                    break
                digest.update(piece)
                total += len(piece)
                ahead = total / rate - (time.monotonic() - began)
                if ahead > 0:  # faster than the printer takes it: wait
                    await asyncio.sleep(ahead)
            log.write(f"{port_box[0]} {total} {digest.hexdigest()}\n")
            writer.close()

        return on_job

    servers, ports = [], []
    for _ in range(count):
        box = [0]
        # A small receive buffer, so that the sender feels the printer's pace.
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 64 * 1024)
        listener.bind(("127.0.0.1", 0))
        listener.listen(4)
        server = await asyncio.start_server(serve(box), sock=listener)
        box[0] = listener.getsockname()[1]
        servers.append(server)
        ports.append(box[0])
    with open(ports_file, "w") as out:
        out.write("".join(f"{port}\n" for port in ports))
    await asyncio.sleep(seconds)


if __name__ == "__main__":
    count, rate, ports, log, seconds = sys.argv[1:6]
    asyncio.run(main(int(count), float(rate), ports, log, float(seconds)))
