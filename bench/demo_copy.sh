# Every bench script works on a copy of the demo folder of its own (sourced,
# not run). The builds write their work rows into the file they are given,
# the receipt bench its receipt, the baselines a table of their own: on the
# demo itself a second run measured other rows than the first (a 10-voucher
# receipt summed -10.00, then -12.00, once the first run's 1,000-voucher
# receipt was applied to some of the same invoices). The copy is made beside
# the demo, on its file system (a reflink where the file system has them),
# and removed when the script ends, failed or not.
#
# Needs: $folder (the demo folder). Afterwards $folder is the copy and $db
# its DEMO.db; the demo itself is only read.

demo_copy=$(mktemp -d "$(dirname "$folder")/.$(basename "$folder").bench-XXXXXX")
remove_demo_copy() { rm -rf "$demo_copy"; }
trap remove_demo_copy EXIT
cp -a --reflink=auto "$folder/." "$demo_copy/" || { echo "cannot copy $folder into $demo_copy" >&2; exit 1; }
folder=$demo_copy
db="$folder/DEMO.db"
