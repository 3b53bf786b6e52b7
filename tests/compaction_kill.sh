#!/usr/bin/env bash
# The compaction killed (SIGKILL) at many points of its run, with the real
# host: before the next run every area holds exactly its old files or exactly
# its new ones (or is one a switch marker names), and the next run
# finishes the compaction and writes the lists. With --mixed-case the file
# base's names are in lower and mixed case, and every file keeps its name.
#
# Then the kill at two renames of the switch (strace's signal injection,
# KILL_RENAMES="3 20": the marker's 1st rename is its own; 3 is just after
# area 1's description file, as a sysop found it; 20 in the middle of area
# 7), each followed by copies of the board as a restore or a share mounted
# again makes them (cp -a: same bytes and times, other inode numbers; cp -r:
# times not kept; rsync -a), each run once without
# compaction and then with it, and a cp -a copy with compaction alone:
# every area of a copy ends exactly as the clean run leaves it, with the
# same allfiles list, or the run stops with exit 8 and changes nothing.
#   tests/compaction_kill.sh <felm> <felm-boardgen> <kill_at> [--mixed-case]
set -euo pipefail
felm=$(realpath "$1")
boardgen=$(realpath "$2")
kill_at=$(realpath "$3")
spelling=${4:-}
work=$(mktemp -d /tmp/felm-kill.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
areas=12
rounds=${KILL_ROUNDS:-30}
board=$work/board

# The board's files name its own directory, so every round makes it afresh.
make_board() {
  rm -rf "$board"
  "$boardgen" "$board" --seed 11 --areas $areas --entries 150 --deleted-share 0.2 \
    --out-of-order 0.5 $spelling >/dev/null
  cp "$board/FELM.CFG" "$work/full.cfg"
  sed 's/^COMPRESS_FILEBASE Yes/COMPRESS_FILEBASE No/' "$work/full.cfg" >"$work/lists.cfg"
  # Only the compaction: the allfiles setting is empty, so nothing else runs.
  printf 'COMPRESS_FILEBASE Yes\r\n***\r\n' >"$board/FELM.CFG"
}
run_felm() { (cd "$board" && RA="$board" "$felm" "$@" >/dev/null 2>&1); }
now_us() { echo $(( $(date +%s%N) / 1000 )); }

# The length of one compaction, against which the kills are spread; measured
# again before each pass, as a busy machine changes it.
measure() {
  make_board
  rm -rf "$work/old" "$work/new"
  cp -a "$board/FDB" "$work/old"
  local start
  start=$(now_us)
  run_felm || fail "compaction run"
  duration=$(( $(now_us) - start ))
  cp -a "$board/FDB" "$work/new"
}

# The file of kind $2 of area $3 under the file base $1, in any case; more
# than one spelling of it fails the test.
area_file() {
  local found
  found=$(find "$1" -mindepth 2 -maxdepth 2 -ipath "*/$2/FDB$3.$2")
  [ "$(printf '%s' "$found" | grep -c .)" -le 1 ] || fail "two spellings: $found"
  echo "$found"
}
same() {
  local kind
  for kind in HDR IDX TXT; do
    cmp -s "$(area_file "$1" $kind $3)" "$(area_file "$2" $kind $3)" || return 1
  done
}

cut_short=0
mid_switch=0
kill_rounds() {
for ((i = 1; i <= rounds; i++)); do
  make_board
  delay=$(( duration * i / rounds ))
  set +e
  (cd "$board" && RA="$board" "$kill_at" "$delay" "$felm" >/dev/null 2>&1)
  set -e
  marked=
  marker=$(find "$board/FDB" -mindepth 2 -maxdepth 2 -ipath '*/HDR/COMPRESS.MRK')
  if [ -n "$marker" ]; then
    marked=" $(sed -n 's/^AREA \([0-9]*\).*/\1/p' "$marker" | tr '\n' ' ')"
    mid_switch=$((mid_switch + 1))
  fi
  old=0 new=0
  for ((n = 1; n <= areas; n++)); do
    case "$marked" in *" $n "*) continue ;; esac
    if same "$board/FDB" "$work/old" $n; then old=$((old + 1))
    elif same "$board/FDB" "$work/new" $n; then new=$((new + 1))
    else fail "round $i (killed after ${delay} us): area $n is neither old nor new"; fi
  done
  # New files that no switch reached yet count too: the next run drops them.
  # (The file of the file-base lock stays after every compaction.)
  work_files=$(find "$board/FDB" -iname 'FDB*.$??' -o \( -iname 'COMPRESS.*' ! -iname 'COMPRESS.LCK' \) | head -1)
  if [ -n "$marked" ] || [ -n "$work_files" ] || { [ $old -gt 0 ] && [ $new -gt 0 ]; }; then
    cut_short=$((cut_short + 1))
  fi
  cp "$work/full.cfg" "$board/FELM.CFG"
  run_felm || fail "round $i: the run after the kill failed"
  diff -r "$board/FDB" "$work/new" >/dev/null || fail "round $i: the file base is not the compacted one"
  [ -s "$board/LISTS/ALLFILES.TXT" ] || fail "round $i: no allfiles list"
done
}

