#!/usr/bin/env python3
"""The build and the tests use only what scripts/setup installs.

Gathers every file outside the source tree that the build read (the
compiler's dependency record: `ninja -t deps`, or the depfiles a Make build
leaves; the libraries on the link lines; the files CMake found, its package
configuration files among them) and every program the tests start (named in
the tests' sources where a program is started), asks dpkg which package holds
each, and requires each package to be in scripts/packages, among what those
packages depend on (apt-cache, without recommends), or part of every Debian
system (Essential, or priority required). A machine that had a package
installed by hand builds and tests fine and hides what a fresh one lacks;
this names it.

    setup_packages.py --source DIR --build DIR [--packages FILE] [--without PACKAGE]... [--odbc-drivers DIR]

--packages: the list to hold the build against (default: scripts/packages);
--without: the list less these packages, as if they were left out of it;
--odbc-drivers: the drivers registered in DIR/odbcinst.ini instead of the machine's.
Ends 0 when every package is there, 1 naming each one that is not, 77
(skipped) where the machine has no dpkg or apt to ask.
"""
import argparse
import glob
import hashlib
import os
import re
import shutil
import subprocess
import sys

SKIPPED = 77
SYSTEM_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"


def read_packages(path):
    names = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            names.extend(line.split("#", 1)[0].split())
    return names


def inside(path, folders):
    return any(path == f or path.startswith(f + os.sep) for f in folders)


# --- What the build read -------------------------------------------------

def dependency_record(build):
    """Each file the compiler opened, with the first object it opened it for:
    Ninja's log, else the depfiles a Make build leaves."""
    files = {}
    if os.path.exists(os.path.join(build, "build.ninja")) and shutil.which("ninja"):
        out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True).stdout
        target = ""
        for line in out.splitlines():
            if not line.startswith((" ", "\t")):
                target = line.split(":", 1)[0]
            elif line.strip() and line.strip() not in files:
                files[line.strip()] = target
        return {os.path.normpath(os.path.join(build, f)): t for f, t in files.items()}, "ninja -t deps"
    depfiles = glob.glob(os.path.join(build, "**", "*.o.d"), recursive=True)
    depfiles += glob.glob(os.path.join(build, "**", "compiler_depend.make"), recursive=True)
    for depfile in depfiles:
        with open(depfile, encoding="utf-8", errors="replace") as f:
            text = f.read().replace("\\\n", " ")
        for line in text.splitlines():
            target, colon, read = line.partition(":")
            for word in read.split() if colon else []:
                files.setdefault(os.path.normpath(os.path.join(build, word)), target.strip())
    return files, "the depfiles"


def link_lines(build):
    """The libraries each program and library is linked with."""
    lines = []
    ninja = os.path.join(build, "build.ninja")
    if os.path.exists(ninja):
        with open(ninja, encoding="utf-8", errors="replace") as f:
            lines = [l.split("=", 1)[1] for l in f if l.lstrip().startswith("LINK_LIBRARIES =")]
    for link in glob.glob(os.path.join(build, "**", "link.txt"), recursive=True):
        with open(link, encoding="utf-8", errors="replace") as f:
            lines.append(f.read())
    files = set()
    wanted = set()
    for line in lines:
        for word in line.split():
            for part in word.split(","):  # -Wl,--whole-archive,/path/libx.a
                if part.startswith("/") and os.path.isfile(part):
                    files.add(part)
                elif part.startswith("-l") and len(part) > 2:
                    wanted.add(part[2:])
    compiler = shutil.which("c++") or shutil.which("g++")
    for name in sorted(wanted):
        for library in (f"lib{name}.so", f"lib{name}.a"):
            found = subprocess.run([compiler, f"-print-file-name={library}"], capture_output=True,
                                   text=True).stdout.strip() if compiler else ""
            if os.path.isabs(found) and os.path.exists(found):
                files.add(os.path.normpath(found))
                break
    return files


