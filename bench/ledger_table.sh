#!/bin/bash
# Times every ledger build of the table in docs/performance.md against its
# bare baseline (the sqlite3 shell producing the same rows with one
# CREATE TABLE ... AS, the dialect's extension loaded), each side a whole
# process (bench/pairs.sh: one warm-up pair, pairs in turn, medians of the
# pairwise ratios by wall clock and by processor time, the load shown), and
# prints the table.
#
#     bench/ledger_table.sh <build folder> <folder with DEMO.db> [runs (default 5)] [row filter]
#
# The program's process is ledger_bench --check 0 (the build alone); before a
# row is timed, one run with its totals checked and the rows of both sides
# compared. The RP_CTACTE rows time report_bench rendering the report to PDF
# and to a saved report against the shell writing the same rows as CSV, and
# show the render's peak resident memory beside the program's time, and in
# brackets its own part (anonymous memory, without the database file's mapped
# pages). The baselines write a table "bare" into the file and drop it again.
# Everything runs on a copy of the demo folder (bench/demo_copy.sh), which
# the builds and the baselines write into; the demo itself is only read.
set -euo pipefail
build=$(cd "$1" && pwd)
folder=$(cd "$2" && pwd)
runs=${3:-5}
filter=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
ext="$build/bin/tsql_dialect.so"
bench="$build/bench/ledger_bench"
[ -f "$folder/DEMO.db" ] ||
    { echo "no $folder/DEMO.db: generate it with trelvox-demo-db --out $folder --lines 1000000" >&2; exit 1; }

source "$here/pairs.sh"
source "$here/demo_copy.sh"
sqlite3 "$db" "PRAGMA wal_checkpoint(TRUNCATE)" >/dev/null
last=$(mktemp)
script=$(mktemp --suffix=.sql)
peaks=$(mktemp)
trap 'rm -f "$last" "$script" "$script".* "$peaks" "$peaks.rows"; remove_demo_copy' EXIT

prepare() { # baseline script, lower bound, upper bound[, builder kind]: the script with its values, into a file
    local out="$script.$1.${2:-}.${3:-}.${4:-0}"
    sed -e "s/@DESDE@/${2:-}/g" -e "s/@HASTA@/${3:-}/g" -e "s/@TIPO@/${4:-0}/g" -e "s/@PUESTO@/$puesto/g" \
        -e "s|@OUT@|$folder/ctacte.csv|g" "$here/ledger_baselines/$1" >"$out"
    echo "$out"
}
checked() { # arguments of ledger_bench: one run with its totals checked, untimed
    local out
    out=$("$bench" --folder "$folder" "$@")
    echo "$out" | grep -q "check: FAIL\|MISMATCH\|FAILED" && { echo "totals check failed: $*" >&2; echo "$out" >&2; exit 1; }
    return 0
}
program() { # arguments of ledger_bench: the build alone, timed
    timed --out "$last" -- "$bench" --folder "$folder" "$@" --check 0
}
shell() { # baseline script, lower bound, upper bound[, builder kind]: timed
    timed --stdin "$(prepare "$@")" -- sqlite3 -cmd ".load $ext" "$db"
    sqlite3 -cmd ".load $ext" "$db" "DROP TABLE IF EXISTS bare" >/dev/null
}
shell_program() { # a script timed as the program's side
    shell "$@"
}
shell_keep() { # the baseline script run once, its table "bare" left for the check
    sqlite3 -cmd ".load $ext" "$db" <"$(prepare "$@")" >/dev/null
}
# Before a row is timed, both sides' rows are compared: "program SQL;bare SQL", each giving one line (a count and
# sums); the script stops when they differ. The program's rows are the workstation's after its untimed run.
check() { # title, baseline side, "program SQL;bare SQL"
    local mine theirs
    eval "${2/shell /shell_keep }"
    mine=$(sqlite3 -cmd ".load $ext" "$db" "${3%%;*}")
    theirs=$(sqlite3 -cmd ".load $ext" "$db" "${3#*;}")
    sqlite3 -cmd ".load $ext" "$db" "DROP TABLE IF EXISTS bare" >/dev/null
    if [ "$mine" != "$theirs" ]; then
        echo "rows differ for \"$1\": program $mine, baseline $theirs" >&2
        exit 1
    fi
}
mine() { # the workstation's rows: count and sums of the given columns, to the cent
    local q="SELECT count(*)" c
    for c in "$@"; do q+=" || '|' || printf('%.2f', IFNULL(SUM($c), 0))"; done
    echo "$q FROM AUX_MAYORES WHERE USUARIO = '$puesto_ledger'"
}
bare() { # the baseline's rows likewise, from the table "bare" (or from the work table under its own key)
    local q="SELECT count(*)" c
    for c in "$@"; do q+=" || '|' || printf('%.2f', IFNULL(SUM($c), 0))"; done
    echo "$q FROM bare"
}
puesto_ledger="BENCH|LEDGER"

