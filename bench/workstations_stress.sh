#!/bin/bash
# Four programs opening a new database (still in rollback-journal mode) at
# the same moment and writing to it, again and again: one round per test
# process, each round on a file of its own. Prints the rounds that failed
# and their count; the exit status is non-zero when any did.
#
#     bench/workstations_stress.sh <build folder> [rounds (default 500)]
#
# A failed round's reason (a workstation's error) is kept in
# <build folder>/workstations_stress.log.
set -uo pipefail
build=$(cd "$1" && pwd)
rounds=${2:-500}
test="$build/tests/adodb_shared_database_test"
log="$build/workstations_stress.log"
[ -x "$test" ] || { echo "no $test: build the target adodb_shared_database_test" >&2; exit 1; }
: > "$log"
failures=0
start=$(date +%s)
for ((round = 1; round <= rounds; round++)); do
    if ! TRELVOX_WORKSTATION_ROUNDS=1 "$test" --gtest_brief=1 \
        --gtest_filter=Workstations.FourProgramsOpenAndWriteANewDatabaseAtOnceWithoutALockError \
        >> "$log" 2>&1 < /dev/null; then
        failures=$((failures + 1))
        echo "round $round failed"
    fi
done
echo "failures: $failures of $rounds rounds ($(( $(date +%s) - start )) s, load $(cut -d' ' -f1-3 /proc/loadavg))"
[ "$failures" -eq 0 ]
