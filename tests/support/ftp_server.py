"""FTP server of the FTP tests, on 127.0.0.1 only.

Usage: ftp_server.py [--peculiar <user> <quirk>[,<quirk>]]... <root folder>
                     <user> <password> [<user> <password>]...

Virtual users whose home is <root folder>, listening on the first free
port from 21021 (below 32768, for the client's 16-bit port), with passive
ports below 32768 too. Prints "port <n>" and "ready".

With FTP_COMMAND_LOG set, every command line the server receives is
appended to that file as it came (a password as "PASS ******"), so that a
test can see which commands reached the server.

A user named with --peculiar stands for a server, or an account, that
behaves otherwise:
- "solo-subida": an account that may list, store, make folders and delete,
  but not read; SIZE and MDTM of a file answer 550, as servers answer for a
  file the account may not read.
- "mkd-existente": MKD of a folder that exists succeeds, as on servers that
  make folders on demand.
- "lista-corta": listings give a folder's first three names only, as
  servers that cap a listing's entries do.
- "lista-demorada": MLSD reads the folder's names at once and each entry's
  facts a moment later (LISTING_DELAY seconds), leaving out an entry gone
  by then, as a server sending a large folder does: a listing is no
  snapshot of the folder. It lists no pattern (below).

NLST of a path whose last part holds "*", "?" or "[" and names no entry
lists the names of its folder that match it (letter case counted), as most
servers do; an empty listing when none does. In a folder that holds a
".sin-patron" file (never listed) NLST takes such a path as a name only, as
servers that list no pattern do.

- "sin-puntos": no MLSD (502), and NLST and LIST leave out names beginning
  with ".", as servers that hide dot files from listings do; SIZE and MDTM
  still answer for such a name.
- "latin1": a server whose disk is Latin-1 and that stores a name as the
  client's bytes: listings show each name's bytes read as Latin-1 (a UTF-8
  "€" listed as three other characters), while every command on the exact
  bytes finds the file.
- "lista-truncada": listings give a folder's last TRUNCATED_AT names (in
  reverse order) and, when more were there, end with "226 Output truncated
  to <n> matches", as servers that cap a listing's entries say.

With FTP_MISBEHAVIOUR naming a file, the server misbehaves as that file
says, read anew at each step, so that a test can stand for a server that
refuses, stalls or drops what others do not. A <reply> may hold "\n"
(a backslash and an "n"), which the server sends as a line break: a reply
of several lines ("451-Error during write to file\n451 Transfer
aborted"). One misbehaviour a line:
- "banner <reply>": the greeting is <reply>; one that is not a 2xx ends
  the connection after it (a server at its user limit: "421 ...").
- "silent-banner": no greeting at all.
- "reply <COMMAND> <reply>": the command is answered <reply> and not run;
  a 421 ends the connection after it, as servers that close say.
- "silent <COMMAND>": the command is never answered.
- "drop <COMMAND>": the control connection is closed, unanswered.
- "idle <seconds>": a session idle that long is told "421 Timeout." and
  closed (a server's idle session time-out); FTP_EVENT_LOG gets the line.
- "idle-drop <seconds>": a session idle that long is closed without a
  word; FTP_EVENT_LOG gets "closed".
- "stor-cut <bytes> [<reply>]": a STOR's data connection is closed after
  <bytes> bytes, which stay in the file, answered <reply> ("426 Connection
  closed; transfer aborted." when none is given).
- "stor-full <bytes> <reply>": a STOR keeps its first <bytes> bytes in the
  file, takes the rest without keeping it and is answered <reply>, as a
  server whose disk filled in the middle of the file.
- "stor-stall <bytes>": a STOR's data connection is no longer read after
  <bytes> bytes.
- "stor-silent": a STOR takes every byte and is never answered.
- "stor-drop": a STOR takes every byte, then the control connection is
  closed unanswered.
- "stor-reply <reply>": a STOR takes every byte and is answered <reply>.
- "stor-gone": a STOR that fails (cut, refused after its data came, never
  answered) leaves nothing: the server drops what it took, as servers that
  keep a store aside until it ends, or delete an aborted one, do. A DELE of
  the name then finds no file.
The STOR misbehaviours spare a STOR of no bytes (a claim of a new name).
- "nth-stor <n> <misbehaviour>": the misbehaviour, for the <n>th STOR of a
  name alone, each name counted on its own from the moment the test asked
  (a first attempt cut and the retry of the same name refused at once).
- "stor-of <name> <misbehaviour>": the misbehaviour, for the STORs of that
  name alone (the last part of the path), so that a first name is cut and
  the next one a client takes is stored.
A line beginning with "#" says nothing (the test's own count of its asks).
"""
import errno
import fnmatch
import logging
import os
import socket
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import BufferedIteratorProducer, DTPHandler, FTPHandler
from pyftpdlib.ioloop import RetryError
from pyftpdlib.servers import FTPServer

