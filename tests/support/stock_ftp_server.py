"""An FTP server as Debian ships it, run in the foreground for one test.

Usage: stock_ftp_server.py <servers folder> <server> <root folder>
                           [--no-delete] [--hidden-stores] [--max-store <bytes>]
                           [--as-launching-user] [--server-user <name>] [--config <line>]...
                           [--first-port <port>]

<server> is "vsftpd", "proftpd" or "pure-ftpd": the program of the Debian
package scripts/setup unpacked into <servers folder>/<package> (never
installed: the three conflict as installed packages, and an installed one
would run as a system service, and its package scripts would add the users
it names, which a fresh machine lacks). The server gets a configuration of
its own in a scratch folder, listens on 127.0.0.1 at a free port below 32768
(the client's port is a 16-bit signed number) with passive ports of its own,
and serves <root folder> as the FTP root to one account. Every account it
runs or serves as is one every Debian system has ("daemon", "nobody",
"nogroup") or the user who started it: never "ftp", which only an installed
package makes. Prints "port <n>", "user <name>", "password <password>" (and
"log <file>" where it logs commands) and then "ready" once the server greets;
on SIGTERM it ends the server and every session of it, and removes its
scratch folder. What cannot run here is said as "skip <reason>" before it
ends (no "ready").

A server that does not start is told at once in its own words, as
"error <text>": what it answered a connection (vsftpd's "500 OOPS: ..."),
what it printed and its exit status. The greeting is awaited for seconds,
not minutes, and another port is tried only when the server said the one
it was given is taken.

--no-delete: the account may store but not delete (vsftpd cmds_denied=DELE,
proftpd <Limit DELE> DenyAll, pure-ftpd -K).
--hidden-stores: proftpd stores under a hidden name until the upload ends
and removes it on a failure (HiddenStores on).
--max-store <bytes>: proftpd refuses a store past that size once it began
(MaxStoreFileSize), as a server whose folder is full does.
--as-launching-user: vsftpd only, as an operator meets a server: it runs as
the user who started it (root or not; no chroot, no change of user), the
anonymous account ("anonymous", any password) reading only and starting in
<root folder>, which it names by its local path; every command it receives
goes to its log, printed as "log <file>".
--server-user <name>: the account the server runs or serves as, in place of
its own ("daemon" for vsftpd and pure-ftpd, "nobody" for proftpd); with
--config <line> (a line added to its configuration; pure-ftpd: an argument),
for a test of a start that fails.
--first-port <port>: the port offered first, in place of one drawn free (a
test of a taken port).

vsftpd as root logs the account in as its anonymous user ("daemon"), whose
root may not be writable by it: the folders the test uploads into are made
before the start (every entry of the root is handed to "daemon").
"""
import os
import pwd
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

PACKAGES = {"vsftpd": "vsftpd", "proftpd": "proftpd-core", "pure-ftpd": "pure-ftpd"}
USER = "prueba"
PASSWORD = "Cl4ve-stock-7731"
# The account each server runs or serves as: one every Debian system has.
SERVER_USER = {"vsftpd": "daemon", "proftpd": "nobody", "pure-ftpd": "daemon"}
# What each server says when the port it was given is taken (vsftpd tells no
# reason; it fails only so on a free port's bind).
TAKEN = {"vsftpd": "could not bind listening", "proftpd": "Address already in use",
         "pure-ftpd": "Address already in use"}
# A server starts in milliseconds; seconds are a loaded machine's margin.
GREETING_SECONDS = 20
ATTEMPTS = 20


def skip(reason):
    print("skip", reason, flush=True)
    sys.exit(0)


def free_port():
    """A free port below 32768 (the client takes a port as a 16-bit signed number) and
    below the FTP test server's passive ports."""
    for _ in range(500):
        port = random.randrange(22000, 29900)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            return port
    skip("no free port below 32768 on 127.0.0.1")


