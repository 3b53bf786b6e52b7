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
# felm / floor per round, and FELM's peak memory; each shape once on every
# core and once with both programs held to two cores (taskset -c 0,1), and
# the load average before each line. BENCH_LISTS_ONLY=1 stops after the
# shapes. Boards are generated once
# into BENCH_DIR (default bench-board in the checkout) and kept for the next
# run; the location matters (a busy parent directory: see "Where the board
# lies" in doc/sysop-guide.md).
# Then what SORT_BY_GROUPS over the groups 1-65535 adds on 2,000 areas, and
# the compaction: an unpacked board of BENCH_COMPACTION_AREAS x
# BENCH_COMPACTION_ENTRIES (default 1000 x 1000; 5% deleted, 20% of the
# descriptions out of order) against cp of its HDR and TXT files, with and
# without the syncs (eatmydata), and what removing as many files costs on
# this disk (rm of the copy: every replaced file is freed too); the packed
# board it leaves against reading its files once; and the peak memory for one
# area of 100,000 entries. The compaction rounds (BENCH_COMPACTION_ROUNDS,
# default 3) alternate with cp; min and median are shown.
# Last, tools/bench/compaction_floor_benchmark.sh: the compaction of a
# 300 x 1000 board against compaction_floor.c.
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${BENCH_ROUNDS:-5}
[ "$rounds" -ge 5 ] || rounds=5
shapes=("$@")
[ ${#shapes[@]} -gt 0 ] || shapes=(1000x1000 1000x100 20000x5 65535x1-2)
scripts/install-deps.sh
sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
command -v /usr/bin/time >/dev/null || "${sudo_cmd[@]}" apt-get install -y -q time
command -v eatmydata >/dev/null || "${sudo_cmd[@]}" apt-get install -y -q eatmydata
scripts/build.sh >/dev/null
cc -O2 -o build/disk_floor tools/bench/disk_floor.c
root=$PWD
base=${BENCH_DIR:-$root/bench-board}

# make_board <dir> <areas> <min entries> <max entries>: a board plus a
# one-section FELM.CFG listing every area into an allfiles and a newfiles
# list. Kept when it was made with the same parameters.
make_board() {
  local dir=$1 params="--seed 7 --areas $2 --entries $3 --max-entries $4"
  params+=" --min-desc 40 --max-desc 400 --new-share 0.1 --groups 30 --packed"
  if [ "$(cat "$dir/bench-params" 2>/dev/null)" != "$params" ]; then
    rm -rf "$dir"
    # shellcheck disable=SC2086
    build/felm-boardgen "$dir" $params >/dev/null
    echo "$params" >"$dir/bench-params"
  fi
  printf 'COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES %s/LISTS/ALLFILES.TXT\r\nOUTPUT_NEWFILES %s/LISTS/NEWFILES.TXT\r\nNEW_DAYS 7\r\nINCLUDE_FAREAS 1-65535\r\n%s***\r\n' \
    "$dir" "$dir" "${5:-}" >"$dir/FELM.CFG"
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

# measure <shape> [cpu list]: with a cpu list both programs run under
# taskset -c <list>.
measure() {
  local shape=$1 cpus=${2:-} areas entries low high dir
  local pin=()
  [ -n "$cpus" ] && pin=(taskset -c "$cpus")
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
  local floor_cmd=("${pin[@]}" "$root/build/disk_floor" "$dir" "$areas" "$all" "$(wc -c <"$all")"
                   "$new" "$(wc -c <"$new")")
  local felm_times=() floor_times=() ratios=() peak=0 f g p load
  load=$(cut -d' ' -f1 /proc/loadavg)
  for ((r = 0; r < rounds; ++r)); do
    f=$(cd "$dir" && RA="$dir" timed "$dir/peak.txt" "${pin[@]}" "$root/build/felm")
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
  printf '%-12s %-9s felm %6.3f / %6.3f s   floor %6.3f / %6.3f s   ratio %5.2f / %5.2f   peak %5.1f MB   load %s\n' \
    "$shape" "${cpus:-all}" "$felm_min" "$felm_med" "$floor_min" "$floor_med" "$ratio_min" "$ratio_med" \
    "$(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }')" "$load"
}

echo "min / median of $rounds rounds; board under $base-*; cores: all ($(nproc)) and 0,1"
for shape in "${shapes[@]}"; do
  measure "$shape"
  measure "$shape" 0,1
done
[ "${BENCH_LISTS_ONLY:-0}" = 1 ] && exit 0

# Group walk over every group number on 2,000 areas.
groups=$base-groups
make_board "$groups" 2000 5 5
find "$groups/FDB" -type f -exec cat {} + >/dev/null
(cd "$groups" && RA="$groups" "$root/build/felm" >/dev/null)
plain_s=$(cd "$groups" && RA="$groups" timed "$groups/peak.txt" "$root/build/felm")
make_board "$groups" 2000 5 5 $'SORT_BY_GROUPS Yes\r\nINCLUDE_FGROUPS 1-65535\r\n'
groups_s=$(cd "$groups" && RA="$groups" timed "$groups/peak.txt" "$root/build/felm")
printf '%-12s plain %6.3f s   SORT_BY_GROUPS 1-65535 %6.3f s   added %6.3f s\n' \
  "2000x5" "$plain_s" "$groups_s" "$(awk -v a="$plain_s" -v b="$groups_s" 'BEGIN { printf "%.3f", b - a }')"
rm -rf "$groups"

# Compaction. FELM.CFG asks for the compaction and nothing else.
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }
areas=${BENCH_COMPACTION_AREAS:-1000}
entries=${BENCH_COMPACTION_ENTRIES:-1000}
work=$base
make_unpacked() {
  rm -rf "$1"
  build/felm-boardgen "$1" --seed 7 --areas "$2" --entries "$3" --min-desc 40 --max-desc 400 \
    --groups 30 --deleted-share 0.05 --out-of-order 0.2 >/dev/null
  printf 'COMPRESS_FILEBASE Yes\r\n***\r\n' >"$1/FELM.CFG"
  sync
  cat "$1"/FDB/*/* "$1/FILES.RA" >/dev/null
}
# compact <dir> [wrapper]: prints "<seconds> <peak KB>".
compact() {
  local dir=$1 start end
  shift
  start=$(now)
  (cd "$dir" && RA="$dir" /usr/bin/time -f %M -o "$dir/peak.txt" "$@" "$root/build/felm" >/dev/null)
  end=$(now)
  echo "$(elapsed "$start" "$end") $(cat "$dir/peak.txt")"
}
# copy_base <board> <dir>: prints "<cp seconds> <rm seconds>".
copy_base() {
  local start end rm_start rm_end
  rm -rf "$2"; mkdir -p "$2"
  start=$(now)
  cp "$1"/FDB/HDR/* "$1"/FDB/TXT/* "$2"/
  end=$(now)
  sync
  rm_start=$(now)
  rm -rf "$2"
  rm_end=$(now)
  echo "$(elapsed "$start" "$end") $(elapsed "$rm_start" "$rm_end")"
}
read_base() {
  local start end
  start=$(now)
  cat "$1"/FDB/HDR/* "$1"/FDB/IDX/* "$1"/FDB/TXT/* >/dev/null
  end=$(now)
  elapsed "$start" "$end"
}

compact_rounds=${BENCH_COMPACTION_ROUNDS:-3}
: >"$work-times"
for ((round = 1; round <= compact_rounds; round++)); do
  make_unpacked "$work-c" "$areas" "$entries"
  read -r copy_s rm_s < <(copy_base "$work-c" "$work-copy")
  read -r synced_s peak < <(compact "$work-c")
  sync
  read -r packed_s _ < <(compact "$work-c")
  once_s=$(read_base "$work-c")
  make_unpacked "$work-c" "$areas" "$entries"
  read -r nosync_s _ < <(compact "$work-c" eatmydata)
  echo "$copy_s $rm_s $synced_s $nosync_s $packed_s $once_s $peak" >>"$work-times"
done
column_stats() { stats $(awk -v c="$1" '{ print $c }' "$work-times"); }
read -r copy_min copy_med < <(column_stats 1)
read -r rm_min rm_med < <(column_stats 2)
read -r synced_min synced_med < <(column_stats 3)
read -r nosync_min nosync_med < <(column_stats 4)
read -r packed_min packed_med < <(column_stats 5)
read -r once_min once_med < <(column_stats 6)
peak=$(awk '{ print $7 }' "$work-times" | sort -n | tail -1)
printf '%-28s min/median of %d rounds, load average %s\n' "Compaction" "$compact_rounds" \
  "$(cut -d' ' -f1 /proc/loadavg)"
printf '%-28s compaction %6.2f %6.2f s  cp %6.2f %6.2f s  ratio %5.2f %5.2f  peak memory %6.1f MB\n' \
  "$areas x $entries unpacked" "$synced_min" "$synced_med" "$copy_min" "$copy_med" \
  "$(calc "$synced_min / $copy_min")" "$(calc "$synced_med / $copy_med")" "$(calc "$peak / 1024")"
printf '%-28s compaction %6.2f %6.2f s  ratio to cp %5.2f %5.2f  (syncs: %.0f%% of the median)\n' \
  "  the same without syncs" "$nosync_min" "$nosync_med" "$(calc "$nosync_min / $copy_min")" \
  "$(calc "$nosync_med / $copy_med")" "$(calc "100 * ($synced_med - $nosync_med) / $synced_med")"
printf '%-28s rm of the copy %6.2f %6.2f s\n' "  freeing as many files" "$rm_min" "$rm_med"
printf '%-28s compaction %6.2f %6.2f s  reading once %6.2f %6.2f s  ratio %5.2f %5.2f\n' \
  "  then packed" "$packed_min" "$packed_med" "$once_min" "$once_med" \
  "$(calc "$packed_min / $once_min")" "$(calc "$packed_med / $once_med")"
rm -f "$work-times"
make_unpacked "$work-c" 1 100000
read -r _ peak < <(compact "$work-c")
printf '%-28s peak memory %6.1f MB\n' "1 area x 100000 unpacked" "$(calc "$peak / 1024")"
rm -rf "$work-c"

# The compaction against the floor of any crash-safe replacement of its files.
BENCH_DIR=$base tools/bench/compaction_floor_benchmark.sh
