"""An FTP server as Debian ships it, run in the foreground for one test.

Usage: stock_ftp_server.py <servers folder> <server> <root folder>
                           [--no-delete] [--hidden-stores] [--max-store <bytes>]

<server> is "vsftpd", "proftpd" or "pure-ftpd": the program of the Debian
package scripts/setup unpacked into <servers folder>/<package> (never
installed: the three conflict as installed packages, and an installed one
would run as a system service). The server gets a configuration of its own
in a scratch folder, listens on 127.0.0.1 at a free port below 32768 (the
client's port is a 16-bit signed number) with passive ports of its own, and
serves <root folder> as the FTP root to one account. Its files belong to the
system user "daemon" (every Debian system has it, with a home that exists,
which vsftpd's anonymous user needs), proftpd's to root (below). Prints "port <n>",
"user <name>", "password <password>" and then "ready" once the server greets;
on SIGTERM it ends the server and every session of it, and removes its
scratch folder. What cannot run here is said as "skip <reason>" before it
ends (no "ready").

--no-delete: the account may store but not delete (vsftpd cmds_denied=DELE,
proftpd <Limit DELE> DenyAll, pure-ftpd -K).
--hidden-stores: proftpd stores under a hidden name until the upload ends
and removes it on a failure (HiddenStores on).
--max-store <bytes>: proftpd refuses a store past that size once it began
(MaxStoreFileSize), as a server whose folder is full does.

vsftpd logs the account in as its anonymous user, whose root may not be
writable by it: the folders the test uploads into are made before the start
(every entry of the root is handed to "daemon").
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
OWNER = "daemon"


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


def vsftpd(program, scratch, root, port, passive, options, owner):
    os.chmod(root, 0o755)
    for entry in os.listdir(root):
        hand_over(os.path.join(root, entry), owner.pw_uid, owner.pw_gid)
    empty = os.path.join(scratch, "empty")
    os.mkdir(empty, 0o755)
    config = os.path.join(scratch, "vsftpd.conf")
    lines = [
        "listen=YES", "listen_ipv6=NO", "listen_address=127.0.0.1", "listen_port=%d" % port, "background=NO",
        "anonymous_enable=YES", "local_enable=NO", "no_anon_password=YES", "ftp_username=" + OWNER,
        "nopriv_user=nobody", "anon_root=" + root, "write_enable=YES", "anon_upload_enable=YES",
        "anon_mkdir_write_enable=YES", "anon_other_write_enable=YES", "anon_umask=022", "pasv_enable=YES",
        "pasv_address=127.0.0.1", "pasv_min_port=%d" % passive[0], "pasv_max_port=%d" % passive[1],
        # A container gives no new namespaces nor the system calls the sandbox allows.
        "seccomp_sandbox=NO", "isolate=NO", "isolate_network=NO", "secure_chroot_dir=" + empty,
        "xferlog_enable=NO", "use_localtime=NO",
    ]
    if "--no-delete" in options:
        lines.append("cmds_denied=DELE")
    with open(config, "w") as f:
        f.write("\n".join(lines) + "\n")
    return [program, config], "anonymous", "x"


def password_hash():
    return subprocess.run(["openssl", "passwd", "-6", PASSWORD], capture_output=True, text=True,
                          check=True).stdout.strip()


def proftpd(program, scratch, root, port, passive, options, owner):
    # proftpd resolves the account's root as the account's user, through every
    # folder above it: the test's folders are closed to other users, so the
    # account is the launching user's (root's, RootLogin), its files root's.
    users = os.path.join(scratch, "passwd")
    with open(users, "w") as f:
        f.write("%s:%s:%d:%d::%s:/bin/false\n" % (USER, password_hash(), os.getuid(), os.getgid(), root))
    os.chmod(users, 0o600)
    lines = [
        "ServerName \"stock\"", "ServerType standalone", "DefaultAddress 127.0.0.1", "SocketBindTight on",
        "UseIPv6 off", "Port %d" % port, "PassivePorts %d %d" % passive, "User nobody", "Group nogroup",
        "Umask 022", "PidFile " + os.path.join(scratch, "proftpd.pid"),
        "ScoreboardFile " + os.path.join(scratch, "scoreboard"), "DelayTable none", "WtmpLog off",
        "UseReverseDNS off", "TransferLog none", "SystemLog " + os.path.join(scratch, "system.log"),
        "AuthOrder mod_auth_file.c", "AuthUserFile " + users, "RequireValidShell off", "RootLogin on",
        "DefaultRoot ~",
        "HiddenStores " + ("on" if "--hidden-stores" in options else "off"),
        "<Directory />", "  AllowOverwrite on", "</Directory>",
    ]
    if "--max-store" in options:
        lines.append("MaxStoreFileSize %s B" % options[options.index("--max-store") + 1])
    if "--no-delete" in options:
        lines += ["<Limit DELE>", "  DenyAll", "</Limit>"]
    config = os.path.join(scratch, "proftpd.conf")
    with open(config, "w") as f:
        f.write("\n".join(lines) + "\n")
    return [program, "-n", "-q", "-c", config], USER, PASSWORD


def pure_ftpd(program, scratch, root, port, passive, options, owner):
    hand_over(root, owner.pw_uid, owner.pw_gid)
    users = os.path.join(scratch, "pureftpd.passwd")
    database = os.path.join(scratch, "pureftpd.pdb")
    pure_pw = os.path.join(os.path.dirname(os.path.dirname(program)), "bin", "pure-pw")
    subprocess.run([pure_pw, "useradd", USER, "-u", OWNER, "-g", OWNER, "-d", root, "-f", users],
                   input="%s\n%s\n" % (PASSWORD, PASSWORD), capture_output=True, text=True, check=True)
    # pure-pw hashes for a person's login (seconds of work at each one); the
    # tests log in again after every refused command, so the account keeps
    # a SHA-512 crypt hash, which pure-ftpd takes as well.
    with open(users) as f:
        fields = f.read().rstrip("\n").split(":")
    fields[1] = password_hash()
    with open(users, "w") as f:
        f.write(":".join(fields) + "\n")
    subprocess.run([pure_pw, "mkdb", database, "-f", users], capture_output=True, text=True, check=True)
    command = [program, "-S", "127.0.0.1,%d" % port, "-p", "%d:%d" % passive, "-l", "puredb:" + database,
               "-E", "-A", "-H", "-u", "1"]
    if "--no-delete" in options:
        command.append("-K")
    return command, USER, PASSWORD


def greets(port, deadline):
    """Whether the server answers its final 220 on `port` before `deadline`."""
    while time.monotonic() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=2) as s:
                reader = s.makefile("rb")
                for line in reader:
                    if line.startswith(b"220 "):
                        s.sendall(b"QUIT\r\n")
                        return True
                    if not line.startswith(b"220"):
                        return False
        except OSError:
            time.sleep(0.05)
    return False


def main():
    folder, kind, root = sys.argv[1], sys.argv[2], os.path.realpath(sys.argv[3])
    options = sys.argv[4:]
    binary = {"vsftpd": "vsftpd", "proftpd": "proftpd", "pure-ftpd": "pure-ftpd"}[kind]
    program = os.path.join(folder, PACKAGES[kind], "usr", "sbin", binary)
    if not os.access(program, os.X_OK):
        skip("%s is not unpacked in %s (scripts/setup unpacks the %s package there)" % (binary, folder,
                                                                                       PACKAGES[kind]))
    if os.geteuid() != 0:
        skip("%s serves a folder of the test's own as the FTP root only when started as root (it changes its "
             "root into it and runs the account as another user); the tests run as %s" % (
                 binary, pwd.getpwuid(os.geteuid()).pw_name))
    try:
        owner = pwd.getpwnam(OWNER)
    except KeyError:
        skip("this system has no user %s to own the served files" % OWNER)
    if kind != "vsftpd" and not shutil.which("openssl"):
        skip("%s's account needs openssl to hash its password" % binary)
    scratch = tempfile.mkdtemp(prefix="stock-ftp-")
    child = None

    def end(*_):
        if child is not None and child.poll() is None:
            try:
                os.killpg(child.pid, signal.SIGTERM)
                child.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                os.killpg(child.pid, signal.SIGKILL)
        shutil.rmtree(scratch, ignore_errors=True)
        sys.exit(0)

    signal.signal(signal.SIGTERM, end)
    port = free_port()
    passive = free_range()
    make = {"vsftpd": vsftpd, "proftpd": proftpd, "pure-ftpd": pure_ftpd}[kind]
    try:
        command, user, password = make(program, scratch, root, port, passive, options, owner)
    except (OSError, subprocess.CalledProcessError) as error:
        shutil.rmtree(scratch, ignore_errors=True)
        skip("%s could not be set up: %s" % (binary, error))
    log = open(os.path.join(scratch, "output"), "wb")
    # A session of its own: the sessions the server forks end with it.
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    if not greets(port, time.monotonic() + 20) or child.poll() is not None:
        log.flush()
        with open(os.path.join(scratch, "output"), errors="replace") as f:
            said = " ".join(f.read().split())[:300]
        print("error %s did not start: %s" % (binary, said or "it said nothing"), flush=True)
        end()
    print("port", port)
    print("user", user)
    print("password", password)
    print("ready", flush=True)
    while child.poll() is None:
        time.sleep(0.5)
    end()


main()