# The kills must have cut some compactions in the middle, or nothing was
# shown; on a busy machine a pass can miss, so up to three passes are made.
for ((pass = 1; pass <= 3 && cut_short < 3; pass++)); do
  measure
  kill_rounds
done
[ $cut_short -ge 3 ] || fail "only $cut_short kills in $((pass - 1)) passes of $rounds fell inside the compaction (run of ${duration} us)"

# Runs felm in the board with the configuration $1; the exit code goes to $rc.
run_with() {
  cp "$1" "$board/FELM.CFG"
  set +e
  (cd "$board" && RA="$board" "$felm" >/dev/null 2>"$work/stderr")
  rc=$?
  set -e
}
# Every file of the file base with its sum, but for the file-base lock
# (made when missing).
fdb_sums() { (cd "$board/FDB" && find . -type f ! -iname COMPRESS.LCK -print0 | sort -z | xargs -0 cksum); }
# The allfiles list without its line of the time it was made.
list_body() { sed 2d "$board/LISTS/ALLFILES.TXT"; }
marker_in() { find "$1" -mindepth 2 -maxdepth 2 -ipath '*/HDR/COMPRESS.MRK'; }

# The board in $work/killed copied to the board's own place (its files name
# that directory) by command $1; then the run(s) $2 ("lists then all", or
# "all"), checked against the clean run. The allfiles list is kept as
# $work/list.<n> for the round's end.
copied=0 stopped=0
copy_and_run() {
  local how=$1 runs=$2 before
  rm -rf "$board"
  case $how in
    cp-a) cp -a "$work/killed" "$board" ;;
    cp-r) cp -r "$work/killed" "$board" ;;
    rsync) rsync -a "$work/killed/" "$board/" ;;
  esac
  copied=$((copied + 1))
  before=$(fdb_sums)
  if [ "$runs" = "lists then all" ]; then
    run_with "$work/lists.cfg"
    if [ $rc -eq 8 ]; then
      [ "$(fdb_sums)" = "$before" ] || fail "$how, lists only: exit 8, but the file base changed"
      stopped=$((stopped + 1))
      return
    fi
    # The switch is completed; areas it did not reach stay old (and an
    # unpacked one stops the list run).
    [ $rc -eq 0 ] || [ $rc -eq 10 ] || fail "$how, lists only: exit $rc: $(cat "$work/stderr")"
    [ -z "$(marker_in "$board/FDB")" ] || fail "$how, lists only: the marker stays"
    for ((n = 1; n <= areas; n++)); do
      same "$board/FDB" "$work/old" $n || same "$board/FDB" "$work/new" $n ||
        fail "$how, lists only: area $n is neither old nor new"
    done
    for n in $marked; do
      same "$board/FDB" "$work/new" $n || fail "$how, lists only: area $n of the marker is not new"
    done
    before=$(fdb_sums)
  fi
  run_with "$work/full.cfg"
  if [ $rc -eq 8 ]; then
    [ "$(fdb_sums)" = "$before" ] || fail "$how: exit 8, but the file base changed"
    stopped=$((stopped + 1))
    return
  fi
  [ $rc -eq 0 ] || fail "$how ($runs): exit $rc: $(cat "$work/stderr")"
  diff -r "$board/FDB" "$work/new" >/dev/null || fail "$how ($runs): the file base is not the compacted one"
  list_body >"$work/list.$copied"
}

copy_points=${KILL_RENAMES:-3 20}
measure
for when in $copy_points; do
  make_board
  set +e
  (cd "$board" && RA="$board" strace -f -o /dev/null -e trace=rename \
    -e inject=rename:signal=KILL:when=$when "$felm" >/dev/null 2>&1) 2>/dev/null
  set -e
  marker=$(marker_in "$board/FDB")
  [ -n "$marker" ] || fail "killed before rename $when: no marker"
  marked=$(sed -n 's/^AREA \([0-9]*\).*/\1/p' "$marker" | tr '\n' ' ')
  rm -rf "$work/killed" "$work"/list.*
  mv "$board" "$work/killed"
  first=$((copied + 1))
  for how in cp-a cp-r rsync; do
    [ $how != rsync ] || command -v rsync >/dev/null || continue
    copy_and_run $how "lists then all"
  done
  copy_and_run cp-a all
  # The board itself, as it was left.
  rm -rf "$board"
  mv "$work/killed" "$board"
  run_with "$work/full.cfg"
  [ $rc -eq 0 ] || fail "killed before rename $when: the next run: exit $rc: $(cat "$work/stderr")"
  diff -r "$board/FDB" "$work/new" >/dev/null || fail "killed before rename $when: not the compacted file base"
  for ((c = first; c <= copied; c++)); do
    [ -f "$work/list.$c" ] || continue
    list_body | cmp -s - "$work/list.$c" || fail "killed before rename $when: copy $c's allfiles list differs"
  done
done
echo "compaction kill${spelling:+ ($spelling)}: ok ($cut_short of $rounds kills cut a compaction short, $mid_switch during a switch; run of ${duration} us; $copied copies of the board killed at renames $copy_points, $stopped runs on them stopped with exit 8)"
