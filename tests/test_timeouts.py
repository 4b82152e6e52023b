"""Every test ends within minutes: each has a CTest TIMEOUT (cmake/TrelvoxTest.cmake).

test_timeouts.py --ctest <ctest> --build <build folder> --default <seconds>
    CTest's own listing of the build (--show-only=json-v1), read through a CTest
    file of a scratch folder that names the build (a user who may only read the
    build can run it): every test has a TIMEOUT above 0 (0 is none); each one
    without is named. Prints the count and the tests given longer than the default.

test_timeouts.py --ctest <ctest> --cmake <cmake> --generator <generator> --past-its-time <source folder>
    A small CTest project made in a scratch folder, reading cmake/TrelvoxTest.cmake
    with its default made 3 s, holding a test that sleeps two minutes and one that
    ends at once, neither with a TIMEOUT of its own: ctest stops the sleeping one at
    the default, fails it and names it ("***Timeout", and among the failed tests),
    and the other passes.
"""
import argparse
import collections
import json
import os
import subprocess
import sys
import tempfile


def listing(ctest, build, scratch):
    with open(os.path.join(scratch, "CTestTestfile.cmake"), "w") as f:
        f.write('subdirs("%s")\n' % build)
    shown = subprocess.run([ctest, "--show-only=json-v1"], cwd=scratch, capture_output=True, text=True)
    if shown.returncode != 0:
        sys.exit("ctest --show-only=json-v1 ended %d: %s" % (shown.returncode, shown.stderr))
    return json.loads(shown.stdout)["tests"]


def every_test_has_one(ctest, build, default):
    with tempfile.TemporaryDirectory(prefix="test-timeouts-") as scratch:
        tests = listing(ctest, build, scratch)
    lacking = []
    longer = collections.Counter()
    for test in tests:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        timeout = float(properties.get("TIMEOUT", 0))
        if timeout <= 0:
            lacking.append(test["name"])
        elif timeout > default:
            longer[int(timeout)] += 1
    if lacking:
        print("%d of the %d tests have no TIMEOUT (cmake/TrelvoxTest.cmake: trelvox_test gives its "
              "programs' cases one; a CMakeLists adding tests with add_test calls trelvox_test_timeouts()):"
              % (len(lacking), len(tests)))
        for name in lacking:
            print("    " + name)
        return 1
    told = ", ".join("%d s for %d" % (seconds, count) for seconds, count in sorted(longer.items()))
    print("%d tests, each with a TIMEOUT (the default %d s%s)" % (len(tests), default,
                                                                  "; longer: " + told if told else ""))
    return 0


PROJECT = """cmake_minimum_required(VERSION 3.25)
project(tiempos NONE)
include("{source}/cmake/TrelvoxTest.cmake")
set(TRELVOX_TEST_TIMEOUT 3)
enable_testing()
add_test(NAME duerme_mas_de_la_cuenta COMMAND sleep 120)
add_test(NAME termina_a_tiempo COMMAND true)
trelvox_test_timeouts()
"""


def past_its_time(ctest, cmake, generator, source):
    with tempfile.TemporaryDirectory(prefix="test-timeouts-") as scratch:
        with open(os.path.join(scratch, "CMakeLists.txt"), "w") as f:
            f.write(PROJECT.format(source=source))
        build = os.path.join(scratch, "build")
        made = subprocess.run([cmake, "-S", scratch, "-B", build, "-G", generator], capture_output=True, text=True)
        if made.returncode != 0:
            sys.exit("the small project did not configure: %s%s" % (made.stdout, made.stderr))
        ran = subprocess.run([ctest, "--test-dir", build], capture_output=True, text=True)
    print(ran.stdout + ran.stderr)
    lines = ran.stdout.splitlines()
    faults = []
    if ran.returncode == 0:
        faults.append("ctest ended 0")
    if not any("duerme_mas_de_la_cuenta" in line and "***Timeout" in line for line in lines):
        faults.append("no line names duerme_mas_de_la_cuenta with ***Timeout")
    failed = lines[lines.index("The following tests FAILED:") + 1:] if "The following tests FAILED:" in lines else []
    if [line.split(" - ", 1)[-1] for line in failed if " - " in line] != ["duerme_mas_de_la_cuenta (Timeout)"]:
        faults.append("the failed tests are not duerme_mas_de_la_cuenta (Timeout) alone")
    if faults:
        print("a test past its TIMEOUT was not stopped and named: " + "; ".join(faults))
        return 1
    print("duerme_mas_de_la_cuenta was stopped at its TIMEOUT, failed and named")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ctest", required=True)
    parser.add_argument("--build")
    parser.add_argument("--default", type=int)
    parser.add_argument("--cmake")
    parser.add_argument("--generator")
    parser.add_argument("--past-its-time")
    args = parser.parse_args()
    if args.past_its_time:
        return past_its_time(args.ctest, args.cmake, args.generator, args.past_its_time)
    return every_test_has_one(args.ctest, args.build, args.default)


sys.exit(main())
