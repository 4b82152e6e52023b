#!/bin/bash
# Times a receipt's print data (receipt_bench) against the sqlite3 shell
# reading the same balances bare (bench/receipt_baselines/saldos.sql, the
# dialect's extension loaded), for a receipt applying 10 and 1,000 vouchers,
# each side in turn on the same file. The vouchers are spread over the ledger
# (receipt_bench). Before timing, both sides' rows are compared: the rows with
# an applied voucher and the sum of their balances must agree. A last row per
# receipt times the same build for a user who is not an administrator (the
# restricted views), its ratio over the administrator's build.
#
#     bench/receipt_table.sh <build folder> <folder with DEMO.db> [runs (default 5)] [TC:ID of a demo receipt]
#
# The program's time is the build as receipt_bench reports it; the baseline's
# is the shell's wall clock (process start and extension load included). Each
# side's processor time is in brackets.
set -euo pipefail
build=$(cd "$1" && pwd)
folder=$(cd "$2" && pwd)
runs=${3:-5}
demo_receipt=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
db="$folder/DEMO.db"
ext="$build/bin/tsql_dialect.so"
bench="$build/bench/receipt_bench"
[ -f "$db" ] || { echo "no $db" >&2; exit 1; }

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
base() { # receipt id, type; prints seconds and processor seconds
    local t0 t1 u
    u=$(mktemp)
    t0=$(now)
    sed -e "s/@ID@/$1/g" -e "s/@TC@/$2/g" "$here/receipt_baselines/saldos.sql" |
        /usr/bin/time -f '%U %S' -o "$u" sqlite3 -cmd ".load $ext" "$db" >/dev/null
    t1=$(now)
    sqlite3 -cmd ".load $ext" "$db" "DROP TABLE IF EXISTS bare" >/dev/null
    awk -v a="$t0" -v b="$t1" '{ print b - a, $1 + $2 }' "$u"
    rm -f "$u"
}

echo "| receipt | program (processor) | bare (processor) | ratio | restricted user | over the administrator |"
echo "|---|---|---|---|---|---|"
cases="10 1000"
[ -n "$demo_receipt" ] && cases="$cases $demo_receipt"
for n in $cases; do
    case "$n" in
        *:*) args=(--receipt "$n"); id=${n#*:}; tc=${n%%:*} ;;
        *) args=(--vouchers "$n"); id=$(printf '9999%08dX' "$n"); tc=CB ;;
    esac
    out=$("$bench" --folder "$folder" "${args[@]}" --runs 1)
    mine=$(echo "$out" | sed -n 's/^check: rows [0-9]* applied \([0-9]*\) balance sum \(.*\)$/\1|\2/p' | tr ',' '.')
    sed -e "s/@ID@/$id/g" -e "s/@TC@/$tc/g" "$here/receipt_baselines/saldos.sql" | sqlite3 -cmd ".load $ext" "$db" >/dev/null
    theirs=$(sqlite3 -cmd ".load $ext" "$db" "SELECT count(*) || '|' || printf('%.2f', IFNULL(SUM(SALDO), 0)) FROM bare; DROP TABLE bare")
    if [ "$(echo "$mine" | awk -F'|' '{printf "%s|%.2f", $1, $2}')" != "$theirs" ]; then
        echo "rows differ for $n: program $mine, baseline $theirs" >&2
        exit 1
    fi
    p=$(mktemp); c=$(mktemp); b=$(mktemp); r=$(mktemp)
    for ((k = 0; k < runs; k++)); do
        "$bench" --folder "$folder" "${args[@]}" --runs 1 |
            sed -n 's/^build: \([0-9.]*\) s.*processor time median \([0-9.]*\) s.*/\1 \2/p' >"$c.1"
        cut -d' ' -f1 <"$c.1" >>"$p"
        cut -d' ' -f2 <"$c.1" >>"$c"
        base "$id" "$tc" >"$b.1"
        cut -d' ' -f1 <"$b.1" >>"$b"
        cut -d' ' -f2 <"$b.1" >>"$b.c"
        "$bench" --folder "$folder" "${args[@]}" --runs 1 --restricted 1 | sed -n 's/^build: \([0-9.]*\) s.*/\1/p' >>"$r"
    done
    pm=$(median <"$p"); cm=$(median <"$c"); bm=$(median <"$b"); bc=$(median <"$b.c"); rm_=$(median <"$r")
    rm -f "$p" "$c" "$c.1" "$b" "$b.1" "$b.c" "$r"
    printf "| %s (%s) | %.4f s (%.4f s) | %.4f s (%.4f s) | %.1fx | %.4f s | %.2fx |\n" "$n" "$theirs" "$pm" "$cm" \
        "$bm" "$bc" \
        "$(awk -v a="$pm" -v b="$bm" 'BEGIN { print a / b }')" "$rm_" "$(awk -v a="$rm_" -v b="$pm" 'BEGIN { print a / b }')"
done
