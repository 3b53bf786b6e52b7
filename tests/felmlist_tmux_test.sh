#!/usr/bin/env bash
# felmlist in a real terminal (tmux on a private socket): the introduction,
# the first page with the list's box characters as UTF-8, the help box,
# a control byte of the list shown as its PC glyph instead of acting on the
# terminal, Esc back to the shell with exit code 0; lone CR and LF bytes
# inside list lines; paging at the end of lists of exactly one page of
# slots, one line more, and 100 lines; the status row of a 100,000-line list; then a
# plain .TXT list, paged without the introduction; and the non-terminal
# uses: /X export, /X refused on a plain list, paging refused without a
# terminal, --help and --version.
#   tests/felmlist_tmux_test.sh <felmlist> <FELMVIEW.EXE>
set -euo pipefail
felmlist=$1
stub=$2
work=$(mktemp -d /tmp/felm-felmlist.XXXXXX)
socket="felmlist-test-$$"
cleanup() {
  tmux -L "$socket" kill-session -t t 2>/dev/null || true
  tmux -L "$socket" kill-session -t keep 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/screen" ] && cat "$work/screen" >&2; exit 1; }

box=$(printf ' \xd5\xcd\xcd\xb8  \xb3 Area  # 1 : Files \x1b[2J \xb3')
{
  cat "$stub"
  printf '\015The Byte Barn\0\0\0\0\0\001'
  printf '\r\n%s\r\n' "$box"
  seq -f 'Entry %.0f' 1 60 | sed 's/$/\r/'
} >"$work/LIST.EXE"
seq -f 'Plain %.0f' 1 30 >"$work/PLAIN.TXT"
entries() { seq -f 'Entry %.0f' 1 "$1" | sed 's/$/\r/'; }
list() { { cat "$stub"; printf '\0\0\0\0\0\0\001'; cat; } >"$work/$1"; }
{
  printf 'Entry 1\r\na lone LF\nin a description\r\na lone CR\rin a description\r\n'
  entries 40 | tail -n +4
} | list ODD.EXE
entries 24 | list L24.EXE
entries 25 | list L25.EXE
entries 100 | list L100.EXE
entries 100000 | list BIG.EXE

screen() { tmux -L "$socket" capture-pane -p -t t >"$work/screen"; }
# Generous waits: a loaded machine (a sanitizer build, tests in parallel)
# may take seconds to draw.
wait_for() {
  local i
  for ((i = 0; i < 300; i++)); do
    screen
    grep -qF -- "$1" "$work/screen" && return 0
    sleep 0.1
  done
  fail "the terminal never showed '$1'"
}
wait_gone() {
  local i
  for ((i = 0; i < 300; i++)); do
    screen
    grep -qF -- "$1" "$work/screen" || return 0
    sleep 0.1
  done
  fail "$2"
}
wait_rc() {
  local i
  for ((i = 0; i < 300; i++)); do
    [ -s "$work/rc" ] && return 0
    sleep 0.1
  done
}
keys() { tmux -L "$socket" send-keys -t t "$@"; }
# wait_row N TEXT: until row N of the terminal is exactly TEXT.
wait_row() {
  local i
  for ((i = 0; i < 300; i++)); do
    screen
    [ "$(sed -n "$1p" "$work/screen")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "row $1 never became '$2' (it is '$(sed -n "$1p" "$work/screen")')"
}
# rows TOP BOTTOM: the lines on rows 2 and 24 of the list.
rows() {
  wait_row 2 "Entry $1"
  wait_row 24 "Entry $2"
}
finish() {
  keys Escape
  wait_rc
  [ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "felmlist exit code $(cat "$work/rc" 2>/dev/null)"
  tmux -L "$socket" kill-session -t t 2>/dev/null || true
  rm -f "$work/rc"
}

# A session that outlives every run keeps the server up: a new session made
# just after the last one ended would otherwise meet a server on its way out.
tmux -L "$socket" new-session -d -s keep -x 80 -y 25 "sleep 3600"

run_in_tmux() {
  tmux -L "$socket" new-session -d -s t -x 80 -y 25 \
    "cd '$work' && '$felmlist' $1; echo \$? >'$work/rc'; sleep 30"
}

run_in_tmux LIST.EXE
wait_for "<Press a key to continue>"
keys Enter
wait_for "An allfileslisting from The Byte Barn"
grep -q "^ ╒══╕  │ Area  # 1 : Files ←\[2J │$" "$work/screen" || fail "box line not as CP437"
grep -q "File : LIST.EXE                Press F1 for Help                 Line :    25" \
  "$work/screen" || fail "status row"
keys F1
wait_for "Scroll one page up"
keys Escape
wait_gone "Scroll one page up" "Esc did not close the help box"
keys PageDown
wait_for "Entry 44"
keys Escape
wait_rc
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "felmlist exit code $(cat "$work/rc" 2>/dev/null)"
tmux -L "$socket" kill-session -t t 2>/dev/null || true

rm -f "$work/rc"

# A lone LF or CR is a character of its line, shown as its PC glyph, and
# the line numbers after it stay right.
run_in_tmux ODD.EXE
wait_for "<Press a key to continue>"
keys Enter
wait_row 3 "a lone LF◙in a description"
wait_row 4 "a lone CR♪in a description"
wait_row 5 "Entry 4"
keys End
rows 18 40
wait_for "Line :    41"
finish

# 24 lines: the last one waits below the bottom row until PgDn or Down
# brings it up, and line 1 comes back with Up, Home or PgUp.
run_in_tmux L24.EXE
wait_for "<Press a key to continue>"
keys Enter
rows 1 23
keys PageDown
rows 2 24
keys Up
rows 1 23
keys Down
rows 2 24
keys Home
rows 1 23
keys End
rows 2 24
keys PageUp
rows 1 23
finish

# 25 lines: End shows lines 3 to 25, PgUp the page above, PgDn the line
# below the bottom row on top.
run_in_tmux L25.EXE
wait_for "<Press a key to continue>"
keys Enter
keys End
rows 3 25
keys PageUp
rows 1 23
keys PageDown
wait_row 2 "Entry 24"
wait_row 3 "Entry 25"
wait_row 24 ""
finish

# PgUp from the part-filled last page shows the page right above it.
run_in_tmux L100.EXE
wait_for "<Press a key to continue>"
keys Enter
keys End
rows 78 100
keys PageUp
rows 55 77
finish

# Six-digit line numbers, and no digit of them left behind.
run_in_tmux BIG.EXE
wait_for "<Press a key to continue>"
keys Enter
keys End
wait_for "Line : 100001"
keys Home
rows 1 23
wait_row 25 "  File : BIG.EXE                 Press F1 for Help                 Line :    25"
finish

# A plain list is paged at once: no introduction of a program to run /x.
run_in_tmux PLAIN.TXT
wait_for "Quorvel v1.01"
grep -qF "Press a key" "$work/screen" && fail "introduction shown for a plain list"
[ "$(sed -n 2p "$work/screen")" = "Plain 1" ] || fail "plain list not on row 2"
keys q
finish

(cd "$work" && "$felmlist" LIST.EXE /X >"$work/export.out")
grep -qx "The list contained in LIST.EXE has been exported to LIST.TXT." "$work/export.out" ||
  fail "export message"
tail -c +$(($(stat -c %s "$stub") + 21)) "$work/LIST.EXE" | cmp -s - "$work/LIST.TXT" ||
  fail "export differs"
set +e
"$felmlist" "$work/LIST.EXE" </dev/null >/dev/null 2>"$work/err"
rc=$?
set -e
[ $rc -eq 2 ] || fail "paging without a terminal: exit $rc"
grep -q "paging needs a terminal" "$work/err" || fail "no message without a terminal"

cp "$work/PLAIN.TXT" "$work/PLAIN.LST"
set +e
"$felmlist" "$work/PLAIN.LST" /X >"$work/out" 2>"$work/err"
rc=$?
set -e
[ $rc -eq 2 ] || fail "/X on a plain list: exit $rc"
grep -q "PLAIN.LST is a plain text list.*nothing to export" "$work/err" ||
  fail "/X on a plain list: $(cat "$work/err")"
rm "$work/PLAIN.TXT"
[ ! -e "$work/PLAIN.TXT" ] && [ ! -s "$work/out" ] || fail "/X on a plain list wrote something"
"$felmlist" --help | grep -q "^usage: felmlist FILE \[/X\]" || fail "--help"
version=$("$felmlist" --version) || fail "--version exit code"
grep -qx "felmlist (FELM) [0-9][0-9.]*[a-z]*" <<<"$version" || fail "--version: $version"
echo "felmlist in tmux: ok"
