#!/usr/bin/env bash
# Measures FELM's list run against the floor of the same work on this
# machine: disk_floor (built here from disk_floor.c) opens every area's HDR
# and TXT file, reads them with 64 KB reads, writes as many bytes as FELM's
# two lists into temporary files with 64 KB writes and renames them over the
# old lists, all in one process.
#
#   tools/bench/run_benchmark.sh [SHAPE ...]
#
# A shape is AREASxENTRIES or AREASxMIN-MAX (each area holding MIN to MAX
# entries); the default is 1000x1000 1000x100 20000x5 65535x1-2. FELM and
# the floor run alternately, BENCH_ROUNDS times (default 5, at least 5),
# with a warm cache. Prints min and median of each and of the ratio
# felm / floor per round, and FELM's peak memory. Boards are generated once
# into BENCH_DIR (default bench-board in the checkout) and kept for the next
# run; the location matters (see the README: a busy parent directory).
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${BENCH_ROUNDS:-5}
[ "$rounds" -ge 5 ] || rounds=5
shapes=("$@")
[ ${#shapes[@]} -gt 0 ] || shapes=(1000x1000 1000x100 20000x5 65535x1-2)
scripts/install-deps.sh
command -v /usr/bin/time >/dev/null || {
  sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get install -y -q time
}
scripts/build.sh >/dev/null
cc -O2 -o build/disk_floor tools/bench/disk_floor.c
root=$PWD
base=${BENCH_DIR:-$root/bench-board}

# make_board <dir> <areas> <min entries> <max entries>: a board plus a
# one-section FELM.CFG listing every area into an allfiles and a newfiles
# list. Kept when it was made with the same parameters.
make_board() {
  local dir=$1 params="--seed 7 --areas $2 --entries $3 --max-entries $4"
  params+=" --min-desc 40 --max-desc 400 --new-share 0.1 --groups 30"
  if [ "$(cat "$dir/bench-params" 2>/dev/null)" != "$params" ]; then
    rm -rf "$dir"
    # shellcheck disable=SC2086
    build/felm-boardgen "$dir" $params >/dev/null
    echo "$params" >"$dir/bench-params"
  fi
  printf 'COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES %s/LISTS/ALLFILES.TXT\r\nOUTPUT_NEWFILES %s/LISTS/NEWFILES.TXT\r\nNEW_DAYS 7\r\nINCLUDE_FAREAS 1-65535\r\n***\r\n' \
    "$dir" "$dir" >"$dir/FELM.CFG"
}

# timed <peak file> <command ...>: runs the command, prints its seconds.
timed() {
  local peak=$1 start end
  shift
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$peak" "$@" >/dev/null
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }'
}

# stats <numbers ...>: "min median".
stats() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "%.3f %.3f\n", v[1], m }'
}

measure() {
  local shape=$1 areas entries low high dir
  areas=${shape%%x*}
  entries=${shape#*x}
  low=${entries%%-*}
  high=${entries#*-}
  dir=$base-$areas-$entries
  make_board "$dir" "$areas" "$low" "$high"
  # A warm cache: every input read once, and the lists there to replace.
  find "$dir/FDB/HDR" "$dir/FDB/TXT" -type f -exec cat {} + >/dev/null
  (cd "$dir" && RA="$dir" "$root/build/felm" >/dev/null)
  local all="$dir/LISTS/ALLFILES.TXT" new="$dir/LISTS/NEWFILES.TXT"
  local floor_cmd=("$root/build/disk_floor" "$dir" "$areas" "$all" "$(wc -c <"$all")"
                   "$new" "$(wc -c <"$new")")
  local felm_times=() floor_times=() ratios=() peak=0 f g p
  for ((r = 0; r < rounds; ++r)); do
    f=$(cd "$dir" && RA="$dir" timed "$dir/peak.txt" "$root/build/felm")
    p=$(cat "$dir/peak.txt")
    [ "$p" -gt "$peak" ] && peak=$p
    g=$(timed "$dir/floor-peak.txt" "${floor_cmd[@]}")
    felm_times+=("$f")
    floor_times+=("$g")
    ratios+=("$(awk -v a="$f" -v b="$g" 'BEGIN { printf "%.4f", a / b }')")
  done
  # The last run was FELM's own, so the lists it leaves are real ones.
  (cd "$dir" && RA="$dir" "$root/build/felm" >/dev/null)
  read -r felm_min felm_med < <(stats "${felm_times[@]}")
  read -r floor_min floor_med < <(stats "${floor_times[@]}")
  read -r ratio_min ratio_med < <(stats "${ratios[@]}")
  printf '%-12s felm %6.3f / %6.3f s   floor %6.3f / %6.3f s   ratio %5.2f / %5.2f   peak %5.1f MB\n' \
    "$shape" "$felm_min" "$felm_med" "$floor_min" "$floor_med" "$ratio_min" "$ratio_med" \
    "$(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }')"
}

echo "min / median of $rounds rounds; board under $base-*"
for shape in "${shapes[@]}"; do measure "$shape"; done
