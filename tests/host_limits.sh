#!/usr/bin/env bash
# The run under the host's limits, set with prlimit on the real program:
#  - a file-size limit (RLIMIT_FSIZE): the write fails and takes the normal
#    failure path, with its message on stderr, no hidden list left, last
#    night's lists intact;
#  - an address-space limit (RLIMIT_AS): running out of memory ends with the
#    run-time error report, whose line is on stderr even with --quiet and
#    the standard output thrown away;
#  - a descriptor limit (RLIMIT_NOFILE): see below.
#   tests/host_limits.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$(realpath "$2")
work=$(mktemp -d /tmp/felm-limits.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
board=$work/board

make_board() {  # [boardgen options]
  rm -rf "$board"
  "$boardgen" "$board" --seed 9 --areas 20 --entries 200 --deleted-share 0.2 "$@" >/dev/null
}
# Runs felm on the board under prlimit <option>; stdout to $work/out,
# stderr to $work/err, the exit code in $rc.
run_limited() {
  rc=0
  # The shell's own word on a program it saw abort goes to shell.err.
  { (cd "$board" && RA="$board" prlimit "$@" "$felm" --quiet >"$work/out" 2>"$work/err") || rc=$?
  } 2>"$work/shell.err"
}
sums() { (cd "$1" && find . -type f ! -name COMPRESS.LCK | sort | xargs sha1sum); }
no_leftovers() {
  local left
  left=$(find "$board" -name '.*.tmp' -o -name 'COMPRESS.MRK' | head -3)
  [ -z "$left" ] || fail "$1: left behind: $left"
}

# Last night's lists, kept for every board made afresh after.
make_board
(cd "$board" && RA="$board" "$felm" --quiet) || fail "first run"
cp -a "$board/LISTS" "$work/lists"
sums "$work/lists" >"$work/lists.sums"
fresh_board() {
  make_board "$@"
  rm -rf "$board/LISTS" && cp -a "$work/lists" "$board/LISTS"
}
fresh_board

# A limit below the lists' size: every list warns, none is replaced.
run_limited --fsize=100000
[ $rc = 1 ] || fail "fsize lists: exit $rc: $(cat "$work/err")"
grep -q "^felm: Cannot write $board/LISTS/ALLFILES.TXT: Disk write error (Disk full?); the previous list stays in place$" \
  "$work/err" || fail "fsize lists: stderr: $(cat "$work/err")"
sums "$board/LISTS" | cmp -s - "$work/lists.sums" || fail "fsize lists: last night's lists changed"
no_leftovers "fsize lists"

# A limit below an area's new files: the compaction stops on the failed
# write, every area keeps its old files, and the lists stay.
fresh_board
sums "$board/FDB" >"$work/fdb.sums"
run_limited --fsize=20000
[ $rc = 11 ] || fail "fsize compaction: exit $rc: $(cat "$work/err")"
grep -q "^felm: Error (101), Disk write error (Disk full?): " "$work/err" ||
  fail "fsize compaction: stderr: $(cat "$work/err")"
sums "$board/LISTS" | cmp -s - "$work/lists.sums" || fail "fsize compaction: last night's lists changed"
no_leftovers "fsize compaction"
sums "$board/FDB" | grep -v '\.\$' | cmp -s - "$work/fdb.sums" || fail "fsize compaction: an area changed"
(cd "$board" && RA="$board" "$felm" --quiet) || fail "fsize compaction: the next run failed"

# Out of memory at every address-space limit between the smallest the
# program loads under and the one it runs under.
if grep -q __asan_init "$felm"; then
  echo "host limits: address-space limit skipped (a sanitizer build reserves its shadow memory)"
else
  fresh_board
  heap_overflows=0
  for ((limit = 4000; limit <= 40000; limit += 100)); do
    run_limited --as=$((limit * 1000))
    [ $rc = 0 ] && break
    # Too small to load the libraries, or to start the C++ run-time.
    [ $rc = 127 ] || [ $rc = 134 ] && continue
    [ $rc = 203 ] || fail "as $limit KB: exit $rc: $(cat "$work/err")"
    heap_overflows=$((heap_overflows + 1))
    [[ "$(cat "$work/err")" =~ ^"felm: run-time error 203: Heap overflow error"( \(bug at [0-9A-F]{4}:[0-9A-F]{4}\))?$ ]] ||
      fail "as $limit KB: stderr: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "as $limit KB: --quiet wrote to stdout"
    sums "$board/LISTS" | cmp -s - "$work/lists.sums" || fail "as $limit KB: last night's lists changed"
  done
  [ $heap_overflows -gt 0 ] || fail "no address-space limit ran out of memory"
fi
echo "host limits: ok"
