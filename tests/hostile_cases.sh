#!/usr/bin/env bash
# Hostile and odd files met by the real program, each run under `timeout`:
# FIFOs and devices where the board's files should be, list names that are
# the board's own files or a device, both lists naming one file, a drive
# mapped with a trailing separator, a zero byte in a list name. No case may
# hang, change a board file, or end with a silent stderr and exit 0.
#   tests/hostile_cases.sh <felm> <felm-boardgen>
set -uo pipefail
felm=$1
boardgen=$2
work=$(mktemp -d /tmp/felm-hostile.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL [$case]: $*" >&2; failures=$((failures + 1)); }

# A fresh board in $work/c/board (drive C: is $work/c) and a FELM.CFG of one
# section listing every area; extra lines come from the arguments.
new_board() {
  rm -rf "$work/c" "$work/outside"
  mkdir -p "$work/c" "$work/outside"
  "$boardgen" "$work/c/board" --seed 5 --areas 3 --entries 6 --packed >/dev/null
  board=$work/c/board
  {
    printf 'COMPRESS_FILEBASE No\r\nINCLUDE_FAREAS 1-3\r\n'
    for line in "$@"; do printf '%s\r\n' "$line"; done
    printf '***\r\n'
  } >"$board/FELM.CFG"
}

board_sums() {
  (cd "$board" && find CONFIG.RA FILES.RA FDB -type f ! -name COMPRESS.LCK -print0 2>/dev/null | sort -z |
     xargs -0 -r cksum 2>/dev/null)
}

# run <expected exit code> <stderr fragment or "">: runs felm in the board
# under a timeout and checks the exit code, stderr and the board's files.
run() {
  local want=$1 said=$2 before rc
  before=$(board_sums)
  (cd "$board" && RA="$board" FELM_DRIVE_C="${drive_c:-$work/c}" timeout 30 "$felm" \
     >"$work/out.txt" 2>"$work/err.txt" </dev/null)
  rc=$?
  [ "$rc" -ne 124 ] || { fail "hung"; return; }
  [ "$rc" -eq "$want" ] || fail "exit code $rc, wanted $want: $(cat "$work/err.txt")"
  if [ -n "$said" ]; then
    grep -qF -- "$said" "$work/err.txt" || fail "stderr lacks '$said': $(cat "$work/err.txt")"
  fi
  [ "$rc" -eq 0 ] || [ -s "$work/err.txt" ] || [ "$want" -eq 0 ] || fail "silent stderr"
  [ "$(board_sums)" = "$before" ] || fail "a board file was changed"
  ls -A "$board/LISTS" | grep -q '^\..*\.tmp$' && fail "temporary list left behind"
}

case="FELM.CFG is a FIFO"
new_board; rm "$board/FELM.CFG"; mkfifo "$board/FELM.CFG"
run 5 "not a regular file (a FIFO)"

case="FELM.CFG is /dev/zero"
new_board; rm "$board/FELM.CFG"; ln -s /dev/zero "$board/FELM.CFG"
run 5 "not a regular file (a device)"

case="FILES.RA is a FIFO"
new_board "OUTPUT_ALLFILES LISTS/ALL.TXT" "INCLUDE_FGROUPS 1-3"
rm "$board/FILES.RA"; mkfifo "$board/FILES.RA"
run 6 "not a regular file (a FIFO)"

case="a header file is /dev/zero"
new_board "OUTPUT_ALLFILES LISTS/ALL.TXT"
rm "$board/FDB/HDR/FDB1.HDR"; ln -s /dev/zero "$board/FDB/HDR/FDB1.HDR"
run 1 "$board/FDB/HDR/FDB1.HDR: a symbolic link, not opened"
grep -q "Area  # 2" "$board/LISTS/ALL.TXT" || fail "list not written"

# Whoever may write in the file base's directories must not make a run (as
# root) publish or write a file outside the board through a link there.
case="a description file is a link to a root-only file"
new_board "OUTPUT_ALLFILES LISTS/ALL.TXT"
printf 'secret of root\0' >"$work/outside/secret" && chmod 600 "$work/outside/secret"
rm "$board/FDB/TXT/FDB2.TXT"; ln -s "$work/outside/secret" "$board/FDB/TXT/FDB2.TXT"
run 1 "$board/FDB/TXT/FDB2.TXT: a symbolic link, not opened"
grep -q "secret of root" "$board/LISTS/ALL.TXT" && fail "the linked file was published"
grep -q "Area  # 3" "$board/LISTS/ALL.TXT" || fail "list not written"

for kind in HDR IDX TXT; do
  case="a dangling link at FDB3.$kind during a compaction"
  new_board "COMPRESS_FILEBASE Yes" "OUTPUT_ALLFILES LISTS/ALL.TXT"
  rm -f "$work/outside/made" "$board/FDB/$kind/FDB3.$kind"
  ln -s "$work/outside/made" "$board/FDB/$kind/FDB3.$kind"
  run 1 "Area 3 not compressed: $board/FDB/$kind/FDB3.$kind is a symbolic link"
  [ -e "$work/outside/made" ] && fail "the link's target was created"
  [ -L "$board/FDB/$kind/FDB3.$kind" ] || fail "the link was replaced"
  grep -q "Area  # 2" "$board/LISTS/ALL.TXT" || fail "list not written"
done

case="HEADER_ALLFILES is a FIFO"
new_board "OUTPUT_ALLFILES LISTS/ALL.TXT" "HEADER_ALLFILES HEAD.TXT"
mkfifo "$board/HEAD.TXT"
run 0 "not a regular file (a FIFO)"
[ -s "$board/LISTS/ALL.TXT" ] || fail "list not written"

case="the system log is a FIFO"
new_board "OUTPUT_ALLFILES LISTS/ALL.TXT"
rm "$board/SYSTEM.LOG"; mkfifo "$board/SYSTEM.LOG"
run 0 "not a regular file (a FIFO)"

case="OUTPUT_ALLFILES names FILES.RA"
new_board "OUTPUT_ALLFILES files.ra"
run 1 "Cannot write files.ra: it is the board's file"
grep -q "FELM Cannot write files.ra" "$board/SYSTEM.LOG" || fail "no log line"

case="OUTPUT_NEWFILES names an area's header file"
new_board "OUTPUT_ALLFILES LISTS/ALL.TXT" "OUTPUT_NEWFILES FDB\\HDR\\fdb2.hdr"
run 1 "Cannot write FDB\\HDR\\fdb2.hdr: it is a file of the board's file base"
[ -s "$board/LISTS/ALL.TXT" ] || fail "the allfiles list was not written"

# Through a link in the board to a device node of the test's own (a FIFO
# where nodes cannot be made), never to /dev/null itself: a program that got
# this wrong, run as root, would put a plain file in place of the system's
# device.
case="OUTPUT_ALLFILES is a device"
new_board "OUTPUT_ALLFILES LISTS/NULL.TXT"
mknod "$work/null" c 1 3 2>/dev/null || mkfifo "$work/null"
ln -s "$work/null" "$board/LISTS/NULL.TXT"
run 1 "Cannot write LISTS/NULL.TXT: it is a device, FIFO or socket"
[ -L "$board/LISTS/NULL.TXT" ] || fail "the link to the device was replaced"
[ -c "$work/null" ] || [ -p "$work/null" ] || fail "the device was replaced by a file"

case="both lists are one file"
new_board "OUTPUT_ALLFILES LISTS/ALL.TXT" "NEW_DAYS 30000" "OUTPUT_NEWFILES lists\\all.txt"
run 1 "so only the allfiles list is written"
grep -q "Area  # 3" "$board/LISTS/ALL.TXT" || fail "the allfiles list is not the whole list"

case="a drive root with a trailing separator holds .. names"
# Enough ".." to climb from the board to the host root, then down to
# $work/outside: on drive C: mapped as "$work/c/" they must stop at the
# drive's root and land in the same place inside the drive.
# (one more ".." than the board lies deep; a list name holds 79 characters).
depth=$(tr -cd / <<<"$work/c/board" | wc -c)
up=$(printf '..\\%.0s' $(seq 0 "$depth"))
inside_path=${work#/}
new_board "OUTPUT_ALLFILES ${up}${inside_path//\//\\}\\outside\\ALL.TXT"
mkdir -p "$work/c/$inside_path/outside"
drive_c="$work/c/"
run 0 ""
drive_c=
[ -e "$work/outside/ALL.TXT" ] && fail "a list was written outside drive C:"
[ -s "$work/c/$inside_path/outside/ALL.TXT" ] || fail "the list is not inside drive C:"

case="a zero byte in a list name"
new_board
printf 'INCLUDE_FAREAS 1-3\r\nOUTPUT_ALLFILES LISTS/ALL.TXT\0.JUNK\r\n***\r\n' >>"$board/FELM.CFG"
run 0 ""
[ -s "$board/LISTS/ALL.TXT" ] || fail "list not written at the name before the zero byte"

[ "$failures" -eq 0 ] || { echo "hostile cases: $failures failed" >&2; exit 1; }
echo "hostile cases: ok"
