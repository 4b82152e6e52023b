"""SMTP server of the mail tests, on 127.0.0.1 only.

Usage: smtp_server.py <folder> <user> <password>

Listens on four free ports: "plain" (AUTH PLAIN and LOGIN allowed without
TLS), "starttls" (STARTTLS required before anything else), "smtps"
(implicit TLS) and "utf8" (as "plain", offering SMTPUTF8), with a
self-signed certificate for 127.0.0.1 made at start in <folder>. Prints
"plain <port>", "starttls <port>", "smtps <port>", "utf8 <port>", "cert
<path>" and "ready". Recipients whose address starts with "refused" are
refused for good (550), with "busy" for now (451), with "full" for lack of
room (452). A message to a recipient "slow<N>@..." is saved at once and
answered N seconds later. A message to a recipient "drop..." is saved and the
connection is cut inside DATA, before any answer to it. Every accepted message is saved as <n>.eml, with
<n>.json holding the envelope and the message as Python's email package
reads it (subject, text parts, attachments written to <n>.att<i>).
"""
import asyncio
import json
import os
import re
import ssl
import subprocess
import sys
from email import policy
from email.parser import BytesParser

from aiosmtpd.smtp import SMTP, AuthResult

folder, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
count = 0


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = (auth_data.login.decode() == user and auth_data.password.decode() == password)
    return AuthResult(success=ok, handled=False)


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.lower().startswith("refused"):
            return "550 5.1.1 no such mailbox"
        if address.lower().startswith("busy"):
            return "451 4.3.0 mailbox busy, try again later"
        if address.lower().startswith("full"):
            return "452 4.5.3 too many recipients"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        global count
        count += 1
        base = os.path.join(folder, str(count))
        with open(base + ".eml", "wb") as raw:
            raw.write(envelope.original_content)
        message = BytesParser(policy=policy.default).parsebytes(envelope.original_content)
        summary = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "subject": str(message["subject"] or ""),
            "from": str(message["from"] or ""),
            "reply_to": str(message["reply-to"] or ""),
            "to": str(message["to"] or ""),
            "date": str(message["date"] or ""),
            "message_id": str(message["message-id"] or ""),
            "top_type": message.get_content_type(),
            "texts": {},
            "attachments": [],
        }
        for part in message.walk():
            if part.is_multipart():
                continue
            if part.get_content_disposition() == "attachment":
                path = "%s.att%d" % (base, len(summary["attachments"]))
                with open(path, "wb") as out:
                    out.write(part.get_payload(decode=True))
                summary["attachments"].append({
                    "filename": part.get_filename(),
                    "type": part.get_content_type(),
                    "path": path,
                })
            else:
                summary["texts"][part.get_content_type()] = part.get_content()
        with open(base + ".json", "w", encoding="utf-8") as out:
            json.dump(summary, out, ensure_ascii=False)
        if any(address.lower().startswith("drop") for address in envelope.rcpt_tos):
            # Cut without a word: the pending answer is never written, and
            # losing the line ends this handler.
            server.transport.abort()
            await asyncio.sleep(3600)
        for address in envelope.rcpt_tos:
            match = re.match(r"slow(\d+)@", address.lower())
            if match:
                await asyncio.sleep(int(match.group(1)))
        return "250 Message accepted"


def make_certificate():
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                    "-keyout", key, "-out", cert], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return cert, context


async def main():
    # The library logs every refused handshake; the tests only need the files.
    sys.stderr = open(os.path.join(folder, "server.log"), "w")
    cert, context = make_certificate()
    loop = asyncio.get_running_loop()
    handler = Handler()

    def plain():
        return SMTP(handler, authenticator=authenticate, auth_require_tls=False, hostname="test.local")

    def starttls():
        return SMTP(handler, authenticator=authenticate, tls_context=context, require_starttls=True,
                    hostname="test.local")

    def smtps():
        return SMTP(handler, authenticator=authenticate, auth_require_tls=False, hostname="test.local")

    def utf8():
        return SMTP(handler, authenticator=authenticate, auth_require_tls=False, hostname="test.local",
                    enable_SMTPUTF8=True)

    servers = [
        ("plain", await loop.create_server(plain, "127.0.0.1", 0)),
        ("utf8", await loop.create_server(utf8, "127.0.0.1", 0)),
        ("starttls", await loop.create_server(starttls, "127.0.0.1", 0)),
        ("smtps", await loop.create_server(smtps, "127.0.0.1", 0, ssl=context)),
    ]
    for name, server in servers:
        print(name, server.sockets[0].getsockname()[1])
    print("cert", cert)
    print("ready", flush=True)
    await asyncio.Event().wait()


asyncio.run(main())
