#!/usr/bin/env bash
# The list run killed (SIGKILL) at many points, with the real host: the
# hidden temporary lists and web copies the killed run leaves behind are
# removed by the next run (another process id), which writes the lists.
#   tests/list_kill.sh <felm> <felm-boardgen> <kill_at>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$(realpath "$2")
kill_at=$(realpath "$3")
work=$(mktemp -d /tmp/felm-list-kill.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
rounds=${KILL_ROUNDS:-20}
board=$work/board

"$boardgen" "$board" --seed 4 --areas 100 --entries 200 --packed >/dev/null
# A web copy of the first section's allfiles list too.
sed -i "s|^INCLUDE_FAREAS 1-100\r|&\nHTML_ALLFILES $board/LISTS/ALLFILES.HTM\r|" "$board/FELM.CFG"
run_felm() { (cd "$board" && RA="$board" "$@" >/dev/null 2>"$work/err"); }
temporaries() { find "$board/LISTS" -name '.*.tmp' | sort; }
now_us() { echo $(( $(date +%s%N) / 1000 )); }

start=$(now_us)
run_felm "$felm" || fail "first run: $(cat "$work/err")"
duration=$(( $(now_us) - start ))
[ -s "$board/LISTS/ALLFILES.HTM" ] || fail "no web copy written"

left=0
for ((i = 1; i <= rounds; i++)); do
  delay=$(( duration * i / rounds ))
  set +e
  run_felm "$kill_at" "$delay" "$felm"
  set -e
  [ -z "$(temporaries)" ] || left=$((left + 1))
  run_felm "$felm" || fail "round $i: the run after the kill failed: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "round $i: $(cat "$work/err")"
  [ -z "$(temporaries)" ] || fail "round $i (killed after ${delay} us): left $(temporaries)"
  [ -s "$board/LISTS/ALLFILES.TXT" ] || fail "round $i: no allfiles list"
done
# Some kills must have fallen while lists were being written, or nothing was shown.
[ $left -ge 2 ] || fail "only $left of $rounds kills left temporary lists (run of ${duration} us)"
echo "list kill: ok ($left of $rounds kills left temporary lists; run of ${duration} us)"
