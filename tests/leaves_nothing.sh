#!/bin/sh
# A program run as a developer runs it by hand, without TMPDIR, leaves
# nothing behind. It runs in a /tmp of its own (a mount namespace with a fresh
# tmpfs over /tmp, made by unshare; as a user other than root inside a user
# namespace of its own) with HOME a folder in it, and the check names every
# file or folder it left in either. Run as
#   leaves_nothing.sh <program> [argument...]
# Where no mount namespace can be made, TMPDIR and HOME point at empty
# folders of a scratch folder instead, those are judged, and the output says so.
set -eu
if [ "${1:-}" = "--inside" ]; then
    shift
    mount -t tmpfs -o mode=1777 tmpfs /tmp
    mkdir /tmp/casa
    status=0
    env -u TMPDIR HOME=/tmp/casa "$@" || status=$?
    left=$(find /tmp -mindepth 1 ! -path /tmp/casa | sort)
    where="/tmp"
else
    if [ "$(id -u)" -eq 0 ]; then
        namespace="unshare --mount"
    else
        namespace="unshare --map-root-user --mount"
    fi
    if $namespace true 2>/dev/null && $namespace sh -c 'mount -t tmpfs tmpfs /tmp' 2>/dev/null; then
        exec $namespace sh "$0" --inside "$@"
    fi
    echo "note: no mount namespace here (unshare refused); TMPDIR and HOME point at empty folders instead"
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir "$scratch/tmp" "$scratch/tmp/casa"
    status=0
    TMPDIR="$scratch/tmp" HOME="$scratch/tmp/casa" "$@" || status=$?
    left=$(find "$scratch/tmp" -mindepth 1 ! -path "$scratch/tmp/casa" | sort)
    where="its TMPDIR"
fi
if [ "$status" -ne 0 ]; then
    echo "$1 ended $status"
    exit 1
fi
if [ -n "$left" ]; then
    echo "$(basename "$1") left in $where (HOME is casa/):"
    echo "$left" | sed 's/^/    /'
    exit 1
fi
echo "$(basename "$1") left nothing in $where or in HOME"
