#!/usr/bin/env bash
# The archive and move steps with Debian's real archivers (zip, arj, lha),
# with fake archivers that record what they were given, and with a fake
# COMSPEC that records the command line.
#   tests/archivers.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$1
boardgen=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# Archiver keys count anywhere in the archiver's path, the test's own
# directory included: take one whose name holds none.
while :; do
  work=$(mktemp -d /tmp/felm-arc.XXXXXX)
  echo "$work" | tr a-z A-Z | grep -qE 'ZIP|ARJ|LHA|UC|SQZ|RAR' || break
  rmdir "$work"
done
trap 'rm -rf "$work"' EXIT

# make_board <dir>: a small board with the download area AREA1.
make_board() {
  "$boardgen" "$1" --seed 7 --areas 3 --entries 12 --new-share 0.3 --packed >/dev/null
  mkdir -p "$1/FILES/AREA1"
}

# write_cfg <board> <archiver> <method> [newfiles] [fdb area]
write_cfg() {
  {
    echo "COMPRESS_FILEBASE No"
    echo "OUTPUT_ALLFILES $1/LISTS/ALLFILES.TXT"
    [ "${4:-}" = newfiles ] && echo "OUTPUT_NEWFILES $1/LISTS/NEWFILES.TXT" && echo "NEW_DAYS 30"
    echo "INCLUDE_FAREAS 1-3"
    echo "ARCHIVER $2"
    echo "ARCHIVE_METHOD $3"
    [ -n "${5:-}" ] && echo "FDB_AREA $5"
    echo "***"
  } >"$1/FELM.CFG"
}

# run_felm <board> [env...]: runs felm as cron does; output in $work/out.txt.
run_felm() {
  local board=$1
  shift
  set +e
  (cd "$board" && env RA="$board" "$@" "$felm" >"$work/out.txt" 2>"$work/err.txt")
  rc=$?
  set -e
}

# extract <archiver> <archive> <dir>: unpacks with the archiver itself.
extract() {
  rm -rf "$3" && mkdir -p "$3"
  case $1 in
    zip) unzip -q "$2" -d "$3" ;;
    arj) (cd "$3" && arj e -y "$2" >/dev/null) ;;
    lha) (cd "$3" && lha xq "$2") ;;
  esac
}

# listing <archiver> <archive>: the archive's table of contents.
listing() {
  case $1 in
    zip) unzip -l "$2" ;;
    arj) arj l "$2" ;;
    lha) lha l "$2" ;;
  esac
}

check_clean_run() {
  [ "$rc" -eq 0 ] || { cat "$work/out.txt" "$work/err.txt"; fail "$1: exit code $rc"; }
  [ ! -s "$work/err.txt" ] || { cat "$work/err.txt"; fail "$1: standard error not empty"; }
  [ ! -e "$board/FELM.SWP" ] || fail "$1: swap file left behind"
  find "$work" -iname 'nul:*' | grep -q . && fail "$1: a file named nul: appeared"
  return 0
}

