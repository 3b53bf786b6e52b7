#!/usr/bin/env bash
# End to end with the real host: a generated board, felm run as cron runs it
# (output not a terminal), the lists and the log checked.
#   tests/end_to_end.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$1
boardgen=$2
work=$(mktemp -d /tmp/felm-e2e.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A mistyped option touches nothing and exits 2; --help and --version exit 0.
set +e; (cd "$work" && "$felm" --bogus 2>"$work/usage.txt"); rc=$?; set -e
[ "$rc" -eq 2 ] || fail "--bogus exit code $rc"
grep -q "usage: felm" "$work/usage.txt" || fail "no usage line"
"$felm" --help >/dev/null || fail "--help"
"$felm" --version | grep -q "1.30e" || fail "--version"

# The board's directory is given in lower case; FELM upper-cases it and must
# still find it.
"$boardgen" "$work/board" --seed 3 --areas 4 --entries 10 --groups 2 >/dev/null
cd "$work/board"
set +e
RA="$work/board" "$felm" >"$work/out.txt" 2>&1
rc=$?
set -e
[ "$rc" -eq 0 ] || { cat "$work/out.txt"; fail "exit code $rc"; }
for list in ALLFILES.TXT NEWFILES.TXT GROUPS.TXT; do
  [ -s "LISTS/$list" ] || fail "no $list"
  tail -c 200 "LISTS/$list" | grep -q "Generated with Tessarine v1.30e" || fail "$list unfinished"
done
ls -A LISTS | grep -q 'tmp' && fail "temporary file left behind"
grep -q "FELM FELM Finished!" SYSTEM.LOG || fail "log not finished"
grep -q $'\x1b' "$work/out.txt" && fail "escape codes in plain output"
grep -q "FELM Finished!" "$work/out.txt" || fail "no finish line"
echo "end to end: ok"
