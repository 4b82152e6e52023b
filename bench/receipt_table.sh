#!/bin/bash
# Times a receipt's print data against the sqlite3 shell reading the same
# balances bare (bench/receipt_baselines/saldos.sql, the dialect's extension
# loaded), for a receipt applying 10 and 1,000 vouchers spread over the ledger
# (receipt_bench), each side a whole process (bench/pairs.sh: one warm-up
# pair, pairs in turn, medians of the pairwise ratios, the load shown). The
# program's process is receipt_bench --only 1: it opens the file as the
# program does, builds the receipt once and ends. Before timing, both sides'
# rows are compared: the rows with an applied voucher and the sum of their
# balances must agree. The last columns time the same build for a user who
# is not an administrator (the restricted views) against the administrator's,
# by pairs likewise. Everything runs on a copy of the demo folder
# (bench/demo_copy.sh): two runs on one demo give the same rows.
#
#     bench/receipt_table.sh <build folder> <folder with DEMO.db> [runs (default 5)] [TC:ID of a demo receipt]
set -euo pipefail
build=$(cd "$1" && pwd)
folder=$(cd "$2" && pwd)
runs=${3:-5}
demo_receipt=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
ext="$build/bin/tsql_dialect.so"
bench="$build/bench/receipt_bench"
[ -f "$folder/DEMO.db" ] || { echo "no $folder/DEMO.db" >&2; exit 1; }
source "$here/pairs.sh"
source "$here/demo_copy.sh"
sql=$(mktemp --suffix=.sql)
trap 'rm -f "$sql"; remove_demo_copy' EXIT

program() { timed -- "$bench" --folder "$folder" "${args[@]}" --only 1 "$@"; }
shell() {
    timed --stdin "$sql" -- sqlite3 -cmd ".load $ext" "$db"
    sqlite3 -cmd ".load $ext" "$db" "DROP TABLE IF EXISTS bare" >/dev/null
}

echo "| receipt (rows, balance sum) | program (processor) | shell (processor) | ratio (processor) | load | restricted user over the administrator (processor) |"
echo "|---|---|---|---|---|---|"
cases="10 1000"
[ -n "$demo_receipt" ] && cases="$cases $demo_receipt"
for n in $cases; do
    case "$n" in
        *:*) args=(--receipt "$n"); id=${n#*:}; tc=${n%%:*} ;;
        *) args=(--vouchers "$n"); id=$(printf '9999%08dX' "$n"); tc=CB ;;
    esac
    # The receipt made and built once, its rows compared with the shell's.
    out=$("$bench" --folder "$folder" "${args[@]}" --runs 1)
    mine=$(echo "$out" | sed -n 's/^check: rows [0-9]* applied \([0-9]*\) balance sum \(.*\)$/\1|\2/p' | tr ',' '.')
    sed -e "s/@ID@/$id/g" -e "s/@TC@/$tc/g" "$here/receipt_baselines/saldos.sql" >"$sql"
    sqlite3 -cmd ".load $ext" "$db" <"$sql" >/dev/null
    theirs=$(sqlite3 -cmd ".load $ext" "$db" "SELECT count(*) || '|' || printf('%.2f', IFNULL(SUM(SALDO), 0)) FROM bare; DROP TABLE bare")
    if [ "$(echo "$mine" | awk -F'|' '{printf "%s|%.2f", $1, $2}')" != "$theirs" ]; then
        echo "rows differ for $n: program $mine, baseline $theirs" >&2
        exit 1
    fi
    both=$(pairs program shell)
    restricted=$(pairs "program --restricted 1" program)
    read -r _ _ _ _ rw rc _ <<<"$restricted"
    pair_row "$n ($theirs)" "$both" | sed "s/|\$/| $(printf '%.2fx (%.2fx)' "$rw" "$rc") |/"
done