def free_range(count=40):
    """`count` ports in a row that are free now, for the passive data connections: below
    the system's own ports for outgoing connections (32768 on), and apart from the
    control ports and the FTP test server's passive ports (30000 on)."""
    for _ in range(200):
        low = random.randrange(10000, 20000 - count)
        taken = []
        try:
            for port in range(low, low + count):
                s = socket.socket()
                taken.append(s)
                s.bind(("127.0.0.1", port))
            return low, low + count - 1
        except OSError:
            continue
        finally:
            for s in taken:
                s.close()
    skip("no free range of passive ports on 127.0.0.1")


def hand_over(path, uid, gid):
    os.chown(path, uid, gid)
    for folder, folders, files in os.walk(path):
        for name in folders + files:
            os.lchown(os.path.join(folder, name), uid, gid)


def account(name):
    """The system's entry for `name`, None when it has none (the server then says so itself)."""
    try:
        return pwd.getpwnam(name)
    except KeyError:
        return None


def vsftpd(setup):
    lines = [
        "listen=YES", "listen_ipv6=NO", "listen_address=127.0.0.1", "listen_port=%d" % setup.port,
        "background=NO", "anonymous_enable=YES", "local_enable=NO", "ftp_username=" + setup.server_user,
        "anon_root=" + setup.root, "pasv_enable=YES", "pasv_address=127.0.0.1",
        "pasv_min_port=%d" % setup.passive[0], "pasv_max_port=%d" % setup.passive[1],
        # A container gives no new namespaces nor the system calls the sandbox allows.
        "seccomp_sandbox=NO", "isolate=NO", "isolate_network=NO", "secure_chroot_dir=" + setup.empty,
        "use_localtime=NO",
    ]
    if setup.as_launching_user:
        # The anonymous user is only looked up: the server changes to no user
        # and no root, and serves the root's files by their local paths.
        log = os.path.join(setup.scratch, "vsftpd.log")
        lines += ["run_as_launching_user=YES", "no_anon_password=NO", "write_enable=NO", "xferlog_enable=YES",
                  "xferlog_std_format=NO", "log_ftp_protocol=YES", "vsftpd_log_file=" + log]
        setup.values.append(("log", log))
    else:
        os.chmod(setup.root, 0o755)
        owner = account(setup.server_user)
        if owner is not None:
            for entry in os.listdir(setup.root):
                hand_over(os.path.join(setup.root, entry), owner.pw_uid, owner.pw_gid)
        lines += ["no_anon_password=YES", "nopriv_user=nobody", "write_enable=YES", "anon_upload_enable=YES",
                  "anon_mkdir_write_enable=YES", "anon_other_write_enable=YES", "anon_umask=022",
                  "xferlog_enable=NO"]
    if "--no-delete" in setup.options:
        lines.append("cmds_denied=DELE")
    config = os.path.join(setup.scratch, "vsftpd.conf")
    with open(config, "w") as f:
        f.write("\n".join(lines + setup.config) + "\n")
    return [setup.program, config], "anonymous", "x"


def password_hash():
    return subprocess.run(["openssl", "passwd", "-6", PASSWORD], capture_output=True, text=True,
                          check=True).stdout.strip()


def proftpd(setup):
    # proftpd resolves the account's root as the account's user, through every
    # folder above it: the test's folders are closed to other users, so the
    # account is the launching user's (root's, RootLogin), its files root's.
    users = os.path.join(setup.scratch, "passwd")
    with open(users, "w") as f:
        f.write("%s:%s:%d:%d::%s:/bin/false\n" % (USER, password_hash(), os.getuid(), os.getgid(), setup.root))
    os.chmod(users, 0o600)
    lines = [
        "ServerName \"stock\"", "ServerType standalone", "DefaultAddress 127.0.0.1", "SocketBindTight on",
        "UseIPv6 off", "Port %d" % setup.port, "PassivePorts %d %d" % setup.passive, "User " + setup.server_user,
        "Group nogroup", "Umask 022", "PidFile " + os.path.join(setup.scratch, "proftpd.pid"),
        "ScoreboardFile " + os.path.join(setup.scratch, "scoreboard"), "DelayTable none", "WtmpLog off",
        "UseReverseDNS off", "TransferLog none", "SystemLog " + setup.system_log,
        "AuthOrder mod_auth_file.c", "AuthUserFile " + users, "RequireValidShell off", "RootLogin on",
        "DefaultRoot ~",
        "HiddenStores " + ("on" if "--hidden-stores" in setup.options else "off"),
        "<Directory />", "  AllowOverwrite on", "</Directory>",
    ]
    if "--max-store" in setup.options:
        lines.append("MaxStoreFileSize %s B" % setup.options[setup.options.index("--max-store") + 1])
    if "--no-delete" in setup.options:
        lines += ["<Limit DELE>", "  DenyAll", "</Limit>"]
    config = os.path.join(setup.scratch, "proftpd.conf")
    with open(config, "w") as f:
        f.write("\n".join(lines + setup.config) + "\n")
    return [setup.program, "-n", "-q", "-c", config], USER, PASSWORD