arguments = sys.argv[1:]
quirks = {}
while arguments and arguments[0] == "--peculiar":
    quirks[arguments[1]] = set(arguments[2].split(","))
    arguments = arguments[3:]
root = arguments[0]
logging.basicConfig(level=logging.CRITICAL)

authorizer = DummyAuthorizer()
for user, password in zip(arguments[1::2], arguments[2::2]):
    perm = "elradfmwMT"
    if "solo-subida" in quirks.get(user, ()):
        perm = "elwmd"
    authorizer.add_user(user, password, root, perm=perm)


# A folder holding a file of this name stands for a server that speaks no
# MLSD: MLSD is refused there, and LIST sends the file's text as the listing,
# so that a test can hand the client any listing line a server might write.
CANNED = ".listado"


# A folder holding a file of this name stands for a server that speaks no
# MLSD but lists its real entries with LIST ("ls -l", symbolic links as
# "name -> target"). The marker itself is never listed.
NO_MLSD = ".sin-mlsd"
NO_PATTERN = ".sin-patron"


TRUNCATED_AT = 4


class Filesystem(AbstractedFS):
    def listdir(self, path):
        names = [name for name in super().listdir(path) if name not in (NO_MLSD, NO_PATTERN)]
        user_quirks = quirks.get(self.cmd_channel.username, ())
        if "lista-corta" in user_quirks:
            names = sorted(names)[:3]
        if "sin-puntos" in user_quirks:
            names = [name for name in names if not name.startswith(".")]
        if "lista-truncada" in user_quirks and len(names) > TRUNCATED_AT:
            names = sorted(names, reverse=True)[:TRUNCATED_AT]
            self.cmd_channel.listing_cut = TRUNCATED_AT
        return names


class Latin1Producer:
    """A listing's bytes as a Latin-1 server lists them: each byte one character."""

    def __init__(self, producer):
        self.producer = producer

    def more(self):
        return self.producer.more().decode("latin-1").encode("utf-8")


COMMAND_LOG = os.environ.get("FTP_COMMAND_LOG")
MISBEHAVIOUR = os.environ.get("FTP_MISBEHAVIOUR")
EVENT_LOG = os.environ.get("FTP_EVENT_LOG")
LISTING_DELAY = 0.15


# The STORs of each name since the test last asked for a misbehaviour
# ("nth-stor"), and that ask's text: each ask writes the file anew, with a
# count of its own, so that asking the same again starts the counts again.
stors = {"asked": None, "counts": {}}


def misbehaviour(handler=None):
    """The misbehaviours the test asks for now, where `handler` stands: (word, rest of the line)."""
    if not MISBEHAVIOUR:
        return []
    try:
        with open(MISBEHAVIOUR, encoding="utf-8") as source:
            text = source.read()
    except OSError:
        return []
    if text != stors["asked"]:
        stors["asked"] = text
        stors["counts"] = {}
    out = []
    for line in text.splitlines():
        word, _, rest = line.strip().partition(" ")
        applies = True
        while word in ("nth-stor", "stor-of"):
            which, _, line = rest.strip().partition(" ")
            if word == "nth-stor":
                applies = applies and handler is not None and handler.stor_nth == int(which)
            else:
                applies = applies and handler is not None and handler.stor_name == which
            word, _, rest = line.strip().partition(" ")
        if applies and word and not word.startswith("#"):
            out.append((word, rest.strip().replace("\\n", "\r\n")))
    return out


def asked(word, handler=None):
    """The rest of the first line of `word`, or None."""
    for found, rest in misbehaviour(handler):
        if found == word:
            return rest
    return None


def count_stor(handler, path):
    """The STOR of `path` counted: which of that name's it is."""
    misbehaviour()
    counts = stors["counts"]
    counts[path] = counts.get(path, 0) + 1
    handler.stor_nth = counts[path]
    handler.stor_name = os.path.basename(path)


