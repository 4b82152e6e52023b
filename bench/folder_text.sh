#!/bin/bash
# A ledger build on the database folder given with ".." (and through a
# symbolic link followed by "..") against the same build on the plain
# folder, the same file either way: each side a whole process
# (bench/pairs.sh: one warm-up pair, pairs in turn, medians of the pairwise
# ratios by wall clock and by processor time, the load shown), and, where
# strace is installed, the calls that read a path's status (`stat` and its
# kin) each side makes in one build: the file check before each statement
# must cost the same whatever the folder's text (docs/adodb.md).
#
#     bench/folder_text.sh <build folder> <folder with DEMO.db> [runs (default 5)] [kind (default 7)]
#
# Runs on a copy of the demo folder (bench/demo_copy.sh); the builds write
# their work rows into it.
set -euo pipefail
build=$(cd "$1" && pwd)
folder=$(cd "$2" && pwd)
runs=${3:-5}
kind=${4:-7}
here=$(cd "$(dirname "$0")" && pwd)
bench="$build/bench/ledger_bench"
[ -f "$folder/DEMO.db" ] ||
    { echo "no $folder/DEMO.db: generate it with trelvox-demo-db --out $folder --lines 1000000" >&2; exit 1; }

source "$here/pairs.sh"
source "$here/demo_copy.sh"
mkdir "$folder/sub" "$folder/real"
ln -s "$folder/real" "$folder/lnk"
plain=$folder
dotdot=$folder/sub/..
linked=$folder/lnk/..

program() { # folder: the build alone, timed
    timed -- "$bench" --folder "$1" --tipo "$kind" --check 0
}
stats() { # folder: the status reads of one build
    strace -f -c -e trace=stat,lstat,newfstatat,statx -o /dev/stdout "$bench" --folder "$1" --tipo "$kind" --check 0 |
        awk '$NF == "total" { print $4 }'
}

# One run with its totals checked on each text, untimed: both name the file.
for f in "$plain" "$dotdot" "$linked"; do
    out=$("$bench" --folder "$f" --tipo "$kind")
    echo "$out" | grep -q "check: FAIL\|MISMATCH\|FAILED" && { echo "totals check failed on $f" >&2; echo "$out" >&2; exit 1; }
done

echo "| folder text | build (processor) | plain folder (processor) | ratio (processor) | load |"
echo "|---|---|---|---|---|"
pair_row "kind $kind, <folder>/sub/.." "$(pairs "program $dotdot" "program $plain")"
pair_row "kind $kind, <folder>/lnk/.. (lnk a link to <folder>/real)" "$(pairs "program $linked" "program $plain")"
if command -v strace >/dev/null; then
    echo
    echo "| folder text | status reads in one build |"
    echo "|---|---|"
    for f in "$plain" "$dotdot" "$linked"; do
        echo "| ${f#"$folder"} | $(stats "$f") |"
    done
fi
