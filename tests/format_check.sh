#!/bin/sh
# The tree in its own .clang-format style: every tracked C++ file of the
# checkout as `clang-format -i` would leave it. Run as
#   format_check.sh <source folder> [file...]
# Without files, every tracked .cpp, .h and .hpp of the checkout is judged
# (the fixtures of tests/format_check/ aside); with files, those alone.
# Skipped, saying why, outside a git checkout (no list of tracked files).
set -eu
root=$1
shift
cd "$root"
if ! command -v clang-format >/dev/null 2>&1; then
    echo "clang-format is not installed: scripts/setup installs it (scripts/packages)"
    exit 1
fi
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
if [ $# -eq 0 ]; then
    if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        echo "skipped: $root is not a git checkout, so there is no list of tracked files to judge"
        exit 0
    fi
    git ls-files -z -- '*.cpp' '*.h' '*.hpp' ':(exclude)tests/format_check/' |
        xargs -0 -r -n 100 clang-format --dry-run -Werror 2>"$errors" || true
else
    clang-format --dry-run -Werror "$@" 2>"$errors" || true
fi
files=$(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' "$errors" | sort -u)
if [ -n "$files" ]; then
    echo "$(echo "$files" | wc -l) file(s) not in the tree's .clang-format style; format them with"
    echo "    clang-format -i" $files
    exit 1
fi
if [ -s "$errors" ]; then
    echo "clang-format could not judge every file:"
    cat "$errors"
    exit 1
fi
echo "every C++ file judged is in the tree's .clang-format style"
