#!/usr/bin/env bash
# Archives, moves and lists that were asked for and not made, names that
# would become other names, and signals while the archiver runs, each tried
# once as cron runs FELM: a bare environment, no terminal,
# standard output thrown away. Every run must end with a non-zero exit
# code, a standard error that names the cause and a "!" line in the log,
# and last night's list and archive in the download area must stay.
#   tests/archive_failures.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$1
boardgen=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# Archiver keys count anywhere in the archiver's path: a directory whose
# name holds none.
while :; do
  work=$(mktemp -d /tmp/felm-af.XXXXXX)
  echo "$work" | tr a-z A-Z | grep -qE 'ZIP|ARJ|LHA|UC|SQZ|RAR' || break
  rmdir "$work"
done
trap 'rm -rf "$work"' EXIT

board=$work/board
"$boardgen" "$board" --seed 11 --areas 3 --entries 8 --packed >/dev/null
area=$board/FILES/AREA1
lists=$board/LISTS
mkdir -p "$area" "$work/fake"
printf 'last week\n' >"$work/ALLFILES.TXT"
(cd "$work" && zip -q old.zip ALLFILES.TXT)

# write_cfg <archiver> <method>
write_cfg() {
  cat >"$board/FELM.CFG" <<CFG
COMPRESS_FILEBASE No
OUTPUT_ALLFILES $lists/ALLFILES.TXT
INCLUDE_FAREAS 1-3
ARCHIVER $1
ARCHIVE_METHOD $2
FDB_AREA 1
***
CFG
}

