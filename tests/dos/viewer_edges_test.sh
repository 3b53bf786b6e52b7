#!/usr/bin/env bash
# The DOS viewer at the edges of its lists, in real DOS (DOSBox, headless,
# keys from KEYFEED.COM): lone CR and LF bytes inside list lines stay in
# their line as PC glyphs and leave the line numbers alone; lists of 23, 24
# and 25 lines (one less than the page's slots, exactly the slots, one more)
# page at their ends without hiding or skipping a line, and Up, PgUp and
# Home beep only with line 1 on top; End then PgUp on 100 lines shows line
# 77; a list felm writes from a file base whose descriptions hold a lone
# LF and a lone CR has one viewer line per list line. Every screen equals
# the host build's (felm-viewer-shots). Then a
# run-time error starts on a line of its own instead of covering the export
# message or the list: an export file that cannot be created, and C in the
# pager when FELMLIST.COL cannot be written.
#   tests/dos/viewer_edges_test.sh <felm> <felm-boardgen> <FELMVIEW.EXE> <KEYFEED.COM> <felm-viewer-shots>
set -euo pipefail
felm=$1
boardgen=$2
stub=$3
keyfeed=$4
shots=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/dos_test_lib.sh"
work=$(mktemp -d /tmp/felm-dosedges.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$work"
list() { # list NAME: the list text from standard input behind the viewer
  { cat "$stub"; printf '\0\0\0\0\0\0\1'; cat; } >"$1.EXE"
}
entries() { seq -f 'Entry %.0f' 1 "$1" | sed 's/$/\r/'; }
{
  printf 'Entry 1\r\n'
  printf 'a lone LF\nin a description\r\n'
  printf 'a lone CR\rin a description\r\n'
  printf 'CR before the pair\r\r\n'
  entries 40 | tail -n +5
} | list ODD
for n in 23 24 25 100; do entries $n | list L$n; done
entries 30 | list ERR
mkdir ERR.TXT # the export file cannot be created
mkdir -p COLDIR/FELMLIST.COL # nor the colour file, in COLDIR
cp L25.EXE COLDIR/
cp "$keyfeed" KEYFEED.COM

# A board whose first area's descriptions hold a lone LF and a lone CR (two
# spaces of the description file changed), listed by felm.
"$boardgen" board --seed 7 --areas 3 --entries 12 --groups 1 --packed >/dev/null
txt=board/FDB/TXT/FDB1.TXT
spaces=($(grep -abo ' ' "$txt" | head -40 | cut -d: -f1))
printf '\n' | dd of="$txt" bs=1 seek="${spaces[10]}" conv=notrunc status=none
printf '\r' | dd of="$txt" bs=1 seek="${spaces[30]}" conv=notrunc status=none
printf '%s\r\n' "COMPRESS_FILEBASE No" "OUTPUT_ALLFILES $work/FELM.EXE" "INCLUDE_FAREAS 1-3" \
  "***" >board/FELM.CFG
(cd board && RA="$work/board" "$felm" >"$work/felm.out" 2>&1) || {
  cat "$work/felm.out" >&2
  fail "felm failed"
}
tail -c +$(($(stat -c %s "$stub") + 8)) FELM.EXE >FELM.LST
pairs=$(grep -c $'\r$' FELM.LST)
[ "$(grep -vc $'\r$' FELM.LST)" -gt 0 ] || fail "felm wrote no lone LF into the list"

declare -A word=([Enter]=1C0D [Esc]=011B [PgDn]=5100 [PgUp]=4900 [End]=4F00 [Home]=4700
  [Down]=5000 [Up]=4800 [Space]=3920 [C]=2E63)
keys=()
declare -A at
# mark NAME: the screen after the keys so far is the shot of the next key.
mark() { at[$1]=${#keys[@]}; }
press() { for k in "$@"; do keys+=("${word[$k]}"); done; }

press Enter; mark odd; press End; mark odd_end; press Esc
press Enter; mark l23; press PgDn Down Up PgUp Home End; mark l23_after; press Esc
press Enter
press PgDn; mark l24_pgdn
press PgDn; mark l24_pgdn2
press Up; mark l24_up
press Down Down; mark l24_down2
press Home Space; mark l24_smooth
press Home Home PgUp Up; mark l24_top
press End; mark l24_end
press PgUp; mark l24_pgup
press Esc
press Enter End; mark l25_end
press PgUp PgDn; mark l25_pgdn
press PgUp; mark l25_pgup
press Esc
press Enter End PgUp; mark l100; press Esc
press Enter End; mark felm; press Esc
pager_keys=${#keys[@]}
press Enter # for PAUSE after ERR.EXE /X
press Enter C Enter # COLDIR\L25.EXE: C fails; then PAUSE
for k in "${keys[@]}"; do printf "\\x${k:2:2}\\x${k:0:2}"; done >KEYS.BIN

{
  printf '@echo off\r\nKEYFEED\r\n'
  for name in ODD L23 L24 L25 L100 FELM; do
    printf 'set RC=\r\n%s.EXE\r\n' $name
    errorlevel_lines
    printf 'echo %%RC%%> %s.RC\r\n' $name
  done
  printf 'set RC=\r\nERR.EXE /X\r\n'
  errorlevel_lines
  printf 'echo %%RC%%> ERR.RC\r\npause\r\n'
  printf 'cd COLDIR\r\nset RC=\r\nL25.EXE\r\n'
  errorlevel_lines
  printf 'cd ..\r\necho %%RC%%> COL.RC\r\npause\r\n'
} >T.BAT
"$here/run_dosbox.sh" "$work" T.BAT 120 || fail "DOSBox did not finish (exit $?)"
for name in ODD L23 L24 L25 L100 FELM; do
  [ "$(tr -d '\r\n ' <$name.RC 2>/dev/null)" = 0 ] || fail "$name errorlevel $(cat $name.RC 2>/dev/null)"
done
# DOS refuses to create a file over a directory (DOSBox says 2).
err_rc=$(tr -d '\r\n ' <ERR.RC 2>/dev/null)
[ -n "$err_rc" ] && [ "$err_rc" != 0 ] || fail "ERR errorlevel '$err_rc'"
col_rc=$(tr -d '\r\n ' <COL.RC 2>/dev/null)
[ -n "$col_rc" ] && [ "$col_rc" != 0 ] || fail "COLDIR\\L25 errorlevel '$col_rc'"

mkdir host
"$shots" KEYS.BIN host ODD.EXE L23.EXE L24.EXE L25.EXE L100.EXE FELM.EXE
compared=0
for screen in host/SCR*.BIN; do
  name=$(basename "$screen")
  [ -f "$name" ] || fail "DOS made no $name"
  cmp -s "$name" "$screen" || {
    diff <("$shots" --text "$name" | od -c) <("$shots" --text "$screen" | od -c) || true
    fail "$name differs between DOS and the host build"
  }
  compared=$((compared + 1))
done
[ $compared -gt 20 ] || fail "only $compared screens compared"

shot() { printf 'SCR%03d.BIN' "$1"; }
# The characters of a row (trailing blanks cut) of a DOS screen; an LF or CR
# glyph in them stays a byte of the row.
row() { dd if="$(shot "$1")" bs=160 skip=$(($2 - 1)) count=1 status=none |
  od -An -v -tu1 -w2 | LC_ALL=C awk '{ printf "%c", $1 }' | sed 's/ *$//'; }
expect_row() {
  [ "$(row "${at[$1]}" "$2")" = "$3" ] ||
    fail "$1 (screen ${at[$1]}) row $2: '$(row "${at[$1]}" "$2" | od -c)', expected '$3'"
}
top_bottom() { # top_bottom MARK TOP BOTTOM: the lines on rows 2 and 24
  expect_row "$1" 2 "Entry $2"
  if [ "$3" = 0 ]; then expect_row "$1" 24 ""; else expect_row "$1" 24 "Entry $3"; fi
}
status() { expect_row "$1" 25 "  File : $2$(printf '%*s' $((12 - ${#2})) '')            Press F1 for Help                 Line : $(printf '%5s' "$3")"; }

expect_row odd 3 "$(printf 'a lone LF\nin a description')"
expect_row odd 4 "$(printf 'a lone CR\rin a description')"
expect_row odd 5 "$(printf 'CR before the pair\r')"
expect_row odd 6 "Entry 5"
status odd ODD.EXE 25
top_bottom odd_end 18 40
status odd_end ODD.EXE 41
top_bottom l23_after 1 23
top_bottom l24_pgdn 2 24  # the read-ahead line comes onto the bottom row
top_bottom l24_pgdn2 2 24
top_bottom l24_up 1 23
top_bottom l24_down2 2 24
top_bottom l24_smooth 2 24
top_bottom l24_top 1 23
top_bottom l24_end 2 24
top_bottom l24_pgup 1 23
top_bottom l25_end 3 25
top_bottom l25_pgdn 24 0
top_bottom l25_pgup 1 23
top_bottom l100 55 77
# After End the status row counts the CR LF pairs of felm's list, not its LFs.
status felm FELM.EXE $((pairs + 1))

# ERR.EXE /X: the error line below the export message, which stays whole.
err=$(shot "$pager_keys")
[ -f "$err" ] || fail "no screen of the failed export"
at[err]=$pager_keys
expect_row err 1 "Exporting the list contained in ERR.EXE to ERR.TXT."
row "$pager_keys" 2 | grep -q "^Runtime error $err_rc at [0-9A-F]\{4\}:[0-9A-F]\{4\}\.\$" ||
  fail "run-time error not on row 2: '$(row "$pager_keys" 2)'"
# C in the pager: the pager ends as usual (two lines below the list rows),
# and the error line stands alone on the row below the status row, the
# screen scrolled up under it (its own line end and PAUSE's line scroll it
# up two rows more).
col=$((pager_keys + 3))
at[col]=$col
expect_row col 22 "  File : L25.EXE                 Press F1 for Help                 Line :    25"
row "$col" 23 | grep -q "^Runtime error $col_rc at [0-9A-F]\{4\}:[0-9A-F]\{4\}\.\$" ||
  fail "run-time error of the pager not alone below the status row: '$(row "$col" 23)'"
echo "DOS viewer at the edges of its lists: ok ($compared screens equal to the host build's)"
