#!/usr/bin/env bash
# The run under the host's limits, set with prlimit on the real program:
#  - a file-size limit (RLIMIT_FSIZE): the write fails and takes the normal
#    failure path, with its message on stderr, no hidden list left, last
#    night's lists intact;
#  - an address-space limit (RLIMIT_AS): running out of memory ends with the
#    run-time error report, whose line is on stderr even with --quiet and
#    the standard output thrown away;
#  - a descriptor limit (RLIMIT_NOFILE): a large unpacked board compacts in
#    batches that fit the limit; a limit too small for the run is the I/O
#    failure stop with its reason, never a missing or unreadable file, and
#    no list is replaced.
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
find "$board/FDB" -name 'FDB*.$??' | grep -q . && fail "fsize compaction: work files left"
sums "$board/FDB" | cmp -s - "$work/fdb.sums" || fail "fsize compaction: an area changed"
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
# 300 areas, each of whose three files a batch holds open, under 256.
rm -rf "$board"
"$boardgen" "$board" --seed 9 --areas 300 --entries 4 --deleted-share 0.3 >/dev/null
run_limited --nofile=256
[ $rc = 0 ] && [ ! -s "$work/err" ] || fail "nofile 256: exit $rc: $(cat "$work/err")"
find "$board/FDB" -name 'FDB*.$??' | grep -q . && fail "nofile 256: work files left"
sums "$board/FDB" >"$work/fdb.sums"
(cd "$board" && RA="$board" "$felm" --quiet) || fail "nofile 256: the next run failed"
sums "$board/FDB" | cmp -s - "$work/fdb.sums" || fail "nofile 256: the file base was not compacted"

# Too few descriptors for the run at all: at each limit it stops where it
# ran out, with that reason, and last night's lists stay.
# (Descriptors the caller leaves open count too: the smallest limits may
# not even load the libraries.) The sanitizers' run-time needs descriptors
# of its own to check an object's type, and takes their lack for a fault.
stopped=0
limits="4 5 6 7 8 9 10 12 16 20"
if grep -q __asan_init "$felm"; then
  echo "host limits: small descriptor limits skipped (a sanitizer build)"
  limits= stopped=3
fi
for limit in $limits; do
  fresh_board
  run_limited --nofile=$limit
  [ $rc = 127 ] && grep -q "error while loading shared libraries" "$work/err" && continue
  # A caller with many descriptors open leaves too few for this limit's
  # stop: a run that gets through is fine.
  [ $rc = 0 ] && continue
  stopped=$((stopped + 1))
  [ $rc = 11 ] || fail "nofile $limit: exit $rc: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" = 1 ] &&
    grep -q "^felm: Error (4), Too many open files (no handles available): " "$work/err" ||
    fail "nofile $limit: stderr: $(cat "$work/err")"
  sums "$board/LISTS" | cmp -s - "$work/lists.sums" || fail "nofile $limit: last night's lists changed"
  no_leftovers "nofile $limit"
done
[ $stopped -ge 3 ] || fail "only $stopped descriptor limits stopped the run"
echo "host limits: ok"
