#!/usr/bin/env bash
# The installed examples work as they stand once their places are the
# test's: the quick-start FELM.CFG makes the packed lists in the download
# area and the web copies, the cron lines (host paths and DOS paths) run felm as cron would,
# the systemd service and timer pass systemd-analyze verify and the service's
# command makes the lists, and the logrotate snippet rotates the board's log
# so that felm goes on logging into a fresh one while the old lines stay.
# The generator's DOS-drive board is what the DOS-path cron line runs on.
#   tests/examples.sh <felm> <felm-boardgen> <source dir> <man dir of the build>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$2
src=$3
man_dir=$(realpath "$4")
. "$src/tests/kit_lib.sh"
kit_scratch examples
examples=$src/examples
version=$(kit_version "$felm")
user=$(id -un)
group=$(id -gn)
bindir=$scratch/bin
mkdir -p "$bindir"
ln -s "$felm" "$bindir/felm"

# The example with the test's places for the board, the drive, the program,
# the environment file and the board's owner.
localize() {
  sed -e "s|/srv/bbs/ra|$scratch/bbs/ra|g" -e "s|/srv/dosc|$scratch/dosc|g" \
      -e "s|/var/www/bbs|$scratch/www|g" -e "s|/usr/bin/felm|$bindir/felm|g" \
      -e "s|/etc/default/felm|$scratch/felm.env|g" \
      -e "s|^User=bbs\$|User=$user|" -e "s|^Group=bbs\$|Group=$group|" \
      -e "s|bbs bbs\$|$user $group|" "$1"
}

fresh_board() {
  rm -rf "$scratch/bbs" "$scratch/dosc"
  kit_board "$boardgen" "$@"
}

# run_cron_line <crontab line> <expected exit code>: the line's command run
# with only the environment the cron file gives.
run_cron_line() {
  local line=$1 expected=$2 minute hour day month weekday owner command rc
  read -r minute hour day month weekday owner command <<<"$line"
  for field in "$minute" "$hour" "$day" "$month" "$weekday"; do
    [[ $field =~ ^[0-9*/,-]+$ ]] || fail "bad time field '$field' in: $line"
  done
  [ "$owner" = bbs ] || fail "no user field in: $line"
  local path
  path=$(sed -n 's/^PATH=//p' "$examples/felm.cron")
  set +e
  env -i SHELL=/bin/sh PATH="$bindir:$path" sh -c "$command" 2>"$scratch/cron.err"
  rc=$?
  set -e
  [ "$rc" -eq "$expected" ] || { cat "$scratch/cron.err"; fail "exit $rc, not $expected: $command"; }
}

cron_lines() {
  # The job line, on a board in host paths.
  fresh_board "$scratch/bbs/ra"
  local line
  line=$(localize "$examples/felm.cron" | grep -E '^[0-9*]')
  [ "$(wc -l <<<"$line")" -eq 1 ] || fail "not one job line in felm.cron"
  run_cron_line "$line" 0
  [ -s "$scratch/cron.err" ] && fail "cron would mail: $(cat "$scratch/cron.err")"
  kit_lists_made "$scratch/bbs/ra" "$version"

  # The commented line for a board in DOS paths on drive C:.
  fresh_board "$scratch/dosc/RA" --dos-drive "C=$scratch/dosc"
  grep -aq 'C:\\RA\\FDB\\' "$scratch/dosc/RA/CONFIG.RA" || fail "CONFIG.RA holds no DOS path"
  line=$(localize "$examples/felm.cron" | sed -n 's/^# *\([0-9*].*FELM_DRIVE_C.*\)/\1/p')
  [ -n "$line" ] || fail "no DOS-path line in felm.cron"
  run_cron_line "$line" 0
  kit_lists_made "$scratch/dosc/RA" "$version"
  # Without the drive mapping the same board cannot be found.
  run_cron_line "${line/FELM_DRIVE_C=/FELM_DRIVE_D=}" 3
}

systemd_units() {
  fresh_board "$scratch/bbs/ra"
  mkdir -p "$scratch/units"
  localize "$examples/felm.service" >"$scratch/units/felm.service"
  localize "$examples/felm.timer" >"$scratch/units/felm.timer"
  localize "$examples/felm.env" >"$scratch/felm.env"
  local output
  output=$(cd "$scratch/units" &&
           MANPATH=$man_dir systemd-analyze verify ./felm.service ./felm.timer 2>&1) \
    || fail "systemd-analyze verify: $output"
  [ -z "$output" ] || fail "systemd-analyze verify: $output"

  # What systemd does when the timer fires: the environment file, the
  # working directory, the command.
  local unit=$scratch/units/felm.service
  local directory environment command
  directory=$(sed -n 's/^WorkingDirectory=//p' "$unit")
  environment=$(sed -n 's/^EnvironmentFile=//p' "$unit")
  command=$(sed -n 's/^ExecStart=//p' "$unit")
  env -i sh -c 'set -a; . "$1"; set +a; cd "$2" && exec $3' sh \
    "$environment" "$directory" "$command" >/dev/null 2>"$scratch/service.err" \
    || { cat "$scratch/service.err"; fail "the service's command failed"; }
  kit_lists_made "$scratch/bbs/ra" "$version"
}

