# One way of timing for every bench script (sourced, not run). Both sides of a
# comparison are whole processes started alike: the program's side a small
# binary that does only the work, the shell's side sqlite3 reading a script
# prepared beforehand from a file (no pipeline of the script's own on either
# side), each run through timed_run, which reports wall and processor time
# from the fork to the end. Each comparison runs one untimed pair first
# (warm-up), then `runs` pairs in turn, the side that goes first alternating,
# and reports the medians of each side and the median of the pairwise ratios,
# by wall clock and by processor time, and the load average around them. A
# run that fails stops the script with its status, the run's own message
# first, then which run it was: a failed run is never timed as a finished one.
#
# Needs: $build (the build folder), $runs.

# A failure inside $(...) ends that subshell too, so that a step of a side
# that failed ends the side, and a comparison that failed its caller.
shopt -s inherit_errexit

timer="$build/bench/timed_run"
if [ ! -x "$timer" ]; then
    cmake --build "$build" --target timed_run >/dev/null || { echo "cannot build timed_run" >&2; exit 1; }
fi

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# The one-minute load average, as /proc/loadavg gives it.
load() { cut -d' ' -f1 /proc/loadavg; }

# timed [--stdin FILE] [--out FILE] -- COMMAND...: prints "wall cpu peak_kib" of one process.
timed() { "$timer" "$@"; }

# ran COMMAND-LINE: runs it (eval'd) and prints what it printed; when it fails,
# says which and ends the (sub)shell with a failure. The command runs as a job
# waited for, not inside an `if`: there the shell would let a function go on
# past a failing step, and print the times of a run that failed.
ran() {
    local out
    out=$(mktemp)
    (eval "$1") >"$out" &
    if ! wait $!; then
        rm -f "$out"
        echo "a timed run failed: $1" >&2
        exit 1
    fi
    cat "$out"
    rm -f "$out"
}

# pairs PROGRAM BASELINE: each an eval'd command line printing timed's line
# (anything else it prints must go elsewhere). Prints one line:
#   program_wall program_cpu baseline_wall baseline_cpu wall_ratio cpu_ratio load_before load_after
# medians over `runs` pairs after one warm-up pair; the ratios are the medians
# of each pair's program over baseline.
pairs() {
    local program=$1 baseline=$2 k a b l0 l1
    local pw=() pc=() bw=() bc=() rw=() rc=()
    ran "$program" >/dev/null
    ran "$baseline" >/dev/null
    l0=$(load)
    for ((k = 0; k < runs; k++)); do
        if ((k % 2 == 0)); then
            a=$(ran "$program"); b=$(ran "$baseline")
        else
            b=$(ran "$baseline"); a=$(ran "$program")
        fi
        read -r aw ac _ <<<"$a"
        read -r bw_ bc_ _ <<<"$b"
        pw+=("$aw"); pc+=("$ac"); bw+=("$bw_"); bc+=("$bc_")
        rw+=("$(awk -v p="$aw" -v b="$bw_" 'BEGIN { print p / b }')")
        rc+=("$(awk -v p="$ac" -v b="$bc_" 'BEGIN { print (b > 0) ? p / b : 0 }')")
    done
    l1=$(load)
    echo "$(printf '%s\n' "${pw[@]}" | median) $(printf '%s\n' "${pc[@]}" | median)" \
        "$(printf '%s\n' "${bw[@]}" | median) $(printf '%s\n' "${bc[@]}" | median)" \
        "$(printf '%s\n' "${rw[@]}" | median) $(printf '%s\n' "${rc[@]}" | median) $l0 $l1"
}

# A table row from pairs' line: "| title | program (processor) | baseline (processor) | ratio (processor) | load |".
pair_row() { # title, pairs' line[, text after the program's time]
    local pw pc bw bc rw rc l0 l1
    read -r pw pc bw bc rw rc l0 l1 <<<"$2"
    printf '| %s | %.3f s (%.3f s)%s | %.3f s (%.3f s) | %.2fx (%.2fx) | %s-%s |\n' "$1" "$pw" "$pc" "${3:-}" "$bw" "$bc" \
        "$rw" "$rc" "$l0" "$l1"
}
