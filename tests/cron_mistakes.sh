#!/usr/bin/env bash
# The common mistakes of a sysop, each made once as cron runs FELM: a bare
# environment, no terminal, standard output thrown away. Cron reads only the
# exit code and the standard error, so every mistake must give a non-zero
# exit code and a standard error that names the problem, and last night's
# list must still be in place.
#   tests/cron_mistakes.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$1
boardgen=$2
work=$(mktemp -d /tmp/felm-cron.XXXXXX)
holder=
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

board=$work/board
"$boardgen" "$board" --seed 5 --areas 4 --entries 10 --groups 2 --packed >/dev/null
lists=$board/LISTS
cfg=$board/FELM.CFG
good_cfg=$(cat "$cfg")
last_night="last night's list"

# cron <dir> [args...]: runs felm from <dir> as cron does; sets rc and err.
cron() {
  local dir=$1
  shift
  set +e
  (cd "$dir" && env -i PATH=/usr/bin:/bin RA="${RA_VALUE-$board}" ${EXTRA_ENV-} "$felm" "$@" </dev/null \
     >/dev/null 2>"$work/err")
  rc=$?
  set -e
  err=$(cat "$work/err")
}

reset_board() {
  printf '%s\n' "$good_cfg" >"$cfg"
  printf '%s' "$last_night" >"$lists/ALLFILES.TXT"
}

# expect <name> <exit code> <text on stderr> [<lines>]: checks the last cron
# run. Each problem is one line (default: one problem), so that cron's mail
# holds it once.
expect() {
  local name=$1 code=$2 text=$3 lines=${4-1}
  [ "$rc" -eq "$code" ] || fail "$name: exit code $rc, not $code; stderr: $err"
  [ -n "$err" ] || fail "$name: nothing on stderr"
  grep -qF -- "$text" <<<"$err" || fail "$name: stderr does not name the problem: $err"
  [ "$(wc -l <<<"$err")" -eq "$lines" ] || fail "$name: not $lines line(s) on stderr: $err"
  if grep -v '^felm: ' <<<"$err"; then fail "$name: a line without 'felm: ': $err"; fi
  # A list that could not be packed is still written (LIST_WRITTEN=1).
  [ -n "${LIST_WRITTEN-}" ] || [ "$(cat "$lists/ALLFILES.TXT")" = "$last_night" ] ||
    fail "$name: last night's list replaced"
  if ls -A "$lists" | grep -q '\.tmp$'; then fail "$name: temporary list left behind"; fi
}

reset_board
cron "$board"
[ "$rc" -eq 0 ] && [ -z "$err" ] || fail "good run: exit $rc, stderr: $err"
grep -q "Generated with Tessarine" "$lists/ALLFILES.TXT" || fail "good run: no list"

reset_board
RA_VALUE="" cron "$work"
expect "RA unset" 3 "CONFIG.RA not found! Did you set the environmentvariable RA"

reset_board
RA_VALUE="$work/nowhere" cron "$board"
expect "RA wrong" 3 "$work/NOWHERE/CONFIG.RA: Path not found"

reset_board
cron "$work"
expect "FELM.CFG not in the current directory" 5 "FELM.CFG not found in current directory"

reset_board
cron "$work" --config "$work/felm.cfg"
expect "--config wrong" 5 "$work/felm.cfg: File not found"

reset_board
sed -i 's/^INCLUDE_FAREAS 1-4/INCLUDE_FAREA 1-4/' "$cfg"
cron "$board"
expect "typo in a keyword" 1 "Unknown line 9 in $cfg: INCLUDE_FAREA 1-4" 2
grep -qF "No area selected, $lists/ALLFILES.TXT not replaced" <<<"$err" ||
  fail "typo: empty selection not reported: $err"

reset_board
sed -i 's/^INCLUDE_FAREAS 1-4/include_fareas 1-4/' "$cfg"
cron "$board"
expect "lower-case keyword" 1 "include_fareas 1-4" 2

reset_board
sed -i "s|^OUTPUT_ALLFILES .*ALLFILES.TXT|OUTPUT_ALLFILES $board/LIST/ALLFILES.TXT|" "$cfg"
cron "$board"
expect "missing output directory" 1 "Path to allfiles-list or newfiles-list not found!"

# A DOS drive that no FELM_DRIVE_X maps is named, with the variable to set.
reset_board
sed -i 's|^OUTPUT_ALLFILES .*ALLFILES.TXT|OUTPUT_ALLFILES D:\\LISTS\\ALLFILES.TXT|' "$cfg"
cron "$board"
expect "unmapped drive" 1 "drive D: is not mapped (set FELM_DRIVE_D)"