def event(line):
    if EVENT_LOG:
        with open(EVENT_LOG, "a", encoding="utf-8") as log:
            log.write(line + "\n")


class DataChannel(DTPHandler):
    """A data connection that misbehaves in a STOR as the test asks."""

    def _storing(self):
        return self.receive and self.cmd == "STOR"

    def _asked(self, word):
        return asked(word, self.cmd_channel) if self._storing() else None

    def handle_read(self):
        cut = self._asked("stor-cut")
        stall = self._asked("stor-stall")
        full = self._asked("stor-full")
        if cut is None and stall is None and full is None:
            return super().handle_read()
        asked_for = next(rest for rest in (cut, stall, full) if rest is not None)
        limit = int(asked_for.split(" ", 1)[0])
        room = limit - self.tot_bytes_received
        try:
            chunk = self.recv(self.ac_in_buffer_size if full is not None else max(min(self.ac_in_buffer_size, room), 1))
        except RetryError:
            return
        except OSError:
            return self.handle_error()
        if not chunk:
            self.transfer_finished = True
            return
        self.tot_bytes_received += len(chunk)
        # A full disk keeps what came before it filled and no byte after.
        self.file_obj.write(chunk[: max(room, 0)] if full is not None else chunk)
        self.file_obj.flush()
        if full is not None or self.tot_bytes_received < limit:
            return
        if cut is not None:
            reply = cut.partition(" ")[2] or "426 Connection closed; transfer aborted."
            self._resp = (reply, logging.debug)
            self.close()
        else:
            # Read no more: the client's bytes wait in the socket's buffers.
            self.ioloop.modify(self._fileno, 0)

    handle_read_event = handle_read

    def close(self):
        if self._closed or not self._storing():
            return super().close()
        path = self.file_obj.name if self.file_obj is not None else None
        gone = self._asked("stor-gone") is not None
        result = self._close_store()
        failed = not self.transfer_finished or not self._resp or not self._resp[0].startswith("2")
        if gone and failed and path:
            # Before the client's next command is read: its DELE finds no file.
            try:
                os.remove(path)
            except OSError:
                pass
        return result

    def _close_store(self):
        if not self.transfer_finished or not self.tot_bytes_received:
            return super().close()
        handler = self.cmd_channel
        if self._asked("stor-silent") is not None:
            self._resp = None
        elif self._asked("stor-drop") is not None:
            self._resp = None
            super().close()
            handler.close()
            return
        elif self._asked("stor-reply") is not None:
            self._resp = (self._asked("stor-reply"), logging.debug)
        elif self._asked("stor-full") is not None:
            self._resp = (self._asked("stor-full").partition(" ")[2], logging.debug)
        return super().close()