# RP_CTACTE: report_bench renders the work rows of customers 110301001-257
# (about 100,000 lines), built once by ledger_bench under its workstation.
report_bench="$build/bench/report_bench"
puesto="BENCH|LEDGER"
report_rows() {
    [ -f "$peaks.rows" ] && return
    "$bench" --folder "$folder" --tipo 2 --desde 110301001 --hasta 110301257 >/dev/null
    # Once, untimed: the report's detail lines against the rows of the shell's CSV.
    local lines rows
    lines=$("$report_bench" --folder "$folder" --build 0 | sed -n 's/^render: [0-9.]* s, \([0-9]*\) lines.*/\1/p')
    sqlite3 -cmd ".load $ext" "$db" <"$(prepare ctacte_csv.sql)" >/dev/null
    rows=$(wc -l <"$folder/ctacte.csv")
    if [ -z "$lines" ] || [ "$lines" != "$rows" ]; then
        echo "rows differ for RP_CTACTE: the report's ${lines:-?} lines, the CSV's $rows rows" >&2
        exit 1
    fi
    touch "$peaks.rows"
}
report() { # PrintFileType: the render as a whole process, timed; keeps its peak memory in $peaks
    timed --out "$last" -- "$report_bench" --folder "$folder" --build 0 --count 0 --tipo-archivo "$1"
    sed -n 's/.*render peak \([0-9.]*\) MiB.*own peak \([0-9.]*\) MiB.*/\1 \2/p' "$last" >>"$peaks"
}
csv() { # baseline script writing CSV: timed
    timed --stdin "$(prepare "$1")" -- sqlite3 -cmd ".load $ext" "$db"
}

row() { # title | program side | baseline side [| "program SQL;bare SQL" compared before timing]
    local title=$1 side=$2 base=$3 compare=${4:-}
    [ -n "$filter" ] && [[ "$title" != *"$filter"* ]] && return
    # One untimed run first, with the program's totals checked, and both sides' rows compared.
    if [[ "$side" == "program "* ]]; then eval "checked ${side#program }"; else eval "$side" >/dev/null; fi
    [ -n "$compare" ] && check "$title" "$base" "$compare"
    : >"$peaks"
    local both mem=""
    both=$(pairs "$side" "$base")
    [ -s "$peaks" ] && mem=$(printf ', %.0f MiB (own %.0f MiB)' "$(cut -d' ' -f1 "$peaks" | median)" \
        "$(cut -d' ' -f2 "$peaks" | median)")
    pair_row "$title" "$both" "$mem"
}

echo "| work | program (processor) | bare (processor) | ratio (processor) | load |"
echo "|---|---|---|---|---|"
row "kind 2, customers from 110301, 2024-2026" "program --tipo 2" "shell movimientos.sql 110301 999999999999999" \
    "$(mine SALDO_PARCIAL SALDO_ACTUAL);$(bare SALDO_PARCIAL SALDO)"
row "kind 2, customers 110301001-050" "program --tipo 2 --desde 110301001 --hasta 110301050" \
    "shell movimientos.sql 110301001 110301050" "$(mine SALDO_PARCIAL SALDO_ACTUAL);$(bare SALDO_PARCIAL SALDO)"
# The builder maps the file for a range of 200,000 lines or more only: the same builds mapped whatever the range.
row "kind 2, customers 110301001-050, mapped" "program --tipo 2 --desde 110301001 --hasta 110301050 --map 1" \
    "shell movimientos.sql 110301001 110301050" "$(mine SALDO_PARCIAL SALDO_ACTUAL);$(bare SALDO_PARCIAL SALDO)"
