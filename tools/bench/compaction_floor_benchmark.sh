#!/usr/bin/env bash
# Measures the compaction against its physical floor on this machine:
# compaction_floor (built here from compaction_floor.c) does what any
# crash-safe replacement of the same files must do on the same unpacked
# board: read every HDR and TXT file with 64 KB reads, write new HDR, IDX and
# TXT files of the sizes the compaction produced under temporary names, one
# syncfs, rename each over the old file, fsync the three directories.
#
#   tools/bench/compaction_floor_benchmark.sh
#
# The board: BENCH_FLOOR_AREAS x BENCH_FLOOR_ENTRIES (default 300 x 1000),
# 5% of the entries deleted, 20% of the descriptions out of order. Every
# round starts both from a fresh copy of it with a warm cache (the copy is
# not timed); FELM and the floor alternate, BENCH_FLOOR_ROUNDS times
# (default 7, at least 5). Prints min and median of each and of the ratio
# felm / floor per round, and the peak memory of each. The board is kept in
# BENCH_DIR-floor (default bench-board-floor in the checkout).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
areas=${BENCH_FLOOR_AREAS:-300}
entries=${BENCH_FLOOR_ENTRIES:-1000}
rounds=${BENCH_FLOOR_ROUNDS:-7}
[ "$rounds" -ge 5 ] || rounds=5
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
[ -x build/felm ] && [ -x build/felm-boardgen ] || scripts/build.sh >/dev/null
cc -O2 -o build/compaction_floor tools/bench/compaction_floor.c
base=${BENCH_DIR:-$root/bench-board}-floor
pristine=$base/pristine work=$base/work sizes=$base/sizes

params="--seed 7 --areas $areas --entries $entries --min-desc 40 --max-desc 400 --groups 30"
params+=" --deleted-share 0.05 --out-of-order 0.2"
# The board's files name its own directory, so it is generated where every
# round runs and kept as a copy.
if [ "$(cat "$base/params" 2>/dev/null)" != "$params" ]; then
  rm -rf "$base"
  mkdir -p "$base"
  # shellcheck disable=SC2086
  build/felm-boardgen "$work" $params >/dev/null
  printf 'COMPRESS_FILEBASE Yes\r\n***\r\n' >"$work/FELM.CFG"
  cp -a "$work" "$pristine"
  echo "$params" >"$base/params"
fi

# fresh: the work board as generated, synced, its files in the cache.
fresh() {
  rm -rf "$work"
  cp -a "$pristine" "$work"
  sync
  cat "$work"/FDB/*/* "$work/FILES.RA" >/dev/null
}
# timed <peak file> <command ...>: runs the command in the work board and
# prints its seconds.
timed() {
  local peak=$1 start end
  shift
  start=$(date +%s%N)
  (cd "$work" && RA="$work" /usr/bin/time -f %M -o "$peak" "$@" >/dev/null)
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }'
}
stats() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "%.3f %.3f\n", v[1], m }'
}

# The sizes the compaction produces, for every area it rewrites.
fresh
(cd "$work" && RA="$work" "$root/build/felm" >/dev/null)
: >"$sizes"
for ((n = 1; n <= areas; n++)); do
  if ! cmp -s "$work/FDB/HDR/FDB$n.HDR" "$pristine/FDB/HDR/FDB$n.HDR" ||
     ! cmp -s "$work/FDB/TXT/FDB$n.TXT" "$pristine/FDB/TXT/FDB$n.TXT"; then
    echo "$n $(stat -c %s "$work/FDB/HDR/FDB$n.HDR" "$work/FDB/IDX/FDB$n.IDX" \
      "$work/FDB/TXT/FDB$n.TXT" | tr '\n' ' ')" >>"$sizes"
  fi
done

felm_times=() floor_times=() ratios=() felm_peak=0 floor_peak=0
for ((round = 1; round <= rounds; round++)); do
  fresh
  f=$(timed "$base/felm-peak" "$root/build/felm")
  fresh
  g=$(timed "$base/floor-peak" "$root/build/compaction_floor" "$work/FDB" "$sizes")
  felm_times+=("$f") floor_times+=("$g")
  ratios+=("$(awk -v a="$f" -v b="$g" 'BEGIN { printf "%.4f", a / b }')")
  p=$(cat "$base/felm-peak"); [ "$p" -gt "$felm_peak" ] && felm_peak=$p
  p=$(cat "$base/floor-peak"); [ "$p" -gt "$floor_peak" ] && floor_peak=$p
done
read -r felm_min felm_med < <(stats "${felm_times[@]}")
read -r floor_min floor_med < <(stats "${floor_times[@]}")
read -r ratio_min ratio_med < <(stats "${ratios[@]}")
printf 'Compaction of %s x %s unpacked (%s areas rewritten), min / median of %d rounds, load average %s\n' \
  "$areas" "$entries" "$(wc -l <"$sizes")" "$rounds" "$(cut -d' ' -f1 /proc/loadavg)"
printf '  felm  %6.3f / %6.3f s   peak %6.1f MB\n' "$felm_min" "$felm_med" \
  "$(awk -v k="$felm_peak" 'BEGIN { printf "%.1f", k / 1024 }')"
printf '  floor %6.3f / %6.3f s   peak %6.1f MB\n' "$floor_min" "$floor_med" \
  "$(awk -v k="$floor_peak" 'BEGIN { printf "%.1f", k / 1024 }')"
printf '  ratio felm / floor %5.2f / %5.2f\n' "$ratio_min" "$ratio_med"
rm -rf "$work"
