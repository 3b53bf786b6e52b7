#!/usr/bin/env bash
# The file base beside other writers, with real processes:
#  - two boards whose CONFIG.RA name one file base, their runs started a few
#    milliseconds apart: one compacts, the other leaves the file base alone
#    (a warning, exit 1), and the file base ends exactly compacted;
#  - an upload the board appends (without a lock) to an area FELM has read
#    and not yet switched: the area is not switched, the upload stays, and
#    the next run compacts it with the upload.
#   tests/shared_file_base.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$(realpath "$2")
work=$(mktemp -d /tmp/felm-shared.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

make_board() {  # <dir> <areas> <entries> [<out-of-order share>]
  rm -rf "$1"
  "$boardgen" "$1" --seed 5 --areas "$2" --entries "$3" --deleted-share 0.2 \
    --out-of-order "${4:-0.5}" >/dev/null
}
# Runs felm on board <dir> in the background: stderr in <dir>.err, the exit
# code in <dir>.rc once it ended.
run_bg() {
  (rc=0; cd "$1" && RA="$1" "$felm" --quiet 2>"$1.err" || rc=$?; echo $rc >"$1.rc") &
}
# The area files only: the lock file stays behind, by design.
area_files() { (cd "$1" && find HDR IDX TXT -name 'FDB*.*' | sort | xargs sha1sum); }

# The reference: the same board compacted by a run alone.
make_board "$work/alone" 60 300
(cd "$work/alone" && RA="$work/alone" "$felm" --quiet) || fail "reference run"
area_files "$work/alone/FDB" >"$work/compacted.sums"

for delay in 0 0.02 0.05; do
  make_board "$work/a" 60 300
  # Board b: its own directory and run lock, board a's CONFIG.RA and FILES.RA.
  rm -rf "$work/b" && mkdir -p "$work/b/LISTS"
  cp "$work/a/CONFIG.RA" "$work/a/FILES.RA" "$work/b/"
  sed "s#$work/a/LISTS#$work/b/LISTS#" "$work/a/FELM.CFG" >"$work/b/FELM.CFG"
  rm -f "$work"/*.rc
  run_bg "$work/a"
  sleep "$delay"
  run_bg "$work/b"
  wait
  rcs="$(cat "$work/a.rc") $(cat "$work/b.rc")"
  # One run compacts (exit 0). The other leaves the file base alone and
  # says so; its list run then lists what it can (exit 1), or stops on an
  # area the first holds (exit 11) or has not packed yet (exit 10).
  zeros=0
  for run in a b; do
    rc=$(cat "$work/$run.rc")
    case $rc in
      0) zeros=$((zeros + 1)) ;;
      1|10|11) grep -q "^felm: The file base is not compressed: another program holds $work/a/FDB/HDR/COMPRESS.LCK\$" \
              "$work/$run.err" || fail "delay $delay: run $run exit $rc: $(cat "$work/$run.err")" ;;
      *) fail "delay $delay: run $run ended with $rc: $(cat "$work/$run.err")" ;;
    esac
  done
  [ $zeros -ge 1 ] || fail "delay $delay: no run compacted (exits $rcs)"
  area_files "$work/a/FDB" | cmp -s - "$work/compacted.sums" ||
    fail "delay $delay (exits $rcs): the file base is not the compacted one"
  find "$work/a/FDB" -name 'FDB*.$??' -o -name 'COMPRESS.MRK' | grep -q . &&
    fail "delay $delay: work files left"
  # A plain run afterwards has nothing to do and ends cleanly.
  (cd "$work/a" && RA="$work/a" "$felm" --quiet 2>"$work/a.err") ||
    fail "delay $delay: the next run failed: $(cat "$work/a.err")"
  area_files "$work/a/FDB" | cmp -s - "$work/compacted.sums" || fail "delay $delay: the next run changed the file base"
done

# An upload while the compaction holds a large board: appended to area 1
# once its new files stand and before they replace the old ones (the batch
# of all areas switches at the end). A run too fast to catch is tried again.
caught=0
for try in 1 2 3 4 5; do
  # Packed but for deleted entries, so that the list run can read area 1
  # as the board left it.
  make_board "$work/big" 190 400 0
  fdb=$work/big/FDB
  records_before=$(( $(stat -c %s "$fdb/HDR/FDB1.HDR") / 194 ))
  rm -f "$work/big.rc"
  run_bg "$work/big"
  while [ ! -e "$fdb/HDR/FDB1.\$HD" ] && [ ! -e "$work/big.rc" ]; do :; done
  # The board's upload: its description at the end of the description file,
  # and a header record (a copy of the first) pointing at it.
  pointer=$(stat -c %s "$fdb/TXT/FDB1.TXT")
  printf 'uploaded meanwhile\0' >>"$fdb/TXT/FDB1.TXT"
  # (listed: attribute byte 0).
  { head -c 71 "$fdb/HDR/FDB1.HDR"
    printf '\0'
    head -c 170 "$fdb/HDR/FDB1.HDR" | tail -c 98
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((pointer & 255)) $((pointer >> 8 & 255)) \
              $((pointer >> 16 & 255)) $((pointer >> 24 & 255)))"
    head -c 194 "$fdb/HDR/FDB1.HDR" | tail -c 20; } >>"$fdb/HDR/FDB1.HDR"
  still_parked=no
  [ -e "$fdb/HDR/FDB1.\$HD" ] && still_parked=yes
  wait
  [ $still_parked = yes ] || continue
  caught=1
  rc=$(cat "$work/big.rc")
  [ "$rc" = 1 ] || fail "upload: exit $rc, expected 1: $(cat "$work/big.err")"
  [[ "$(cat "$work/big.err")" =~ ^"felm: Area 1 not compressed: $fdb/"(HDR/FDB1.HDR|TXT/FDB1.TXT)" changed while it was compressed; the next run compresses it"$ ]] ||
    fail "upload: stderr was: $(cat "$work/big.err")"
  [ $(( $(stat -c %s "$fdb/HDR/FDB1.HDR") / 194 )) = $((records_before + 1)) ] || fail "upload: the record is gone"
  grep -q "uploaded meanwhile" "$fdb/TXT/FDB1.TXT" || fail "upload: the description is gone"
  (cd "$work/big" && RA="$work/big" "$felm" --quiet 2>"$work/big.err") || fail "upload: next run: $(cat "$work/big.err")"
  grep -aq "uploaded meanwhile" "$fdb/TXT/FDB1.TXT" || fail "upload: the next run lost the description"
  grep -aq "uploaded meanwhile" "$work/big/LISTS/ALLFILES.TXT" || fail "upload: not in the list"
  break
done
[ $caught = 1 ] || fail "upload: the compaction was always too fast to append during it"
# Run as root on a board that belongs to the board's user: the area file the
# compaction makes for a missing one, the lists and the lock files belong to
# that user, who can still append an upload; a replaced file keeps its owner.
if [ "$(id -u)" = 0 ]; then
  make_board "$work/owned" 5 20 0
  rm "$work/owned/FDB/TXT/FDB2.TXT"
  chown -R nobody:nogroup "$work/owned"
  chown root:root "$work/owned/FDB/HDR/FDB1.HDR"
  chmod 755 "$work"
  inode=$(stat -c %i "$work/owned/FDB/HDR/FDB1.HDR")
  (cd "$work/owned" && RA="$work/owned" "$felm" --quiet) || fail "owned: the run failed"
  for file in FDB/TXT/FDB2.TXT LISTS/ALLFILES.TXT FELM.RUN FDB/HDR/COMPRESS.LCK; do
    [ "$(stat -c %U:%G "$work/owned/$file")" = nobody:nogroup ] ||
      fail "owned: $file belongs to $(stat -c %U:%G "$work/owned/$file")"
  done
  [ "$(stat -c %i "$work/owned/FDB/HDR/FDB1.HDR")" != "$inode" ] || fail "owned: area 1 was not rewritten"
  [ "$(stat -c %U "$work/owned/FDB/HDR/FDB1.HDR")" = root ] || fail "owned: a replaced file changed hands"
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    sh -c "printf 'upload\0' >>'$work/owned/FDB/TXT/FDB2.TXT'" || fail "owned: the board's user cannot append"
else
  echo "shared file base: ownership skipped (not root)"
fi
echo "shared file base: ok"