row "kind 2, customers 110301001-257" "program --tipo 2 --desde 110301001 --hasta 110301257" \
    "shell movimientos.sql 110301001 110301257" "$(mine SALDO_PARCIAL SALDO_ACTUAL);$(bare SALDO_PARCIAL SALDO)"
row "kind 2, customers 110301001-257, mapped" "program --tipo 2 --desde 110301001 --hasta 110301257 --map 1" \
    "shell movimientos.sql 110301001 110301257" "$(mine SALDO_PARCIAL SALDO_ACTUAL);$(bare SALDO_PARCIAL SALDO)"
row "kind 2, customers 001-999" "program --tipo 2 --desde 110301001 --hasta 110301999" \
    "shell movimientos.sql 110301001 110301999" "$(mine SALDO_PARCIAL SALDO_ACTUAL);$(bare SALDO_PARCIAL SALDO)"
row "kind 2, sales account 410101001 alone" "program --tipo 2 --desde 410101001 --hasta 410101001" \
    "shell movimientos.sql 410101001 410101001" "$(mine SALDO_PARCIAL SALDO_ACTUAL);$(bare SALDO_PARCIAL SALDO)"
row "kind 2, sales account 410101001 alone, mapped" "program --tipo 2 --desde 410101001 --hasta 410101001 --map 1" \
    "shell movimientos.sql 410101001 410101001" "$(mine SALDO_PARCIAL SALDO_ACTUAL);$(bare SALDO_PARCIAL SALDO)"
# Another workstation holds rows: 2,000 work rows under "BENCH|OTRO" stay in the work table while the
# program clears its own previous rows (no longer the empty-table case) and the baseline deletes its own.
otro() {
    sqlite3 -cmd ".load $ext" "$db" "DELETE FROM AUX_MAYORES WHERE USUARIO = 'BENCH|OTRO'; INSERT INTO AUX_MAYORES
        (USUARIO, CUENTA, FECHA, TC) SELECT 'BENCH|OTRO', CUENTA, FECHA, TC FROM MV_ASIENTOS LIMIT 2000" >/dev/null
}
otro
row "kind 2, customers from 110301, another workstation holds rows" "program --tipo 2" \
    "shell movimientos_aux.sql 110301 999999999999999" \
    "$(mine SALDO_PARCIAL SALDO_ACTUAL);$(mine SALDO_PARCIAL SALDO_ACTUAL | sed "s/BENCH|LEDGER/BENCH|BARE/")"
sqlite3 -cmd ".load $ext" "$db" "DELETE FROM AUX_MAYORES WHERE USUARIO IN ('BENCH|OTRO', 'BENCH|BARE')" >/dev/null
row "kind 4, full (current-balance view)" "program --tipo 4" "shell saldos.sql 110301 999999999999999" \
    "$(mine SALDO_ACTUAL);$(bare SALDO)"
row "kind 1, open items" "program --tipo 1" "shell partidas.sql 110301 999999999999999 1" "$(mine);$(bare)"
row "kind 3, open items" "program --tipo 3" "shell partidas.sql 110301 999999999999999 3" "$(mine);$(bare)"
row "kind 7, with payment delays" "program --tipo 7" "shell cobranzas.sql 110301 999999999999999" \
    "$(mine [IMPORTE-HABER] Adicional6);$(bare IMPORTE Adicional6)"
# The same build for a user who is not an administrator: every statement goes through the restricted views.
row "kind 7, a user who is not an administrator" "program --tipo 7 --restricted 1" \
    "shell cobranzas.sql 110301 999999999999999" "$(mine [IMPORTE-HABER] Adicional6);$(bare IMPORTE Adicional6)"
row "view VE_SALDOSCTA" "shell_program vista_saldos.sql" "shell vista_saldos_bare.sql"
row "RP_CTACTE, customers 001-257 to PDF" "report_rows; report 31" "csv ctacte_csv.sql"
row "RP_CTACTE, the same to a saved report" "report_rows; report 7" "csv ctacte_csv.sql"
