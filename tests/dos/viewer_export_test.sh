#!/usr/bin/env bash
# The DOS viewer in real DOS (DOSBox, headless): felm writes ALLFILES.EXE and
# NEWFILES.EXE from a generated board; each exports itself with /X and /x
# and the .TXT equals the list text behind the prefix byte for byte, with
# errorlevel 0. Damaged copies end with the run-time error line and its
# errorlevel, or export what they hold.
#   tests/dos/viewer_export_test.sh <felm> <felm-boardgen> <FELMVIEW.EXE>
set -euo pipefail
felm=$1
boardgen=$2
stub=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/dos_test_lib.sh"
work=$(mktemp -d /tmp/felm-dosexport.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/dos"
make_lists "$felm" "$boardgen" "$work" 10 <<CFG
COMPRESS_FILEBASE No
OUTPUT_ALLFILES $work/dos/ALLFILES.EXE
OUTPUT_NEWFILES $work/dos/newfiles.exe
NEW_DAYS 30
INCLUDE_SITEINFO Yes
INFO_BBSNAME The Byte Barn
INFO_SYSOPNAME Sam Sysop
INFO_PHONENUMBER +1-555-0100
INFO_ADLINE1 Open 24 hours
INFO_ADLINE3 Two nodes
INCLUDE_FAREAS 1-5
***
CFG
cd "$work/dos"
mv newfiles.exe NEWFILES.EXE

# The prefix: the stub, then six length-prefixed strings and the kind byte.
stub_size=$(stat -c %s "$stub")
site="The Byte BarnSam Sysop+1-555-0100Open 24 hoursTwo nodes"
prefix=$((stub_size + 6 + ${#site} + 1))
for list in ALLFILES NEWFILES; do
  cmp -s -n "$stub_size" "$stub" $list.EXE || fail "$list.EXE does not begin with the viewer"
  tail -c +$((prefix + 1)) $list.EXE >$list.REF
  [ -s $list.REF ] || fail "$list.EXE holds no list"
done
[ "$(od -An -tu1 -j $((prefix - 1)) -N1 ALLFILES.EXE | tr -d ' ')" = 1 ] || fail "allfiles kind"
[ "$(od -An -tu1 -j $((prefix - 1)) -N1 NEWFILES.EXE | tr -d ' ')" = 2 ] || fail "newfiles kind"

# Damaged copies: cut inside the six strings, right before the kind byte,
# inside the last line; a header whose page count points past the end.
head -c $((stub_size + 5)) ALLFILES.EXE >CUTSTR.EXE
head -c $((prefix - 1)) ALLFILES.EXE >CUTKIND.EXE
size=$(stat -c %s ALLFILES.EXE)
head -c $((size - 7)) ALLFILES.EXE >CUTLINE.EXE
tail -c +$((prefix + 1)) CUTLINE.EXE >CUTLINE.REF
cp ALLFILES.EXE PAGES.EXE
pages=$(od -An -tu2 -j4 -N2 PAGES.EXE | tr -d ' ')
printf "$(printf '\\%03o\\%03o' $(((pages + 200) & 255)) $(((pages + 200) >> 8)))" |
  dd of=PAGES.EXE bs=1 seek=4 conv=notrunc status=none

{
  printf '@echo off\r\n'
  for run in "ALLFILES /X" "NEWFILES /x" "CUTLINE /X" "CUTSTR /X" "CUTKIND /X" "PAGES /X"; do
    name=${run% *}
    printf 'set RC=\r\n%s.EXE %s > %s.OUT\r\n' "$name" "${run#* }" "$name"
    errorlevel_lines
    printf 'echo %%RC%%> %s.RC\r\n' "$name"
  done
} >T.BAT
"$here/run_dosbox.sh" "$work/dos" T.BAT 60 || fail "DOSBox did not finish (exit $?)"

rc() { tr -d '\r\n ' <"$1.RC"; }
for name in ALLFILES NEWFILES CUTLINE; do
  [ -f $name.RC ] || fail "$name did not run"
  [ "$(rc $name)" = 0 ] || fail "$name errorlevel $(rc $name)"
  cmp -s $name.TXT $name.REF || fail "$name.TXT differs from the list text"
done
for name in CUTSTR CUTKIND PAGES; do
  [ "$(rc $name)" = 100 ] || fail "$name errorlevel $(rc $name), expected 100"
  grep -q "^Runtime error 100 at [0-9A-F]\{4\}:[0-9A-F]\{4\}\.\$" <(tr -d '\r' <$name.OUT) ||
    fail "$name: no run-time error line: $(cat $name.OUT)"
  [ ! -s $name.TXT ] || fail "$name wrote an export"
done
echo "DOS viewer export: ok"