# The archiver: where it was looked for, and a COMSPEC that names nothing.
reset_board
sed -i 's|^INCLUDE_FAREAS 1-4|&\nARCHIVER nosuchzip|' "$cfg"
cron "$board"
# (ARCHIVER carries over: the second section packs its list too.)
LIST_WRITTEN=1 expect "archiver not found" 1 \
  "Requested archiver nosuchzip not found! Can't compress allfileslist! (looked for $board/nosuchzip and in the PATH directories /usr/bin, /bin)" 2
if command -v zip >/dev/null; then
  reset_board
  sed -i 's|^INCLUDE_FAREAS 1-4|&\nARCHIVER zip|' "$cfg"
  EXTRA_ENV="COMSPEC=$work/no-command.com" cron "$board"
  [ "$rc" -eq 1 ] || fail "COMSPEC: exit code $rc; stderr: $err"
  line="felm: Cannot run the COMSPEC program $work/no-command.com for /usr/bin/zip: File not found"
  [ -n "$err" ] && ! grep -vxF -- "$line" <<<"$err" >/dev/null ||
    fail "COMSPEC: stderr: $err"
fi

reset_board
cp "$board/FDB/TXT/FDB2.TXT" "$work/FDB2.TXT"
head -c 20 "$work/FDB2.TXT" >"$board/FDB/TXT/FDB2.TXT"
cron "$board"
[ "$rc" -eq 1 ] || fail "short description file: exit code $rc"
grep -qF "Cannot read" <<<"$err" || fail "short description file not reported: $err"
grep -qF "FDB2.TXT" <<<"$err" || fail "short description file not named: $err"
cp "$work/FDB2.TXT" "$board/FDB/TXT/FDB2.TXT"

# A comment after the last section names a keyword: no effect at all.
reset_board
printf '%s\n; Remember: INCLUDE_SITEINFO Yes' "$good_cfg" >"$cfg"
cron "$board"
[ "$rc" -eq 0 ] && [ -z "$err" ] || fail "last-line comment: exit $rc, stderr: $err"
grep -q "Totals for this area" "$lists/ALLFILES.TXT" || fail "last-line comment: list emptied"

# A second run while one holds the board (a POSIX lock conflicts with the
# run's own lock) leaves everything alone.
reset_board
perl -MFcntl -e 'open(my $f, "+<", $ARGV[0]) or die "$!";
  my $l = pack("s s x![q] q q i x![q]", F_WRLCK, SEEK_SET, 0, 0, 0);
  fcntl($f, F_SETLK, $l) or die "lock: $!"; $| = 1; print "locked\n"; sleep 60;' \
  "$board/FELM.RUN" >"$work/holder" &
holder=$!
until grep -q locked "$work/holder" 2>/dev/null; do sleep 0.05; done
log_before=$(cat "$board/SYSTEM.LOG")
cron "$board"
expect "second run" 12 "Another FELM run holds this board"
[ "$(cat "$board/SYSTEM.LOG")" = "$log_before" ] || fail "second run wrote to the log"
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=

# A signal in the middle of the list run: once the temporary list exists.
big=$work/big
"$boardgen" "$big" --seed 6 --areas 100 --entries 2000 --groups 2 --packed >/dev/null
printf '%s' "$last_night" >"$big/LISTS/ALLFILES.TXT"
(cd "$big" && exec env -i PATH=/usr/bin:/bin RA="$big" "$felm" </dev/null >/dev/null \
   2>"$work/err") &
pid=$!
until ls -A "$big/LISTS" | grep -q '^\.ALLFILES\.TXT\..*\.tmp$'; do
  kill -0 "$pid" 2>/dev/null || fail "signal: the run ended before its list was begun"
done
kill -TERM "$pid"
set +e
wait "$pid"
rc=$?
set -e
err=$(cat "$work/err")
[ "$rc" -eq 143 ] || fail "signal: exit code $rc, stderr: $err"
grep -qF "SIGTERM" <<<"$err" || fail "signal: stderr: $err"
[ "$(cat "$big/LISTS/ALLFILES.TXT")" = "$last_night" ] || fail "signal: list replaced"
if ls -A "$big/LISTS" | grep -q '\.tmp$'; then fail "signal: temporary list left behind"; fi
grep -q "FELM Ended by SIGTERM" "$big/SYSTEM.LOG" || fail "signal: not in the log"

echo "cron mistakes: ok"
