#!/bin/sh
# The leftover check (leaves_nothing.sh) on a program that lives under /tmp,
# as a checkout or build there has it, which the fresh /tmp of the check
# would hide: the check and the program are copied into a folder of their own
# under /tmp, removed at the end. Run as
#   leaves_nothing_under_tmp.sh <leaves_nothing.sh> <program> [--as-another-user]
# With --as-another-user the check runs as a user who is not root: as root,
# as the user nobody (setpriv); as any other user, as that user.
set -eu
check="$1"
program="$2"
mode="${3:-}"
folder=$(mktemp -d /tmp/leaves-nothing-XXXXXX)
trap 'rm -rf "$folder"' EXIT
cp "$check" "$folder/leaves_nothing.sh"
cp "$program" "$folder/"
chmod 755 "$folder"
copy="$folder/$(basename "$program")"
if [ "$mode" = "--as-another-user" ] && [ "$(id -u)" -eq 0 ]; then
    nobody=$(id -u nobody)
    echo "as the user nobody ($nobody)"
    # The scratch folder stays the caller's; the check writes only in its own /tmp.
    setpriv --reuid="$nobody" --regid="$(id -g nobody)" --clear-groups \
        env -u TMPDIR HOME=/ sh "$folder/leaves_nothing.sh" "$copy"
else
    echo "as $(id -un 2>/dev/null || id -u)"
    sh "$folder/leaves_nothing.sh" "$copy"
fi
