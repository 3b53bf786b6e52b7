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
# still find it. The board is dated from today, and today stays the same day
# for the generator and felm even across midnight.
export FELM_TEST_NOW="$(date +%F) 12:00:00"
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

# What the lists say: CR LF line ends and 80 columns; in each list the
# entries' sizes add up to its grand totals; the newfiles list holds
# exactly the allfiles list's entries of the last NEW_DAYS days.
python3 - LISTS/ALLFILES.TXT LISTS/NEWFILES.TXT "${FELM_TEST_NOW%% *}" \
  "$(sed -n 's/^NEW_DAYS \([0-9]*\).*/\1/p' FELM.CFG)" <<'PY' || fail "the lists do not add up"
import datetime, re, sys
months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
entry = re.compile(r"^(\S+)\s+(\d+) (\d\d)-([A-Z][a-z][a-z])-(\d\d) ")
def read(path):
    data = open(path, "rb").read()
    if re.search(rb"\r(?!\n)|(?<!\r)\n", data):
        sys.exit(f"{path}: a line not ended by CR LF")
    lines = data.decode("cp437").split("\r\n")
    if any(len(line) > 79 for line in lines):
        sys.exit(f"{path}: a line wider than 79 columns")
    entries = []
    for line in lines:
        m = entry.match(line)
        if m:
            year = int(m[5]) + (1900 if int(m[5]) >= 80 else 2000)
            day = datetime.date(year, months.index(m[4]) + 1, int(m[3]))
            entries.append((m[1], int(m[2]), day))
    totals = [l for l in lines if "Grand totals:" in l]
    m = re.search(r"Grand totals: ([\d,]+) bytes in ([\d,]+) files", totals[0] if totals else "")
    if not m:
        sys.exit(f"{path}: no grand totals")
    if (sum(e[1] for e in entries), len(entries)) != (int(m[1].replace(",", "")), int(m[2].replace(",", ""))):
        sys.exit(f"{path}: the entries do not add up to the grand totals")
    return entries
every, new = read(sys.argv[1]), read(sys.argv[2])
today, days = datetime.date.fromisoformat(sys.argv[3]), int(sys.argv[4])
first_new = today - datetime.timedelta(days=days - 1)
sure_new = [e for e in every if e[2] >= first_new]
sure_old = [e for e in every if e[2] < first_new - datetime.timedelta(days=1)]
if not sure_new or not sure_old:
    sys.exit("the board has no new or no old files")
if any(e not in new for e in sure_new) or any(e in new for e in sure_old):
    sys.exit("the newfiles list is not the allfiles list's new files")
if any(e not in every for e in new):
    sys.exit("the newfiles list holds a file the allfiles list has not")
PY
grep -q $'\x1b' "$work/out.txt" && fail "escape codes in plain output"
grep -q "FELM Finished!" "$work/out.txt" || fail "no finish line"
echo "end to end: ok"
