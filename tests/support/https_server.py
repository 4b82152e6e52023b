"""HTTPS server of the tests, on 127.0.0.1 only.

Usage: https_server.py <root folder>

Serves <root folder> read-only (GET and HEAD; a folder asked for without its
final "/" is answered 301; a POST is answered 200 with its own body and its
"X-" headers sent back) over TLS with a self-signed certificate made now
by openssl for the subject and IP address 127.0.0.1, on a free port. Prints
"port <n>", "certificate <PEM file>" (the certificate a client must trust)
and "ready". The certificate's folder goes when the server is ended.
"""
import functools
import http.server
import os
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile

root = sys.argv[1]
keys = tempfile.mkdtemp(prefix="https-cert-")


def end(*_):
    sys.exit(0)


signal.signal(signal.SIGTERM, end)

try:
    certificate = os.path.join(keys, "cert.pem")
    key = os.path.join(keys, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
         "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
         "-keyout", key, "-out", certificate],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *_):
            pass

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            self.send_response(200)
            for name, value in self.headers.items():
                if name.lower().startswith("x-"):
                    self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=root))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)

    print("port", server.server_address[1])
    print("certificate", certificate)
    print("ready", flush=True)
    server.serve_forever()
finally:
    shutil.rmtree(keys, ignore_errors=True)
