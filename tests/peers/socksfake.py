#!/usr/bin/python3
"""A SOCKS5 proxy that misbehaves as real proxies never do, for the platform's proxy client.

It listens on the given loopback address (port 0: a free one), prints "PORT <n>" and serves
each client in a thread by the chosen mode:
  short    answers the greeting with three bytes (5, 0, 0)
  silent   reads and never answers
  split    accepts without authentication, sends every reply one byte at a time and then
           relays the connection to the requested IPv4 peer (a working proxy in slow motion)
It ends when its standard input closes or the process is killed.

By hand:  python3 socksfake.py --host 127.0.18.9 --mode split
"""
import argparse
import socket
import sys
import threading
import time


def recv_exact(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data


def send_split(conn, data):
    for b in data:
        conn.sendall(bytes([b]))
        time.sleep(0.002)


def pump(src, dst):
    try:
        while True:
            data = src.recv(65536)
            if not data:
                break
            dst.sendall(data)
    except OSError:
        pass
    for s in (src, dst):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def serve(conn, mode):
    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    try:
        head = recv_exact(conn, 2)
        recv_exact(conn, head[1])
        if mode == "silent":
            while conn.recv(4096):
                pass
            return
        if mode == "short":
            conn.sendall(bytes([5, 0, 0]))
            return
        send_split(conn, bytes([5, 0]))
        req = recv_exact(conn, 10)
        ip = socket.inet_ntoa(req[4:8])
        port = int.from_bytes(req[8:10], "big")
        peer = socket.create_connection((ip, port), timeout=5)
        peer.settimeout(None)
        bound = socket.inet_aton(peer.getsockname()[0]) + peer.getsockname()[1].to_bytes(2, "big")
        send_split(conn, bytes([5, 0, 0, 1]) + bound)
        threading.Thread(target=pump, args=(peer, conn), daemon=True).start()
        pump(conn, peer)
    except (OSError, ConnectionError):
        pass
    finally:
        conn.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--mode", choices=["short", "silent", "split"], required=True)
    args = ap.parse_args()
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind((args.host, args.port))
    srv.listen(16)
    print("PORT %d" % srv.getsockname()[1], flush=True)

    def accept_loop():
        while True:
            conn, _ = srv.accept()
            threading.Thread(target=serve, args=(conn, args.mode), daemon=True).start()

    threading.Thread(target=accept_loop, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