logrotate_snippet() {
  fresh_board "$scratch/bbs/ra"
  local board=$scratch/bbs/ra
  (cd "$board" && RA=$board "$felm" >/dev/null) || fail "first run"
  grep -q "FELM FELM Finished!" "$board/SYSTEM.LOG" || fail "no log lines to rotate"
  cp "$board/SYSTEM.LOG" "$scratch/log.before"

  (umask 022 && localize "$examples/felm.logrotate" >"$scratch/logrotate.conf")
  logrotate -f -s "$scratch/logrotate.state" "$scratch/logrotate.conf" \
    || fail "logrotate failed"
  cmp -s "$board/SYSTEM.LOG.1" "$scratch/log.before" || fail "the rotated log lost lines"
  [ -f "$board/SYSTEM.LOG" ] && [ ! -s "$board/SYSTEM.LOG" ] || fail "no fresh, empty log"
  [ "$(stat -c '%a %U %G' "$board/SYSTEM.LOG")" = "664 $user $group" ] \
    || fail "fresh log: $(stat -c '%a %U %G' "$board/SYSTEM.LOG")"

  (cd "$board" && RA=$board "$felm" >/dev/null) || fail "run after the rotation"
  grep -q "FELM FELM Finished!" "$board/SYSTEM.LOG" || fail "no log lines after the rotation"
  cmp -s "$board/SYSTEM.LOG.1" "$scratch/log.before" || fail "the rotated log changed"

  # Why the snippet must create the log: felm never does.
  rm "$board/SYSTEM.LOG"
  (cd "$board" && RA=$board "$felm" >/dev/null) || fail "run without a log"
  [ -e "$board/SYSTEM.LOG" ] && fail "felm created the log"
  return 0
}

generator_options() {
  "$boardgen" --help >"$scratch/help.txt" || fail "felm-boardgen --help"
  grep -q -- "--dos-drive X=DIR" "$scratch/help.txt" || fail "--help does not name --dos-drive"
  set +e
  "$boardgen" "$scratch/x" --dos-drive C 2>/dev/null
  local rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "a malformed --dos-drive exits $rc"
  [ -e "$scratch/x" ] && fail "a malformed --dos-drive wrote a board"
  return 0
}

# The README's FELM.CFG on a board: a check and a run as cron starts them
# (a bare environment, the cron file's PATH) end clean and silent; the
# download area of file area 1 then holds ALLFILES.ZIP and NEWFILES.ZIP with
# the complete lists (the newfiles list a DOS program), no unpacked list is
# left, and the web copies are there.
quick_start_config() {
  # FILES.RA holds the download area's path in a DOS field of 40 characters,
  # too short for the scratch directory: the board names it on drive C:.
  fresh_board "$scratch/bbs/ra" --dos-drive "C=$scratch/bbs"
  local board=$scratch/bbs/ra area=$scratch/bbs/ra/FILES/AREA1 path mode
  path=$(sed -n 's/^PATH=//p' "$examples/felm.cron")
  mkdir -p "$area" "$scratch/www"
  localize "$examples/FELM.CFG" >"$board/FELM.CFG"
  cmp -s <(sed -n '/^OUTPUT_ALLFILES/,/^\*\*\*$/p' "$src/README.md" | grep -v '^;') \
         <(grep -v '^;' "$examples/FELM.CFG") || fail "the README's FELM.CFG is not examples/FELM.CFG"
  for mode in --check ""; do
    (cd "$board" && env -i PATH="$path" FELM_DRIVE_C="$scratch/bbs" RA='C:\RA' "$felm" $mode >"$scratch/out" 2>"$scratch/err") \
      || { cat "$scratch/err"; fail "felm $mode on the quick-start FELM.CFG"; }
    [ -s "$scratch/err" ] && fail "felm $mode wrote to stderr: $(cat "$scratch/err")"
  done
  [ "$(ls "$area")" = "$(printf 'ALLFILES.ZIP\nNEWFILES.ZIP')" ] || fail "download area: $(ls "$area")"
  unzip -p "$area/ALLFILES.ZIP" ALLFILES.TXT | tail -c 200 | grep -aq "Generated with Tessarine v$version" \
    || fail "ALLFILES.ZIP holds no complete ALLFILES.TXT"
  [ "$(unzip -p "$area/NEWFILES.ZIP" NEWFILES.EXE | head -c 2)" = MZ ] \
    || fail "NEWFILES.ZIP holds no self-viewing NEWFILES.EXE"
  [ -z "$(ls "$board/LISTS")" ] || fail "lists left unpacked: $(ls "$board/LISTS")"
  for page in allfiles.html newfiles.html newfiles.atom files/index.html files/search.html; do
    [ -s "$scratch/www/$page" ] || fail "no web copy $page"
  done
  xmllint --noout "$scratch/www/newfiles.atom" || fail "the feed is not well-formed"
}

generator_options
quick_start_config
cron_lines
systemd_units
logrotate_snippet
echo "examples: ok"
