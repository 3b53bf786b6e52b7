#!/usr/bin/env bash
# felm --check on a real board: it tells what a run would do, ends with the
# code the run ends with, and leaves every byte and every modification time
# of the board, the lists and the current directory as they were. Under
# strace (where the host allows it) not one call may open a file for
# writing, create, remove or rename anything.
#   tests/check_mode.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$(realpath "$2")
work=$(mktemp -d /tmp/felm-check.XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Names, kinds, sizes, modes, modification times and checksums of a tree.
snapshot() {
  (cd "$1" && find . -printf '%p %y %s %m %T@\n' | sort &&
     find . -type f -print0 | sort -z | xargs -0 sha256sum)
}

# An unpacked board (deleted entries, descriptions out of order) on drive
# E:, with last night's lists in place, a log, an unknown line and a
# section whose output directory is missing.
board="$work/board"
"$boardgen" "$board" --seed 12 --areas 6 --entries 15 --groups 2 --dos-drive E="$board" >/dev/null
mkdir -p "$board/FILES/AREA1"
cat >>"$board/FELM.CFG" <<'CFG'
OUTPUT_ALLFILES E:\LISTS\PACKED.TXT
INCLUDE_FAREAS 1-6
ARCHIVER zip
FDB_AREA 1
OUTPUT_NEWFILE E:\LISTS\TYPO.TXT
***
OUTPUT_ALLFILES E:\MISSING\ALLFILES.TXT
***
CFG
export RA='E:\' FELM_DRIVE_E="$board"
cp -a "$board" "$work/copy"
# Last night's lists, from a run on another copy (the run packs its board).
cp -a "$board" "$work/night"
(cd "$work/night" && FELM_DRIVE_E="$work/night" "$felm" --quiet 2>/dev/null) || true
cp -a "$work/night/LISTS/." "$board/LISTS/"
cp -a "$work/night/FILES/AREA1/." "$board/FILES/AREA1/"
# The lists and the log are older than the check, so that a rewrite would
# show in their times even within one second.
find "$board" -exec touch -h -d '2001-02-03 04:05:06' {} +

before=$(snapshot "$board")
set +e
(cd "$board" && "$felm" --check >"$work/check.txt" 2>"$work/check.err")
rc=$?
set -e
after=$(snapshot "$board")
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; fail "the check changed the board"; }
[ ! -e "$board/FELM.RUN" ] || fail "the check created the run lock"

# What it tells.
for text in "Compaction:     .* entries removed, .* descriptions moved" \
            "Allfiles list:  $board/LISTS/PACKED.TXT" \
            "command line: .*zip .*PACKED.ZIP" \
            "Moves:          $board/LISTS/PACKED.ZIP to $board/FILES/AREA1" \
            "! Unknown line .*OUTPUT_NEWFILE" \
            "! Path to allfiles-list or newfiles-list not found! (directory $board/MISSING/ does not exist" \
            "Exit code 1: a run would finish with warnings; nothing was written."; do
  grep -q -- "$text" "$work/check.txt" || { cat "$work/check.txt"; fail "no line '$text'"; }
done
grep -q "felm: Unknown line" "$work/check.err" || fail "warnings not on the standard error"

# The run itself ends with the same code and finds what the check foretold.
set +e
(cd "$work/copy" && FELM_DRIVE_E="$work/copy" "$felm" --quiet 2>/dev/null)
run_rc=$?
set -e
[ "$rc" -eq "$run_rc" ] || fail "check exit code $rc, run exit code $run_rc"
entries=$(sed -n '/PACKED.TXT/,/Section/s/^  Entries: *\([0-9,]*\) files.*/\1/p' "$work/check.txt")
grep -aq "Grand totals: .* in $entries files" "$work/copy/FILES/AREA1/PACKED.TXT" ||
  fail "the check counted $entries entries, the list holds others"

# --quiet: nothing on the standard output, the problems on the standard
# error, the same code.
set +e
(cd "$board" && "$felm" --check --quiet >"$work/quiet.txt" 2>"$work/quiet.err")
quiet_rc=$?
set -e
[ "$quiet_rc" -eq 1 ] && [ ! -s "$work/quiet.txt" ] && [ -s "$work/quiet.err" ] ||
  fail "--check --quiet: exit $quiet_rc"

# Not one call that could write, where strace can follow the program.
if strace -o /dev/null true 2>/dev/null; then
  (cd "$board" && strace -f -qq -o "$work/trace" \
     -e trace=open,openat,openat2,creat,unlink,unlinkat,rename,renameat,renameat2,mkdir,mkdirat,rmdir,truncate,ftruncate,link,linkat,symlink,symlinkat,chmod,fchmod,fchmodat,utimensat \
     "$felm" --check >/dev/null 2>&1) || true
  if grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|unlink|rename|mkdir|rmdir|truncate|link\(|chmod|utimensat' \
       "$work/trace" | grep -v '/dev/' >"$work/writes"; then
    cat "$work/writes" >&2
    fail "the check made a call that writes"
  fi
else
  echo "check mode: strace cannot trace here; the call test is skipped"
fi
echo "check mode: ok"