class Handler(FTPHandler):
    listing_cut = 0
    stor_nth = 0
    stor_name = None
    dtp_handler = DataChannel

    def handle(self):
        banner = asked("banner")
        if asked("silent-banner") is not None:
            return
        if banner is not None:
            self.respond(banner)
            if not banner.startswith("2"):
                self.close_when_done()
            return
        idle = asked("idle")
        if idle is None:
            idle = asked("idle-drop")
            self.closes_silently = idle is not None
        if idle is not None:
            self.timeout = float(idle)
            self._idler = self.ioloop.call_later(self.timeout, self.handle_timeout, _errback=self.handle_error)
        return super().handle()

    closes_silently = False

    def handle_timeout(self):
        if self.closes_silently:
            event("closed")
            self.close()
            return
        # What a server with an idle session time-out says before it closes.
        event("421 Timeout.")
        self.respond("421 Timeout.")
        self.close_when_done()

    def respond(self, resp, logfun=logging.debug):
        if self.listing_cut and resp.startswith("226 "):
            resp = "226 Output truncated to %d matches" % self.listing_cut
            self.listing_cut = 0
        return super().respond(resp, logfun)

    def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
        if self._quirk("latin1") and cmd in ("LIST", "NLST", "MLSD"):
            if isproducer:
                data = Latin1Producer(data)
            else:
                data = data.decode("latin-1").encode("utf-8")
        return super().push_dtp_data(data, isproducer, file, cmd)

    def pre_process_command(self, line, cmd, arg):
        if COMMAND_LOG:
            shown = "PASS ******" if cmd == "PASS" else line
            with open(COMMAND_LOG, "a", encoding="utf-8", errors="backslashreplace") as log:
                log.write(repr(shown)[1:-1] + "\n")
        if cmd == "STOR":
            count_stor(self, self.fs.ftpnorm(arg))
        for word, rest in misbehaviour(self):
            command, _, reply = rest.partition(" ")
            if command.upper() != cmd:
                continue
            if word == "reply":
                self.respond(reply)
                if reply.startswith("421"):
                    self.close_when_done()
                return
            if word == "silent":
                return
            if word == "drop":
                self.close()
                return
        return super().pre_process_command(line, cmd, arg)

    def _quirk(self, name):
        return name in quirks.get(self.username, ())

    def ftp_SIZE(self, path):
        if self._quirk("solo-subida") and os.path.isfile(path):
            self.respond("550 Could not get file size.")
            return
        return super().ftp_SIZE(path)

    def ftp_MDTM(self, path):
        if self._quirk("solo-subida") and os.path.isfile(path):
            self.respond("550 Could not get file modification time.")
            return
        return super().ftp_MDTM(path)

    def ftp_MKD(self, path):
        if self._quirk("mkd-existente") and os.path.isdir(path):
            line = self.fs.fs2ftp(path)
            self.respond('257 "%s" directory created.' % line.replace('"', '""'))
            return path
        return super().ftp_MKD(path)

    def _marked(self, path, marker):
        folder = path if os.path.isdir(path) else os.path.dirname(path)
        marked = os.path.join(folder, marker)
        return marked if os.path.isfile(marked) else None

    def _canned(self, path):
        return self._marked(path, CANNED)

    def ftp_MLSD(self, path):
        if self._canned(path) or self._marked(path, NO_MLSD) or self._quirk("sin-puntos"):
            self.respond("502 Command not implemented.")
            return
        if self._quirk("lista-demorada") and self.fs.isdir(path):
            return self._delayed_mlsd(path)
        return super().ftp_MLSD(path)

    def _delayed_mlsd(self, path):
        try:
            listing = self.run_as_current_user(self.fs.listdir, path)
        except OSError as err:
            self.respond("550 %s." % err.strerror)
            return
        perms = self.authorizer.get_perms(self.username)
        facts = self._current_facts

        def send():
            # The client may have gone meanwhile: nothing is left to send to.
            if not self.connected:
                return
            iterator = self.fs.format_mlsx(path, listing, perms, facts)
            self.push_dtp_data(BufferedIteratorProducer(iterator), isproducer=True, cmd="MLSD")

        # The other connections go on meanwhile: the server is not held.
        self.ioloop.call_later(LISTING_DELAY, send)
        return path

    def ftp_MLST(self, path):
        if self._quirk("sin-puntos"):
            self.respond("502 Command not implemented.")
            return
        return super().ftp_MLST(path)

    def ftp_NLST(self, path):
        pattern = os.path.basename(path)
        if (
            not self._quirk("lista-demorada")
            and not self._marked(path, NO_PATTERN)
            and any(c in pattern for c in "*?[")
            and not os.path.lexists(path)
        ):
            try:
                names = self.run_as_current_user(self.fs.listdir, os.path.dirname(path))
            except OSError as err:
                self.respond("550 %s." % err.strerror)
                return
            matched = sorted(n for n in names if fnmatch.fnmatchcase(n, pattern))
            data = "".join(n + "\r\n" for n in matched)
            self.push_dtp_data(data.encode("utf8", self.unicode_errors), cmd="NLST")
            return path
        return super().ftp_NLST(path)

    def ftp_LIST(self, path):
        canned = self._canned(path)
        if not canned:
            return super().ftp_LIST(path)
        with open(canned, "rb") as source:
            self.push_dtp_data(source.read(), cmd="LIST")
        return path


Handler.authorizer = authorizer
Handler.abstracted_fs = Filesystem
Handler.passive_ports = range(30000, 32700)
# A refused login answers at once: the tests do not wait for the usual delay.
Handler.auth_failed_timeout = 0
Handler.banner = "test server ready"

listener = None
for port in range(21021, 32000):
    candidate = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        candidate.bind(("127.0.0.1", port))
    except OSError as error:
        candidate.close()
        if error.errno == errno.EADDRINUSE:
            continue
        raise
    candidate.listen(5)
    listener = candidate
    break

server = FTPServer(listener, Handler)
print("port", listener.getsockname()[1])
print("ready", flush=True)
server.serve_forever()