for archiver in zip arj lha; do
  case $archiver in zip) ext=ZIP ;; arj) ext=ARJ ;; lha) ext=LZH ;; esac
  board="$work/b-$archiver"
  make_board "$board"
  area="$board/FILES/AREA1"

  # Add: the list and its archive both land in the download area.
  write_cfg "$board" "$archiver" Add newfiles 1
  run_felm "$board"
  check_clean_run "$archiver add"
  for list in ALLFILES NEWFILES; do
    [ -f "$area/$list.TXT" ] || fail "$archiver add: $list.TXT not moved"
    [ -f "$area/$list.$ext" ] || fail "$archiver add: $list.$ext not moved"
    [ "$(listing $archiver "$area/$list.$ext" | grep -c "$list.TXT")" -eq 1 ] ||
      fail "$archiver add: $list.TXT not listed in $list.$ext"
    extract $archiver "$area/$list.$ext" "$work/x"
    cmp -s "$work/x/$list.TXT" "$area/$list.TXT" || fail "$archiver add: $list.TXT differs"
  done
  ls "$board/LISTS" | grep -qE '^(ALL|NEW)FILES\.' && fail "$archiver add: files left in LISTS"
  cp "$area/ALLFILES.TXT" "$work/added.txt"

  # Move: the archiver takes the list; only the archives move.
  rm -f "$area"/*
  write_cfg "$board" "$archiver" Move newfiles 1
  run_felm "$board"
  check_clean_run "$archiver move"
  find "$work/b-$archiver" -name 'ALLFILES.TXT' | grep -q . && fail "$archiver move: ALLFILES.TXT left"
  [ -f "$area/ALLFILES.$ext" ] && [ -f "$area/NEWFILES.$ext" ] || fail "$archiver move: archives"
  extract $archiver "$area/ALLFILES.$ext" "$work/x"
  # Two runs differ only in the creation line.
  cmp -s <(sed 2d "$work/x/ALLFILES.TXT") <(sed 2d "$work/added.txt") ||
    fail "$archiver move: packed list differs"
  grep -q "Moving   : $board/LISTS/ALLFILES.$ext to $board/FILES/AREA1" "$work/out.txt" ||
    fail "$archiver move: no Moving line"
done

# Fake archivers record their arguments, directory and standard input, and
# whether the swap file exists while they run, then act like an archiver.
mkdir -p "$work/bin" "$work/arj"
cat >"$work/bin/fake" <<'FAKE'
#!/bin/sh
{ for a in "$@"; do printf '%s\n' "$a"; done; } >"$FAKE_LOG"
pwd >>"$FAKE_LOG"
[ -f "$FAKE_SWP" ] && echo swap >>"$FAKE_LOG"
echo "noise on standard output"
eval "archive=\${$(($# - 1))}"
eval "list=\${$#}"
cp "$list" "$archive"
case $1 in m|-m) rm "$list" ;; esac
FAKE
chmod +x "$work/bin/fake"
for name in uc2 sqz rar packer; do ln -s fake "$work/bin/$name"; done
ln -s ../bin/fake "$work/arj/pkzip"

board="$work/b-fake"
make_board "$board"
lists="$board/LISTS"
# archiver | method | the expected arguments, one per line
while IFS='|' read -r archiver method expected; do
  write_cfg "$board" "$archiver" "$method"
  run_felm "$board" FAKE_LOG="$work/fake.log" FAKE_SWP="$board/FELM.SWP" PATH="$work/bin:$PATH"
  check_clean_run "fake $archiver"
  grep -q noise "$work/out.txt" && fail "fake $archiver: archiver output not discarded"
  want=$(printf '%b\n%s\nswap' "${expected//;/\\n}" "$lists")
  [ "$(cat "$work/fake.log")" = "$want" ] ||
    fail "fake $archiver $method: got $(cat "$work/fake.log") want $want"
  rm -f "$lists"/ALLFILES.*
done <<CASES
uc2|Add|a;$lists/ALLFILES.UC2;ALLFILES.TXT
sqz|Move|m;$lists/ALLFILES.SQZ;ALLFILES.TXT
rar|Add|a;$lists/ALLFILES.RAR;ALLFILES.TXT
$work/arj/pkzip|Move|m;-m;$lists/ALLFILES.ARJ;ALLFILES.TXT
packer|Add|$lists/ALLFILES.;ALLFILES.TXT
CASES

# An archiver found nowhere: the warning, exit code 1, the list stays.
write_cfg "$board" "nosuchpacker" Move
run_felm "$board" PATH="$work/bin:$PATH"
[ "$rc" -eq 1 ] || fail "missing archiver: exit code $rc"
grep -q "Requested archiver nosuchpacker not found! Can't compress allfileslist!" "$work/out.txt" ||
  fail "missing archiver: no warning"
[ -f "$lists/ALLFILES.TXT" ] || fail "missing archiver: list gone"

# A fake COMSPEC gets "/C" and the command line, byte for byte.
cat >"$work/comspec" <<'COMSPEC'
#!/bin/sh
printf '%s\n' "$#" "$@" >"$FAKE_LOG"
echo packed >"$FAKE_ARCHIVE"
COMSPEC
chmod +x "$work/comspec"
write_cfg "$board" rar Add
run_felm "$board" FAKE_LOG="$work/comspec.log" FAKE_ARCHIVE="$lists/ALLFILES.RAR" \
  COMSPEC="$work/comspec" PATH="$work/bin:$PATH"
check_clean_run "comspec"
want=$(printf '2\n/C\n%s\n' "$work/bin/rar  a $lists/ALLFILES.RAR $lists/ALLFILES.TXT >nul:")
[ "$(cat "$work/comspec.log")" = "$want" ] ||
  fail "comspec: got $(cat "$work/comspec.log") want $want"

echo "archivers: ok"