def cmake_found(build):
    """Files CMake found: the programs it runs, the packages' configuration files."""
    files = set()
    cache = os.path.join(build, "CMakeCache.txt")
    if not os.path.exists(cache):
        return files
    entry = re.compile(r"^([A-Za-z0-9_.+-]+):(FILEPATH|PATH)=(/.+)$")
    with open(cache, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = entry.match(line.rstrip("\n"))
            if not m:
                continue
            name, _, value = m.groups()
            # The programs the build runs. Libraries and headers CMake found
            # count only where the build used them (the record, the link
            # lines): a module also looks for what nothing here asks of it.
            if os.path.isfile(value) and (name.endswith(("_PROGRAM", "_EXECUTABLE", "_COMPILER"))):
                files.add(value)
            elif name.endswith("_DIR") and os.path.isdir(value):
                # A package's folder of CMake files: the configuration file it was found by.
                for pattern in ("*Config.cmake", "*-config.cmake"):
                    files.update(glob.glob(os.path.join(value, pattern)))
    return files


# --- What the tests start ------------------------------------------------

LITERAL = r'"((?:[^"\\\n]|\\.)*)"'
NAME = r"[A-Za-z0-9][A-Za-z0-9._+-]*"
# A program's name where the tests start one: the first word of a command
# given as a list ({"pdftotext", path} in C++, ["openssl", ...] in Python),
# a name handed to the runner's lookup or to spawn (tool("cupsd"),
# posix_spawnp(&pid, "sqlite3", ...)), and the first word of a command line a
# shell reads ("zbarimg --raw -q '" + png, "sqlite3 " + options).
PROGRAM_PLACES = [
    re.compile(r'[{\[]\s*"(' + NAME + r')"\s*[,}\]]'),
    re.compile(r'\b(?:tool|which|posix_spawnp|execlp|execvp|QProcess::execute|\.start)\s*\(\s*(?:[^,()"]*,\s*)?"('
               + NAME + r')"'),
    re.compile(r'"(' + NAME + r") (?:-|'|\\\"|\"\s*\+)"),
    re.compile(r"\bCOMMAND\s+(" + NAME + r")\b"),
]
# After "env" in a command list, the program env runs: the first name that is
# not a VAR=value.
ENV_RUNS = re.compile(r'[{\[]\s*"env"\s*,([^}\]]*)[}\]]')


def programs_started(tests, ours):
    """Each program the tests start, with the files that start it."""
    started = {}
    for path in sorted(glob.glob(os.path.join(tests, "**", "*"), recursive=True)):
        if not os.path.isfile(path) or not path.endswith((".cpp", ".h", ".py", ".cmake", ".txt", ".sh")):
            continue
        # This check's own questions to dpkg and apt are no test's.
        if os.path.samefile(path, __file__):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        names = set()
        for place in PROGRAM_PLACES:
            names.update(m.group(1) for m in place.finditer(text))
        for m in ENV_RUNS.finditer(text):
            for literal in re.finditer(LITERAL, m.group(1)):
                if re.fullmatch(NAME, literal.group(1)):
                    names.add(literal.group(1))
                    break
        for name in names:
            started.setdefault(name, set()).add(path)
    programs = {}
    # The system's folders first: a package's program is there, whatever
    # else a developer's PATH puts before it.
    search = SYSTEM_PATH + ":" + os.environ.get("PATH", "")
    for name, paths in started.items():
        found = shutil.which(name, path=search)
        # A name that is no program here is a word, or one of the tests' own
        # programs (in the build tree): neither comes from a package.
        if found and not inside(os.path.realpath(found), ours):
            programs[found] = (name, paths)
    return programs


# --- The driver the program names ----------------------------------------

DRIVER_SETTING = re.compile(r'\bodbcDriverSqlServer\s*=\s*"([^"]+)"')
PROVIDER_SETTINGS = os.path.join("src", "platform", "adodb", "provider_settings.h")


def named_driver(source):
    """The ODBC driver the program names for SQL Server by default. (Its
    Oracle driver comes from Oracle's own installer, no Debian package.)"""
    with open(os.path.join(source, PROVIDER_SETTINGS), encoding="utf-8") as f:
        m = DRIVER_SETTING.search(f.read())
    return m.group(1) if m else None


def registered_library(driver, drivers_folder):
    """The library unixODBC loads for `driver` as the machine registers it
    (/etc, whatever ODBCSYSINI the tests run with; the odbcinst.ini of
    `drivers_folder` when given): (path, None), or (None, what is wrong)."""
    if not shutil.which("odbcinst", path=SYSTEM_PATH):
        return None, "this machine has no odbcinst (unixODBC's) to ask"
    env = {k: v for k, v in os.environ.items() if k not in ("ODBCSYSINI", "ODBCINSTINI")}
    if drivers_folder:
        env.update(ODBCSYSINI=drivers_folder, ODBCINSTINI="odbcinst.ini")
    answer = subprocess.run(["odbcinst", "-q", "-d", "-n", driver], capture_output=True, text=True, env=env)
    entry = re.search(r"^\s*Driver\s*=\s*(\S.*?)\s*$", answer.stdout, re.M) if answer.returncode == 0 else None
    if not entry:
        return None, "it is not registered with unixODBC (scripts/setup registers it)"
    library = entry.group(1)
    # A name without a folder is looked for in unixODBC's folder of drivers, then as the loader would.
    places = [library] if os.path.isabs(library) else (
        glob.glob(f"/usr/lib/*/odbc/{library}") + [f"/usr/lib/odbc/{library}"] + glob.glob(f"/usr/lib/*/{library}"))
    found = next((p for p in places if os.path.exists(p)), None)
    if not found:
        return None, f"unixODBC has it registered, but its library {library} is not on this machine"
    return os.path.normpath(found), None


# --- Which package holds each ------------------------------------------------

def merged_usr_twin(path):
    """The same file under the other half of a merged /usr (/lib and /usr/lib)."""
    for top in ("/lib", "/bin", "/sbin", "/lib64", "/lib32"):
        if path.startswith(top + "/"):
            return "/usr" + path
        if path.startswith("/usr" + top + "/"):
            return path[len("/usr"):]
    return None


def owners(paths):
    """dpkg's answer for each path it knows: the packages that hold it."""
    held = {}
    paths = sorted(paths)
    for start in range(0, len(paths), 2000):
        out = subprocess.run(["dpkg", "-S", *paths[start:start + 2000]], capture_output=True, text=True).stdout
        for line in out.splitlines():
            if line.startswith("diversion by"):
                continue
            packages, _, path = line.partition(": ")
            if path in paths:
                held[path] = {p.strip().split(":")[0] for p in packages.split(",")}
    return held


def with_twin(path):
    """The path, and its twin where it has one."""
    twin = merged_usr_twin(path)
    return [path, twin] if twin else [path]


def package_of(files):
    """The packages that hold each file, by its own path, its merged-/usr twin
    or, for a link that no package holds (an alternative), where it leads."""
    names = {}
    for f in files:
        names[f] = with_twin(f)
        target = f
        for _ in range(8):
            if not os.path.islink(target):
                break
            target = os.path.normpath(os.path.join(os.path.dirname(target), os.readlink(target)))
            names[f] += with_twin(target)
        names[f] += with_twin(os.path.realpath(f))
    held = owners({n for ns in names.values() for n in ns})
    return {f: next((held[n] for n in ns if n in held), set()) for f, ns in names.items()}


APT_DEPENDS = ["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests", "--no-conflicts",
               "--no-breaks", "--no-replaces", "--no-enhances"]


def dependency_graph(packages, cache_folder):
    """What each package depends on, recommends left out, as apt-cache tells it
    for the whole list and everything below. apt-cache takes seconds; its
    answer is kept in the build tree for as long as the list and apt's own
    package lists are the same, so that the checks of one run ask it once."""
    state = [" ".join(sorted(packages))]
    for path in ("/var/cache/apt/pkgcache.bin", "/var/lib/apt/lists", "/var/lib/dpkg/status"):
        state.append(str(os.stat(path).st_mtime_ns) if os.path.exists(path) else "-")
    key = hashlib.sha256("\n".join(state).encode()).hexdigest()[:16]
    cached = os.path.join(cache_folder, f"setup_packages.{key}.depends")
    if os.path.exists(cached):
        with open(cached, encoding="utf-8") as f:
            text = f.read()
    else:
        text = subprocess.run([*APT_DEPENDS, *packages], capture_output=True, text=True).stdout
        if os.path.isdir(cache_folder):
            partial = f"{cached}.{os.getpid()}"
            with open(partial, "w", encoding="utf-8") as f:
                f.write(text)
            os.replace(partial, cached)
    # A package at the start of a line, then its dependencies ("  Depends: x",
    # " |Depends: y" for an alternative, "  Depends: <virtual>" followed by
    # the packages that provide it, indented further).
    graph = {}
    node = None
    for line in text.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            node = graph.setdefault(package_name(line), set())
        elif node is not None:
            node.add(package_name(line.split(":", 1)[1] if line.lstrip(" |").split(":")[0].endswith("Depends")
                                  else line))
    return graph


def package_name(text):
    return text.strip().strip("<>").split(":")[0]


def brought_by(packages, graph):
    """The packages and everything they depend on."""
    reached = set()
    todo = list(packages)
    while todo:
        p = todo.pop()
        if p not in reached:
            reached.add(p)
            todo.extend(graph.get(p, ()))
    return reached


def every_system_has():
    out = subprocess.run(["dpkg-query", "-W", "-f=${Package}\t${Essential}\t${Priority}\n"], capture_output=True,
                         text=True).stdout
    base = set()
    for line in out.splitlines():
        package, essential, priority = (line.split("\t") + ["", ""])[:3]
        if essential == "yes" or priority == "required":
            base.add(package)
    return base


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--packages")
    parser.add_argument("--without", action="append", default=[])
    parser.add_argument("--odbc-drivers")
    args = parser.parse_args()
    source = os.path.realpath(args.source)
    build = os.path.realpath(args.build)
    packages_file = args.packages or os.path.join(source, "scripts", "packages")
    tests = os.path.join(source, "tests")

    for tool in ("dpkg", "dpkg-query", "apt-cache"):
        if not shutil.which(tool):
            print(f"skipped: this machine has no {tool} to ask which package holds a file "
                  "(scripts/setup installs Debian packages)")
            return SKIPPED
    if not os.path.exists("/var/lib/dpkg/status"):
        print("skipped: this machine keeps no dpkg database")
        return SKIPPED

    listed = read_packages(packages_file)
    graph = dependency_graph(listed, build)
    allowed = brought_by([p for p in listed if p not in args.without], graph) | every_system_has()

    uses = {}  # file -> what read or started it
    record, record_name = dependency_record(build)
    outside = [os.path.realpath(source), build]
    for f, target in record.items():
        uses.setdefault(f, f"read compiling {target} ({record_name})")
    for f in link_lines(build):
        uses.setdefault(f, "on a link line")
    for f in cmake_found(build):
        uses.setdefault(f, "found by CMake (CMakeCache.txt)")
    uses = {f: why for f, why in uses.items() if not inside(f, outside) and not inside(os.path.realpath(f), outside)}
    if not uses:
        print(f"note: no build in {build} to read; only the programs the tests start are checked")
    for path, (name, paths) in programs_started(tests, outside).items():
        where = ", ".join(os.path.relpath(p, source) for p in sorted(paths)[:2])
        uses.setdefault(path, f"the program {name}, started by the tests ({where})")

    faults = 0
    driver = named_driver(source)
    if driver:
        library, wrong = registered_library(driver, args.odbc_drivers)
        if library:
            uses.setdefault(library, f"the ODBC driver {driver} the program names ({PROVIDER_SETTINGS})")
        else:
            faults += 1
            print(f"the ODBC driver {driver} the program names ({PROVIDER_SETTINGS}): {wrong}")

    holders = package_of(set(uses))
    missing = {}
    unowned = []
    for f, packages in holders.items():
        if not packages:
            # Files a package's own scripts made (caches, alternatives) are no
            # package's; a header or library in /usr/local is someone's own.
            if f.startswith(("/usr/local/", "/opt/", "/home/", "/root/")):
                unowned.append(f)
            continue
        if packages & allowed:
            continue
        missing.setdefault(" or ".join(sorted(packages)), []).append(f)

    for package, files in sorted(missing.items()):
        faults += 1
        print(f"{package} is used but scripts/setup does not install it (nor anything it installs): "
              f"{len(files)} file(s), for example")
        # The shortest paths first: the header a source names before those it brings along.
        for f in sorted(files, key=lambda f: (len(f), f))[:3]:
            print(f"    {f}: {uses[f]}")
    for f in sorted(unowned):
        faults += 1
        print(f"{f} is used but no package holds it (installed by hand?): {uses[f]}")
    if faults:
        print(f"{faults} package(s), file(s) or driver(s) missing from {packages_file} or not set up")
        return 1
    print(f"{len(uses)} files and programs from {len({p for ps in holders.values() for p in ps})} packages, "
          f"all installed by scripts/setup")
    return 0


if __name__ == "__main__":
    sys.exit(main())