def pure_ftpd(setup):
    owner = account(setup.server_user)
    if owner is not None:
        hand_over(setup.root, owner.pw_uid, owner.pw_gid)
    users = os.path.join(setup.scratch, "pureftpd.passwd")
    database = os.path.join(setup.scratch, "pureftpd.pdb")
    # Made anew at each port tried.
    for made in (users, database):
        if os.path.exists(made):
            os.remove(made)
    pure_pw = os.path.join(os.path.dirname(os.path.dirname(setup.program)), "bin", "pure-pw")
    # The account's ids given as numbers: pure-pw takes a name only from the system's users.
    ids = [str(owner.pw_uid), str(owner.pw_gid)] if owner is not None else [setup.server_user] * 2
    made = subprocess.run([pure_pw, "useradd", USER, "-u", ids[0], "-g", ids[1], "-d", setup.root, "-f", users],
                          input="%s\n%s\n" % (PASSWORD, PASSWORD), capture_output=True, text=True)
    if made.returncode != 0:
        raise OSError("pure-pw useradd ended %d: %s" % (made.returncode, " ".join(made.stderr.split())))
    # pure-pw hashes for a person's login (seconds of work at each one); the
    # tests log in again after every refused command, so the account keeps
    # a SHA-512 crypt hash, which pure-ftpd takes as well.
    with open(users) as f:
        fields = f.read().rstrip("\n").split(":")
    fields[1] = password_hash()
    with open(users, "w") as f:
        f.write(":".join(fields) + "\n")
    subprocess.run([pure_pw, "mkdb", database, "-f", users], capture_output=True, text=True, check=True)
    command = [setup.program, "-S", "127.0.0.1,%d" % setup.port, "-p", "%d:%d" % setup.passive, "-l",
               "puredb:" + database, "-E", "-A", "-H", "-u", "1"]
    if "--no-delete" in setup.options:
        command.append("-K")
    return command + setup.config, USER, PASSWORD


def greeting(child, port, deadline):
    """The server's first reply line on `port` ("" when none came before `deadline` or
    the server ended first, whatever else answered there). Connections are tried until
    it listens."""
    while time.monotonic() < deadline and child.poll() is None:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=2) as s:
                s.settimeout(0.2)
                pending = b""
                while time.monotonic() < deadline and child.poll() is None:
                    try:
                        chunk = s.recv(4096)
                    except socket.timeout:
                        continue
                    if not chunk:
                        break
                    pending += chunk
                    while b"\n" in pending:
                        line, pending = pending.split(b"\n", 1)
                        if line.startswith(b"220-"):
                            continue
                        if line.startswith(b"220 "):
                            s.sendall(b"QUIT\r\n")
                        return line.decode("utf-8", "replace").rstrip("\r")
        except OSError:
            pass
        time.sleep(0.05)
    return ""


class Setup:
    """What one start of one server is made of."""

    def __init__(self, kind, program, root, options):
        self.kind, self.program, self.root, self.options = kind, program, root, options
        self.as_launching_user = "--as-launching-user" in options
        self.server_user = SERVER_USER[kind]
        if "--server-user" in options:
            self.server_user = options[options.index("--server-user") + 1]
        self.config = [options[i + 1] for i, word in enumerate(options) if word == "--config"]
        self.scratch = tempfile.mkdtemp(prefix="stock-ftp-")
        self.empty = os.path.join(self.scratch, "empty")
        os.mkdir(self.empty, 0o755)
        self.system_log = os.path.join(self.scratch, "system.log")
        self.output = os.path.join(self.scratch, "output")
        self.values = []
        self.port = 0
        self.passive = (0, 0)

    def words(self):
        """What the server printed: its output and, for proftpd, its system log."""
        said = []
        for path in (self.output, self.system_log):
            try:
                with open(path, errors="replace") as f:
                    said.append(f.read())
            except OSError:
                pass
        return " ".join(" ".join(said).split())


