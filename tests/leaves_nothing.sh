#!/bin/sh
# A program run as a developer runs it by hand, without TMPDIR, leaves
# nothing behind. It runs in a /tmp of its own (a mount namespace with a fresh
# tmpfs over /tmp, made by unshare; as a user other than root inside a user
# namespace of its own, the program itself run as that user again) with HOME
# a folder in it, and the check names every file or folder it left in either.
# A checkout or build under /tmp stays where it was: the folder under /tmp
# holding this script, the program or a path among its arguments is bound
# into the new /tmp at its place, and is not judged. Run as
#   leaves_nothing.sh <program> [argument...]
# Where no mount namespace can be made, TMPDIR and HOME point at empty
# folders of a scratch folder instead, those are judged, and the output says so.
set -eu
if [ "${1:-}" = "--inside" ]; then
    shift
    # The folders directly under /tmp that hold what the run needs, one a line.
    kept=""
    for path in "$0" "$@"; do
        case "$path" in
        /tmp/?*)
            rest="${path#/tmp/}"
            top="/tmp/${rest%%/*}"
            if [ -e "$top" ] && ! printf '%s\n' "$kept" | grep -qxF "$top"; then
                kept="$kept$top
"
            fi
            ;;
        esac
    done
    # The /tmp the new one hides stays reachable through a descriptor, for
    # the binds; mount is told not to resolve the descriptor's link to its
    # name, which the new /tmp would answer.
    exec 3</tmp
    mount -t tmpfs -o mode=1777 tmpfs /tmp
    printf '%s' "$kept" | while IFS= read -r top; do
        mkdir -p "$top"
        mount --no-canonicalize --bind "/proc/self/fd/3/${top#/tmp/}" "$top"
    done
    exec 3<&-
    mkdir /tmp/casa
    # A user who is not root made the mounts as root of a user namespace;
    # the program runs as that user again, in a namespace inside it.
    as_user=""
    if [ -n "${LEAVES_NOTHING_UID:-}" ] && [ "$LEAVES_NOTHING_UID" != 0 ] &&
        unshare --user --map-user="$LEAVES_NOTHING_UID" --map-group="$LEAVES_NOTHING_GID" true 2>/dev/null; then
        as_user="unshare --user --map-user=$LEAVES_NOTHING_UID --map-group=$LEAVES_NOTHING_GID"
    fi
    program="$1"
    status=0
    $as_user env -u TMPDIR -u LEAVES_NOTHING_UID -u LEAVES_NOTHING_GID HOME=/tmp/casa "$@" || status=$?
    set -- -mindepth 1 ! -path /tmp/casa
    newline='
'
    old_ifs=$IFS
    IFS=$newline
    for top in $kept; do
        set -- "$@" ! -path "$top" ! -path "$top/*"
    done
    IFS=$old_ifs
    left=$(find /tmp "$@" | sort)
    where="/tmp"
else
    program="$1"
    if [ "$(id -u)" -eq 0 ]; then
        namespace="unshare --mount"
    else
        namespace="unshare --map-root-user --mount"
    fi
    if $namespace true 2>/dev/null && $namespace sh -c 'mount -t tmpfs tmpfs /tmp' 2>/dev/null; then
        LEAVES_NOTHING_UID=$(id -u)
        LEAVES_NOTHING_GID=$(id -g)
        export LEAVES_NOTHING_UID LEAVES_NOTHING_GID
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
    echo "$program ended $status"
    exit 1
fi
if [ -n "$left" ]; then
    echo "$(basename "$program") left in $where (HOME is casa/):"
    echo "$left" | sed 's/^/    /'
    exit 1
fi
echo "$(basename "$program") left nothing in $where or in HOME"
