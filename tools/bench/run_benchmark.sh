#!/usr/bin/env bash
# Measures FELM's list run against a baseline that only reads the same HDR
# and TXT bytes and writes the same number of output bytes.
#
#   tools/bench/run_benchmark.sh [areas] [entries]     (default 1000 1000)
#
# Prints the ratio felm / baseline, felm's peak memory, the same for 10x fewer
# entries, and the cost of SORT_BY_GROUPS with INCLUDE_FGROUPS 1-65535 on
# 2,000 areas. Runs with a warm cache: every input is read once beforehand.
# Then the compaction: an unpacked board (5% deleted, 20% of the descriptions
# out of order) against cp of its HDR and TXT files, with and without the
# syncs (eatmydata), and what removing as many files costs on this disk (rm of
# the copy: every replaced file is freed too); the packed board it leaves
# against reading its files once; and the peak memory for one area of 100,000
# entries. The compaction rounds alternate with cp; min and median are shown.
set -euo pipefail
cd "$(dirname "$0")/../.."
areas=${1:-1000}
entries=${2:-1000}
scripts/install-deps.sh
sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
command -v /usr/bin/time >/dev/null || "${sudo_cmd[@]}" apt-get install -y -q time
command -v eatmydata >/dev/null || "${sudo_cmd[@]}" apt-get install -y -q eatmydata
scripts/build.sh >/dev/null
root=$PWD
work=${BENCH_DIR:-$root/bench-board}

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }

# make_board <dir> <areas> <entries>: a board plus a one-section FELM.CFG.
make_board() {
  rm -rf "$1"
  build/felm-boardgen "$1" --seed 7 --areas "$2" --entries "$3" \
    --min-desc 40 --max-desc 400 --new-share 0.1 --groups 30 --packed >/dev/null
  printf 'COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES %s/LISTS/ALLFILES.TXT\r\nOUTPUT_NEWFILES %s/LISTS/NEWFILES.TXT\r\nNEW_DAYS 7\r\nINCLUDE_FAREAS 1-65535\r\n%s***\r\n' \
    "$1" "$1" "${4:-}" >"$1/FELM.CFG"
}

# run_felm <dir>: prints "<seconds> <peak KB>".
run_felm() {
  local start end
  start=$(now)
  (cd "$1" && RA="$1" /usr/bin/time -f %M -o "$1/peak.txt" "$root/build/felm" >/dev/null)
  end=$(now)
  echo "$(elapsed "$start" "$end") $(cat "$1/peak.txt")"
}

# run_baseline <dir>: reads the same inputs, writes as many bytes; seconds.
run_baseline() {
  local out start end
  out=$(cat "$1"/LISTS/ALLFILES.TXT "$1"/LISTS/NEWFILES.TXT | wc -c)
  start=$(now)
  cat "$1"/FDB/HDR/* "$1"/FDB/TXT/* >/dev/null
  head -c "$out" /dev/zero >"$1/baseline.out"
  end=$(now)
  rm -f "$1/baseline.out"
  elapsed "$start" "$end"
}

measure() {
  local dir=$1 felm_s peak base_s
  cat "$dir"/FDB/HDR/* "$dir"/FDB/TXT/* "$dir/FILES.RA" >/dev/null  # warm the cache
  run_felm "$dir" >/dev/null                                          # and the lists
  read -r felm_s peak < <(run_felm "$dir")
  base_s=$(run_baseline "$dir")
  printf '%-28s felm %6.2f s  baseline %6.2f s  ratio %5.2f  peak memory %6.1f MB\n' \
    "$2" "$felm_s" "$base_s" "$(calc "$felm_s / $base_s")" "$(calc "$peak / 1024")"
}

make_board "$work" "$areas" "$entries"
measure "$work" "$areas x $entries entries"
make_board "$work-small" "$areas" $((entries / 10))
measure "$work-small" "$areas x $((entries / 10)) entries"

# Group walk over every group number on 2,000 areas.
make_board "$work-groups" 2000 5
cat "$work-groups"/FDB/HDR/* "$work-groups"/FDB/TXT/* >/dev/null
read -r plain_s _ < <(run_felm "$work-groups")
make_board "$work-groups" 2000 5 $'SORT_BY_GROUPS Yes\r\nINCLUDE_FGROUPS 1-65535\r\n'
read -r groups_s _ < <(run_felm "$work-groups")
printf '%-28s plain %6.2f s  SORT_BY_GROUPS 1-65535 %6.2f s  added %5.2f s\n' \
  "2000 areas, group walk" "$plain_s" "$groups_s" "$(calc "$groups_s - $plain_s")"
rm -rf "$work-small" "$work-groups"

# Compaction. FELM.CFG asks for the compaction and nothing else.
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

rounds=${COMPACT_ROUNDS:-3}
stats() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f %.3f\n", v[1], v[int((NR + 1) / 2)] }'; }
: >"$work-times"
for ((round = 1; round <= rounds; round++)); do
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
column_stats() { awk -v c="$1" '{ print $c }' "$work-times" | stats; }
read -r copy_min copy_med < <(column_stats 1)
read -r rm_min rm_med < <(column_stats 2)
read -r synced_min synced_med < <(column_stats 3)
read -r nosync_min nosync_med < <(column_stats 4)
read -r packed_min packed_med < <(column_stats 5)
read -r once_min once_med < <(column_stats 6)
peak=$(awk '{ print $7 }' "$work-times" | sort -n | tail -1)
printf '%-28s min/median of %d rounds, load average %s\n' "Compaction" "$rounds" \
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