# Last night's list and last week's archive, published and left in LISTS.
reset_board() {
  rm -f "$area"/* "$lists"/*
  printf 'last night' >"$area/ALLFILES.TXT"
  cp "$work/old.zip" "$area/ALLFILES.ZIP"
  cp "$work/old.zip" "$lists/ALLFILES.ZIP"
  touch -d '7 days ago' "$lists/ALLFILES.ZIP"
  : >"$board/SYSTEM.LOG"
}

# fake_zip <script body>: a "zip" on PATH in front of the real one.
fake_zip() {
  printf '#!/bin/sh\n%s\n' "$1" >"$work/fake/zip"
  chmod +x "$work/fake/zip"
}

# cron [env...]: runs felm from the board as cron does; sets rc and err.
cron() {
  set +e
  (cd "$board" && env -i PATH="$work/fake:/usr/bin:/bin" RA="$board" "$@" "$felm" --quiet \
     </dev/null >/dev/null 2>"$work/err")
  rc=$?
  set -e
  err=$(cat "$work/err")
}

# expect <name> <exit code> <text on stderr> <text in a "!" log line>
expect() {
  local name=$1 code=$2 text=$3 logged=$4
  [ "$rc" -eq "$code" ] || fail "$name: exit code $rc, not $code; stderr: $err"
  grep -qF -- "$text" <<<"$err" || fail "$name: stderr does not name the cause: $err"
  grep -F -- "$logged" "$board/SYSTEM.LOG" | grep -c '^!' >/dev/null ||
    fail "$name: no \"!\" log line with $logged: $(cat "$board/SYSTEM.LOG")"
  cmp -s "$area/ALLFILES.ZIP" "$work/old.zip" || fail "$name: the published archive replaced"
  [ ! -e "$board/FELM.SWP" ] || fail "$name: swap file left behind"
  if ls -A "$lists" | grep -c '\.tmp$' >/dev/null; then fail "$name: temporary list left behind"; fi
}

# The good path with the real zip: the fresh archive replaces last week's.
reset_board
write_cfg zip Move
rm -f "$work/fake/zip"
cron
[ "$rc" -eq 0 ] && [ -z "$err" ] || fail "good run: exit $rc, stderr: $err"
unzip -l "$area/ALLFILES.ZIP" | grep -c ALLFILES.TXT >/dev/null || fail "good run: no fresh archive"

# The real zip in a PATH directory longer than a DOS path is found there.
reset_board
long_dir=$work/$(printf 'd%.0s' $(seq 90))
mkdir -p "$long_dir"
ln -s "$(command -v zip)" "$long_dir/zip"
set +e
(cd "$board" && env -i PATH="$long_dir" RA="$board" "$felm" --quiet </dev/null >/dev/null \
   2>"$work/err")
rc=$?
set -e
[ "$rc" -eq 0 ] && [ ! -s "$work/err" ] || fail "zip in a long PATH directory: exit $rc, $(cat "$work/err")"
cmp -s "$area/ALLFILES.ZIP" "$work/old.zip" && fail "zip in a long PATH directory: no fresh archive"

# An archiver that fails: no archive, or only last week's, is never moved;
# with the move method the list stays where it was written.
# script | method | last week's archive in LISTS | stderr | list left in LISTS
fake=$work/fake/zip
while IFS='|' read -r script method old text kept; do
  reset_board
  [ "$old" = yes ] || rm "$lists/ALLFILES.ZIP"
  write_cfg zip "$method"
  fake_zip "$script"
  cron
  expect "$script" 1 "$text" "$text"
  if [ "$kept" = yes ]; then
    [ -f "$lists/ALLFILES.TXT" ] || fail "$script: the list was not kept"
    [ "$(cat "$area/ALLFILES.TXT")" = "last night" ] || fail "$script: list published unpacked"
  else
    grep -q "Generated with" "$area/ALLFILES.TXT" || fail "$script: list not moved"
  fi
done <<CASES
echo 'zip error: Out of memory' >&2; exit 4|Move|no|$fake ended with exit status 4 and made no archive $lists/ALLFILES.ZIP; $lists/ALLFILES.TXT stays unpacked where it is|yes
exit 0|Move|no|$fake ended with exit status 0 and made no archive|yes
exit 0|Move|yes|$fake ended with exit status 0 and did not write the archive $lists/ALLFILES.ZIP|yes
exit 4|Add|yes|$fake ended with exit status 4 and did not write the archive|no
CASES

# A command interpreter's status is its own: the archive decides.
reset_board
write_cfg zip Add
printf '#!/bin/sh\nexit 0\n' >"$work/comspec"
chmod +x "$work/comspec"
cron COMSPEC="$work/comspec"
expect "comspec" 1 "$fake (run by $work/comspec) did not write the archive" "did not write"

# A FIFO at the archive's name would block the archiver for ever.
reset_board
rm -f "$lists/ALLFILES.ZIP"
mkfifo "$lists/ALLFILES.ZIP"
write_cfg zip Add
rm -f "$work/fake/zip"
cron
expect "FIFO archive" 1 "Cannot create $lists/ALLFILES.ZIP: it is a device, FIFO or socket" \
  "Cannot create"
# The check tells of it as well.
set +e
(cd "$board" && env -i PATH=/usr/bin:/bin RA="$board" "$felm" --check --quiet </dev/null \
   >/dev/null 2>"$work/err")
rc=$?
set -e
[ "$rc" -eq 1 ] && grep -qF "Cannot create $lists/ALLFILES.ZIP: it is a device, FIFO or socket" \
  "$work/err" || fail "FIFO archive: the check does not tell: exit $rc, $(cat "$work/err")"

# A "newfiles only" section writes nothing: it must say so.
reset_board
cat >"$board/FELM.CFG" <<CFG
COMPRESS_FILEBASE No
OUTPUT_NEWFILES $lists/NEWFILES.TXT
NEW_DAYS 7
INCLUDE_FAREAS 1-3
ARCHIVER zip
***
CFG
cron
expect "newfiles only" 1 \
  "Section 1 names OUTPUT_NEWFILES and ARCHIVER but no OUTPUT_ALLFILES; nothing written" \
  "Section 1 names OUTPUT_NEWFILES and ARCHIVER"

# An FDB_AREA that FILES.RA does not hold: nothing of that section moves,
# not even into the download area of the section before.
reset_board
cat >"$board/FELM.CFG" <<CFG
COMPRESS_FILEBASE No
OUTPUT_ALLFILES $lists/ALLFILES.TXT
INCLUDE_FAREAS 1-3
FDB_AREA 1
***
OUTPUT_ALLFILES $lists/SECOND.TXT
INCLUDE_FAREAS 2
FDB_AREA 99
***
CFG
cron
expect "FDB_AREA not in FILES.RA" 1 "FDB_AREA 99 names no area in FILES.RA; nothing is moved" \
  "FDB_AREA 99 names no area"
[ "$(grep -c "names no area" <<<"$err")" -eq 1 ] || fail "FDB_AREA: not one line: $err"
grep -q "Generated with" "$area/ALLFILES.TXT" || fail "FDB_AREA: first section's list not moved"
[ -f "$lists/SECOND.TXT" ] && [ ! -e "$area/SECOND.TXT" ] || fail "FDB_AREA: second list moved"

# Under cron the current directory is often not writable: the swap file
# goes to TMPDIR. As root the run is made by an unprivileged user, for whom
# the board directory is not writable; the lists' and the download area's
# directories, the log and the run lock are.
nb=$work/nb
"$boardgen" "$nb" --seed 12 --areas 2 --entries 4 --packed >/dev/null
mkdir -p "$nb/FILES/AREA1" "$work/tmp"
: >"$nb/FELM.RUN"
chmod 755 "$work"
cat >"$nb/FELM.CFG" <<CFG
COMPRESS_FILEBASE No
OUTPUT_ALLFILES $nb/LISTS/ALLFILES.TXT
INCLUDE_FAREAS 1-2
ARCHIVER zip
ARCHIVE_METHOD Move
FDB_AREA 1
***
CFG
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$nb/LISTS" "$nb/FILES/AREA1" "$nb/SYSTEM.LOG" "$nb/FELM.RUN" "$work/tmp"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  chmod a-w "$nb"
fi
# nb_cron <TMPDIR>: sets rc and err.
nb_cron() {
  set +e
  (cd "$nb" && env -i PATH=/usr/bin:/bin RA="$nb" TMPDIR="$1" "${as_user[@]}" "$felm" --quiet \
     </dev/null >/dev/null 2>"$work/err")
  rc=$?
  set -e
  err=$(cat "$work/err")
}
nb_cron "$work/tmp"
[ "$rc" -eq 0 ] && [ -z "$err" ] || fail "swap file in TMPDIR: exit $rc, stderr: $err"
unzip -l "$nb/FILES/AREA1/ALLFILES.ZIP" | grep -c ALLFILES.TXT >/dev/null ||
  fail "swap file in TMPDIR: no archive: $(ls -la "$nb" "$nb/LISTS" "$nb/FILES/AREA1")"
[ -z "$(ls -A "$work/tmp")" ] || fail "swap file in TMPDIR left behind: $(ls -A "$work/tmp")"
[ ! -e "$nb/FELM.SWP" ] || fail "swap file in the board directory"
# No writable place at all: the archiver is not run, and the run says why.
rm -f "$nb/FILES/AREA1"/*
nb_cron "$nb/FDB"
[ "$rc" -eq 1 ] || fail "no place for the swap file: exit $rc"
grep -qF "cannot create FELM.SWP in the current directory nor in $nb/FDB" <<<"$err" ||
  fail "no place for the swap file: $err"
[ -f "$nb/LISTS/ALLFILES.TXT" ] || fail "no place for the swap file: the list is lost"
chmod -R u+w "$nb"

# File names are kept whole and lose trailing blanks and tabs; a line too
# long for FELM.CFG names no file at all.
reset_board
long_name=$lists/$(printf 'allfiles-%.0s' $(seq 12)).html
printf 'COMPRESS_FILEBASE No\nOUTPUT_ALLFILES %s\t \nINCLUDE_FAREAS 1-3\n***\n' "$long_name" \
  >"$board/FELM.CFG"
cron
[ "$rc" -eq 0 ] && [ -z "$err" ] || fail "long list name: exit $rc, stderr: $err"
grep -q "Generated with" "$long_name" || fail "long list name: not written under its whole name"
[ "$(ls "$lists" | wc -l)" -eq 2 ] || fail "long list name: other files made: $(ls "$lists")"
printf 'COMPRESS_FILEBASE No\nOUTPUT_ALLFILES %s/%s\nINCLUDE_FAREAS 1-3\nFDB_AREA 1\n***\n' \
  "$lists" "$(printf 'x%.0s' $(seq 300))" >"$board/FELM.CFG"
cron
expect "name longer than a line" 1 "Line 2 of $board/FELM.CFG is longer than 255 characters" \
  "Line 2 of"
[ "$(cat "$area/ALLFILES.TXT")" = "last night" ] || fail "name longer than a line: list replaced"

# A signal while the archiver of the last section runs: passed on to the
# archiver, which ends; FELM then ends with 128 + the signal's number.
# signal | whom (felm alone, or its whole process group)
fake_zip 'echo $$ >"$ZIP_STARTED.tmp"; mv "$ZIP_STARTED.tmp" "$ZIP_STARTED"; exec sleep 600'
while read -r sig whom; do
  reset_board
  write_cfg zip Move
  rm -f "$work/started"
  set +e
  (cd "$board" && exec setsid env -i PATH="$work/fake:/usr/bin:/bin" RA="$board" \
     ZIP_STARTED="$work/started" "$felm" --quiet </dev/null >/dev/null 2>"$work/err") &
  felm_pid=$!
  for _ in $(seq 200); do [ -s "$work/started" ] && break; sleep 0.05; done
  [ -s "$work/started" ] || fail "$sig: the archiver did not start"
  if [ "$whom" = group ]; then kill -s "$sig" -- "-$felm_pid"; else kill -s "$sig" "$felm_pid"; fi
  # A run that keeps waiting for the archiver would hang the night.
  for _ in $(seq 600); do kill -0 "$felm_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$felm_pid" 2>/dev/null; then
    kill -KILL -- "-$felm_pid"
    fail "SIG$sig to $whom: FELM still waits for the archiver"
  fi
  wait "$felm_pid"
  rc=$?
  set -e
  err=$(cat "$work/err")
  case $sig in TERM) n=15 ;; INT) n=2 ;; HUP) n=1 ;; esac
  expect "SIG$sig to $whom" $((128 + n)) "(SIG$sig)" "Ended by SIG$sig"
  if kill -0 "$(cat "$work/started")" 2>/dev/null; then fail "SIG$sig: the archiver still runs"; fi
  grep -q "Finished!" "$board/SYSTEM.LOG" && fail "SIG$sig: the run finished as if nothing came"
  [ -f "$lists/ALLFILES.TXT" ] || fail "SIG$sig: the list written tonight was lost"
done <<CASES
TERM alone
INT alone
HUP group
CASES

# Ctrl-C at the sysop's terminal reaches FELM and the archiver together
# (tmux on a socket of this test's own).
if command -v tmux >/dev/null; then
  reset_board
  write_cfg zip Move
  rm -f "$work/started" "$work/rc"
  socket=felm-af-$$
  tmux -L "$socket" new-session -d -x 80 -y 25 \
    "cd '$board' && env -i PATH='$work/fake:/usr/bin:/bin' RA='$board' ZIP_STARTED='$work/started' \
     TERM=xterm '$felm' 2>'$work/err'; echo \$? >'$work/rc'; sleep 60"
  for _ in $(seq 200); do [ -s "$work/started" ] && break; sleep 0.05; done
  tmux -L "$socket" send-keys C-c
  for _ in $(seq 600); do [ -s "$work/rc" ] && break; sleep 0.1; done
  cursor=$(tmux -L "$socket" display -p '#{cursor_flag}')
  screen=$(tmux -L "$socket" capture-pane -p)
  tmux -L "$socket" kill-session
  rc=$(cat "$work/rc" 2>/dev/null || echo none)
  err=$(cat "$work/err")
  expect "Ctrl-C at the terminal" 130 "(SIGINT)" "Ended by SIGINT"
  grep -q "Ended by signal 2 (SIGINT)" <<<"$screen" || fail "Ctrl-C: not on the screen: $screen"
  [ "$cursor" = 1 ] || fail "Ctrl-C: the cursor was not given back"
  if kill -0 "$(cat "$work/started")" 2>/dev/null; then fail "Ctrl-C: the archiver still runs"; fi
fi

echo "archive_failures: ok"
