"""A relay in front of an FTP server, on 127.0.0.1 only, that cuts uploads.

Usage: ftp_relay.py <server port> <bytes> <uploads>

Listens on a free port below 32768 and prints "port <n>" and "ready". Each connection
is relayed to the server on 127.0.0.1:<server port>, line by line; the
server's passive answers ("227 ..." and "229 ...") are rewritten to a port
of the relay's own, so that every data connection passes through it too.

The first <uploads> data connections that carry <bytes> bytes from the
client are cut there: the server is handed exactly <bytes> bytes and then
the end of the data (so it keeps that many), and the client's side is reset,
as a connection broken on the way is. A claim's empty STOR and every
listing pass untouched. What the server then answers on the control
connection reaches the client as it comes.
"""
import random
import re
import socket
import struct
import sys
import threading

server_port = int(sys.argv[1])
cut_at = int(sys.argv[2])
cuts = {"left": int(sys.argv[3])}
lock = threading.Lock()

PASV = re.compile(r"^227 .*\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\)")
EPSV = re.compile(r"^229 .*\(\|\|\|(\d+)\|\)")


def reset(sock):
    """Closes `sock` with a reset: the peer's next send fails."""
    try:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        sock.close()
    except OSError:
        pass


def take_cut():
    with lock:
        if cuts["left"] <= 0:
            return False
        cuts["left"] -= 1
        return True


def to_server(client, server):
    """The client's bytes to the server; the upload cut at `cut_at` while cuts are left."""
    sent = 0
    try:
        while True:
            chunk = client.recv(65536)
            if not chunk:
                break
            if sent + len(chunk) >= cut_at and take_cut():
                server.sendall(chunk[: cut_at - sent])
                server.shutdown(socket.SHUT_WR)
                reset(client)
                return
            server.sendall(chunk)
            sent += len(chunk)
        server.shutdown(socket.SHUT_WR)
    except OSError:
        reset(server)


def to_client(server, client):
    try:
        while True:
            chunk = server.recv(65536)
            if not chunk:
                break
            client.sendall(chunk)
        client.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def relay_data(listener, port):
    """One data connection: the client's, accepted here, to the server's `port`."""
    try:
        listener.settimeout(30)
        client, _ = listener.accept()
    except OSError:
        return
    finally:
        listener.close()
    try:
        server = socket.create_connection(("127.0.0.1", port))
    except OSError:
        reset(client)
        return
    threading.Thread(target=to_client, args=(server, client), daemon=True).start()
    to_server(client, server)


def passive_port(server_port_offered):
    """A listener of the relay's own for the server's data port; its port."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    threading.Thread(target=relay_data, args=(listener, server_port_offered), daemon=True).start()
    return listener.getsockname()[1]


def control_to_client(server, client):
    """The server's lines to the client, its passive answers pointed at the relay."""
    reader = server.makefile("rb")
    try:
        for raw in reader:
            line = raw.decode("latin-1")
            m = PASV.match(line)
            if m:
                port = passive_port(int(m.group(5)) * 256 + int(m.group(6)))
                raw = ("227 Entering Passive Mode (127,0,0,1,%d,%d).\r\n" % (port // 256, port % 256)).encode()
            m = EPSV.match(line)
            if m:
                port = passive_port(int(m.group(1)))
                raw = ("229 Entering Extended Passive Mode (|||%d|)\r\n" % port).encode()
            client.sendall(raw)
    except OSError:
        pass
    try:
        client.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def control_to_server(client, server):
    try:
        while True:
            chunk = client.recv(4096)
            if not chunk:
                break
            server.sendall(chunk)
        server.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def serve(client):
    try:
        server = socket.create_connection(("127.0.0.1", server_port))
    except OSError:
        client.close()
        return
    threading.Thread(target=control_to_server, args=(client, server), daemon=True).start()
    control_to_client(server, client)


# Below 32768 (the client takes a port as a 16-bit signed number) and below the
# FTP test server's passive ports.
listener = None
for _ in range(500):
    candidate = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        candidate.bind(("127.0.0.1", random.randrange(22000, 29900)))
    except OSError:
        candidate.close()
        continue
    listener = candidate
    break
listener.listen(16)
print("port", listener.getsockname()[1])
print("ready", flush=True)
while True:
    connection, _ = listener.accept()
    threading.Thread(target=serve, args=(connection,), daemon=True).start()