def main():
    folder, kind, root = sys.argv[1], sys.argv[2], os.path.realpath(sys.argv[3])
    options = sys.argv[4:]
    binary = {"vsftpd": "vsftpd", "proftpd": "proftpd", "pure-ftpd": "pure-ftpd"}[kind]
    program = os.path.join(folder, PACKAGES[kind], "usr", "sbin", binary)
    if not os.access(program, os.X_OK):
        skip("%s is not unpacked in %s (scripts/setup unpacks the %s package there)" % (binary, folder,
                                                                                       PACKAGES[kind]))
    if "--as-launching-user" in options and kind != "vsftpd":
        print("error only vsftpd runs as the launching user here", flush=True)
        sys.exit(1)
    if os.geteuid() != 0 and "--as-launching-user" not in options:
        skip("%s serves a folder of the test's own as the FTP root only when started as root (it changes its "
             "root into it and runs the account as another user); the tests run as the user %d" % (
                 binary, os.geteuid()))
    if kind != "vsftpd" and not shutil.which("openssl"):
        skip("%s's account needs openssl to hash its password" % binary)
    setup = Setup(kind, program, root, options)
    child = None

    def end_child():
        if child is not None and child.poll() is None:
            try:
                os.killpg(child.pid, signal.SIGTERM)
                child.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                os.killpg(child.pid, signal.SIGKILL)
                child.wait()

    def end(*_):
        end_child()
        shutil.rmtree(setup.scratch, ignore_errors=True)
        sys.exit(0)

    def fail(text):
        print("error", text, flush=True)
        end()

    signal.signal(signal.SIGTERM, end)
    make = {"vsftpd": vsftpd, "proftpd": proftpd, "pure-ftpd": pure_ftpd}[kind]
    first = int(options[options.index("--first-port") + 1]) if "--first-port" in options else 0
    for attempt in range(ATTEMPTS):
        setup.port = first if attempt == 0 and first else free_port()
        setup.passive = free_range()
        setup.values = []
        # Each attempt is judged by its own words alone.
        if os.path.exists(setup.system_log):
            os.remove(setup.system_log)
        try:
            command, user, password = make(setup)
        except (OSError, subprocess.CalledProcessError) as error:
            fail("%s could not be set up: %s" % (binary, error))
        with open(setup.output, "wb") as log:
            # vsftpd writes why it cannot start ("500 OOPS: ...") to its standard
            # input, the connection it would serve: there, the output file.
            stdin = os.open(setup.output, os.O_RDWR | os.O_APPEND) if kind == "vsftpd" else subprocess.DEVNULL
            # A session of its own: the sessions the server forks end with it.
            child = subprocess.Popen(command, stdin=stdin, stdout=log, stderr=log, start_new_session=True)
            if kind == "vsftpd":
                os.close(stdin)
        answered = greeting(child, setup.port, time.monotonic() + GREETING_SECONDS)
        status = child.poll()
        if answered.startswith("220 ") and status is None:
            break
        end_child()
        said = setup.words()
        if TAKEN[kind] in said:
            continue
        told = []
        if answered:
            told.append("it answered \"%s\"" % answered)
        elif status is None:
            told.append("it did not greet within %d s" % GREETING_SECONDS)
        if said:
            told.append("it printed \"%s\"" % said[:600])
        if status is not None:
            told.append("it ended with status %d" % status)
        fail("%s did not start on port %d of 127.0.0.1: %s" % (binary, setup.port, "; ".join(told)))
    else:
        fail("%s found each of %d ports it was given taken" % (binary, ATTEMPTS))
    print("port", setup.port)
    print("user", user)
    print("password", password)
    for name, value in setup.values:
        print(name, value)
    print("ready", flush=True)
    while child.poll() is None:
        time.sleep(0.5)
    end()


main()
