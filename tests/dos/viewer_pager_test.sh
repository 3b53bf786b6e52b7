#!/usr/bin/env bash
# The DOS viewer's pager in real DOS (DOSBox, headless), driven by a
# resident keyboard (KEYFEED.COM) that answers key reads from a script and
# saves the text screen at each. Every screen must equal the host build's
# screen for the same keys (felm-viewer-shots), and the main ones are
# checked for their texts: the title rows of list kinds 1 and 2 and of an
# empty BBS name, the status row, paging, a search hit and a miss, Next
# area, the help and info boxes, the colour keys, Esc, and End on a
# 100,000-line list.
#   tests/dos/viewer_pager_test.sh <felm> <felm-boardgen> <FELMVIEW.EXE> <KEYFEED.COM> <felm-viewer-shots>
set -euo pipefail
felm=$1
boardgen=$2
stub=$3
keyfeed=$4
shots=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/dos_test_lib.sh"
work=$(mktemp -d /tmp/felm-dospager.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/dos"
make_lists "$felm" "$boardgen" "$work" 22 <<CFG
COMPRESS_FILEBASE No
OUTPUT_ALLFILES $work/dos/ALLFILES.EXE
OUTPUT_NEWFILES $work/dos/NEWFILES.EXE
NEW_DAYS 30
INFO_BBSNAME The Byte Barn
INFO_SYSOPNAME Sam Sysop
INFO_PHONENUMBER +1-555-0100
INFO_ADLINE1 Open 24 hours
INCLUDE_FAREAS 1-6
***
CFG
cd "$work/dos"
# Lists made by hand: no BBS name, and 100,000 lines.
{ cat "$stub"; printf '\0\0\0\0\0\0\1'; printf 'Line one of a list\r\nLine two\r\n'; } >NONAME.EXE
{ cat "$stub"; printf '\0\0\0\0\0\0\1'; seq -f 'Entry %.0f' 1 100000 | sed 's/$/\r/'; } >LONG.EXE
cp "$keyfeed" KEYFEED.COM

declare -A word=([Enter]=1C0D [Esc]=011B [PgDn]=5100 [PgUp]=4900 [End]=4F00 [Home]=4700
  [Down]=5000 [Up]=4800 [Left]=4B00 [Right]=4D00 [F1]=3B00 [I]=1769 [S]=1F73 [L]=266C
  [N]=316E)
keys=()
press() { for k in "$@"; do keys+=("${word[$k]}"); done; }
type_text() {
  local i
  for ((i = 0; i < ${#1}; i++)); do keys+=("$(printf '00%02X' "'${1:i:1}")"); done
  keys+=(1C0D)
}
# ALLFILES.EXE: shots 0 (introduction) to 32.
press Enter PgDn PgUp End Home Down Up Up F1 Esc I Esc S
type_text qqqq        # 13-17, the miss message waits at 18
press Enter S         # 18, 19
type_text mailer      # 20-26
press L N N Right Left Esc
# NEWFILES.EXE: 33 introduction, 34 pager. NONAME.EXE: 35, 36.
press Enter Esc Enter Esc
# LONG.EXE: 37 introduction, 38 first page, 39 after End, then back from
# the end through the thinned line index: 40 PgUp, 41 Up, 42 Home.
press Enter End PgUp Up Home Esc
for k in "${keys[@]}"; do printf "\\x${k:2:2}\\x${k:0:2}"; done >KEYS.BIN

{
  printf '@echo off\r\nKEYFEED\r\n'
  for list in ALLFILES NEWFILES NONAME LONG; do
    printf 'set RC=\r\n%s.EXE\r\n' $list
    errorlevel_lines
    printf 'echo %%RC%%> %s.RC\r\n' $list
  done
} >T.BAT
"$here/run_dosbox.sh" "$work/dos" T.BAT 120 || fail "DOSBox did not finish (exit $?)"
for list in ALLFILES NEWFILES NONAME LONG; do
  [ "$(tr -d '\r\n ' <$list.RC 2>/dev/null)" = 0 ] || fail "$list errorlevel $(cat $list.RC 2>/dev/null)"
done

mkdir host
"$shots" KEYS.BIN host ALLFILES.EXE NEWFILES.EXE NONAME.EXE LONG.EXE
compared=0
for screen in host/SCR*.BIN; do
  name=$(basename "$screen")
  [ -f "$name" ] || fail "DOS made no $name"
  cmp -s "$name" "$screen" || {
    diff <("$shots" --text "$name") <("$shots" --text "$screen") || true
    fail "$name differs between DOS and the host build"
  }
  compared=$((compared + 1))
done
[ $compared -ge 30 ] || fail "only $compared screens compared"

text() { "$shots" --text "SCR$(printf %03d "$1").BIN" | iconv -f CP437 -t UTF-8; }
row() { text "$1" | sed -n "$2p"; }
expect_row() {
  [ "$(row "$1" "$2")" = "$3" ] || fail "screen $1 row $2: '$(row "$1" "$2")', expected '$3'"
}
expect_in() { text "$1" | grep -qF -- "$2" || fail "screen $1 lacks '$2'"; }

expect_row 1 1 "                     An allfileslisting from The Byte Barn"
expect_row 1 25 "  File : ALLFILES.EXE            Press F1 for Help                 Line :    25"
expect_row 2 25 "  File : ALLFILES.EXE            Press F1 for Help                 Line :    48"
expect_row 8 25 "  File : ALLFILES.EXE            Press F1 for Help                 Line :    25"
expect_in 9 "Help"
expect_in 9 "PgUp  Scroll one page up"
expect_in 11 " Info "
expect_in 11 "BBSname      : The Byte Barn"
expect_in 11 "Phonenumber  : +1-555-0100"
expect_in 11 "Open 24 hours"
expect_row 13 2 " Enter searchstring:"
expect_row 18 24 " Searchstring not found! Press a key..."
expect_in 27 "MAILER"
expect_in 28 "MAILER"
[ "$(row 27 2)" != "$(row 28 2)" ] || fail "L found the same line again"
row 29 2 | grep -q "Area  # " || fail "N did not bring an area title on top"
expect_row 34 1 "                      A newfileslisting from The Byte Barn"
expect_row 36 1 "                                 Quorvel v1.01"
expect_row 36 2 "Line one of a list"
expect_row 39 24 "Entry 100000"
expect_row 39 25 "  File : LONG.EXE                Press F1 for Help                 Line : 100001"
# PgUp shows the page right above the last one: line 99977 is not skipped.
expect_row 40 2 "Entry 99955"
expect_row 40 24 "Entry 99977"
expect_row 41 2 "Entry 99954"
expect_row 42 2 "Entry 1"
# The five-digit number after the six-digit one leaves nothing in column 80.
expect_row 42 25 "  File : LONG.EXE                Press F1 for Help                 Line :    25"
echo "DOS viewer pager: ok ($compared screens equal to the host build's)"
