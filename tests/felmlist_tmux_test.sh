#!/usr/bin/env bash
# felmlist in a real terminal (tmux on a private socket): the introduction,
# the first page with the list's box characters as UTF-8, the help box,
# a control byte of the list shown as its PC glyph instead of acting on the
# terminal, Esc back to the shell with exit code 0; then a plain .TXT list;
# and the non-terminal uses: /X export, and paging refused without a
# terminal.
#   tests/felmlist_tmux_test.sh <felmlist> <FELMVIEW.EXE>
set -euo pipefail
felmlist=$1
stub=$2
work=$(mktemp -d /tmp/felm-felmlist.XXXXXX)
socket="felmlist-test-$$"
cleanup() {
  tmux -L "$socket" kill-session -t t 2>/dev/null || true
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
run_in_tmux PLAIN.TXT
wait_for "<Press a key to continue>"
keys Enter
wait_for "Quorvel v1.01"
grep -q "^Plain 1$" "$work/screen" || fail "plain list not on row 2"
keys q
keys Escape
wait_rc
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "felmlist exit code on a plain list"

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
echo "felmlist in tmux: ok"
