#!/usr/bin/env bash
# A file base whose names came over from DOS in lower and mixed case, run
# through the real program: every area is compacted under its own names with
# no second file for any DOS name, and an area file found under two
# spellings leaves its area alone, with a warning cron sees.
#   tests/mixed_case.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$(realpath "$2")
work=$(mktemp -d /tmp/felm-mixed.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

make_board() { "$boardgen" "$1" --areas 3 --entries 10 --seed 3 "${@:2}" >/dev/null; }
# Runs felm in board $1; the exit code goes to $rc, standard error to $1.err.
run_felm() {
  set +e
  (cd "$1" && RA="$1" "$felm" --quiet >/dev/null 2>"$1.err")
  rc=$?
  set -e
}
# The entries of directory $1 that are named $2 ignoring case.
variants() { find "$1" -maxdepth 1 -iname "$2" -printf '%f\n' | sort | tr '\n' ' '; }

# The same board in upper case, as the compaction leaves it.
make_board "$work/upper"
run_felm "$work/upper"
[ $rc -eq 0 ] || fail "upper-case board: exit $rc"

board=$work/mixed
make_board "$board"
mv "$board/FDB/HDR/FDB1.HDR" "$board/FDB/HDR/fdb1.hdr"
mv "$board/FDB/TXT/FDB2.TXT" "$board/FDB/TXT/Fdb2.txt"
mv "$board/FDB/IDX/FDB3.IDX" "$board/FDB/IDX/fdb3.idx"
run_felm "$board"
[ $rc -eq 0 ] || fail "mixed-case board: exit $rc: $(cat "$board.err")"
[ ! -s "$board.err" ] || fail "mixed-case board: $(cat "$board.err")"
for n in 1 2 3; do
  for kind in HDR IDX TXT; do
    names=$(variants "$board/FDB/$kind" "FDB$n.$kind"); names=${names% }
    [ "$(echo $names | wc -w)" -eq 1 ] || fail "FDB$n.$kind: $names"
    cmp -s "$board/FDB/$kind/$names" "$work/upper/FDB/$kind/FDB$n.$kind" ||
      fail "$names is not compacted as FDB$n.$kind of the upper-case board"
  done
done
[ "$(variants "$board/FDB/HDR" fdb1.hdr)" = "fdb1.hdr " ] || fail "fdb1.hdr lost its name"
[ "$(variants "$board/FDB/TXT" fdb2.txt)" = "Fdb2.txt " ] || fail "Fdb2.txt lost its name"
[ "$(variants "$board/FDB/IDX" fdb3.idx)" = "fdb3.idx " ] || fail "fdb3.idx lost its name"

# Two spellings of one area file: the area is left as it is, the others are
# compacted, and the run says so on stderr, in the log and by its exit code.
# (Descriptions in order, so that the list run can read the area left
# unpacked.)
make_board "$work/upper-in-order" --out-of-order 0
run_felm "$work/upper-in-order"
board=$work/doubled
make_board "$board" --out-of-order 0
cp "$board/FDB/TXT/FDB2.TXT" "$board/FDB/TXT/fdb2.txt"
before=$(cd "$board/FDB" && cksum HDR/FDB2.HDR IDX/FDB2.IDX TXT/FDB2.TXT TXT/fdb2.txt)
# felm --check foretells it, and warns as the run would.
set +e
(cd "$board" && RA="$board" "$felm" --check >"$board.out" 2>"$board.err")
rc=$?
set -e
[ $rc -eq 1 ] || fail "check of a doubled area file: exit $rc"
grep -q 'TXT\\fdb2.txt are one DOS name, area 2 not compressed' "$board.err" ||
  fail "check of a doubled area file: stderr: $(cat "$board.err")"
grep -q 'Area #   2 - .*not compressed: .*TXT\\fdb2.txt are one DOS name' "$board.out" ||
  fail "check of a doubled area file: $(cat "$board.out")"
run_felm "$board"
[ $rc -eq 1 ] || fail "doubled area file: exit $rc"
grep -q 'TXT\\FDB2.TXT and .*TXT\\fdb2.txt are one DOS name, area 2 not compressed' "$board.err" ||
  fail "doubled area file: stderr: $(cat "$board.err")"
grep -q '^! .*FELM .*TXT\\fdb2.txt are one DOS name, area 2 not compressed' "$board/SYSTEM.LOG" ||
  fail "doubled area file: no ! line in the log"
[ "$(cd "$board/FDB" && cksum HDR/FDB2.HDR IDX/FDB2.IDX TXT/FDB2.TXT TXT/fdb2.txt)" = "$before" ] ||
  fail "doubled area file: area 2 was touched"
for n in 1 3; do
  cmp -s "$board/FDB/HDR/FDB$n.HDR" "$work/upper-in-order/FDB/HDR/FDB$n.HDR" ||
    fail "area $n not compacted"
done
echo "mixed case: ok"
