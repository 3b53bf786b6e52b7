#!/usr/bin/env bash
# What the web copies add to FELM's list run on a generated board: the same
# section run without them, with the HTML pages of both lists, and with the
# pages and the feed of the new files.
#
#   tools/bench/web_copies_benchmark.sh [areas] [entries] [rounds]   (1000 1000 3)
#
# Each form runs `rounds` times with a warm cache, alternating, and the
# fastest run of each counts, so that other load on the machine weighs
# little. Prints the times and the share each form adds to the plain run.
set -euo pipefail
cd "$(dirname "$0")/../.."
areas=${1:-1000}
entries=${2:-1000}
rounds=${3:-3}
scripts/install-deps.sh
scripts/build.sh >/dev/null
root=$PWD
work=${BENCH_DIR:-$root/bench-web}

rm -rf "$work"
build/felm-boardgen "$work" --seed 7 --areas "$areas" --entries "$entries" \
  --min-desc 40 --max-desc 400 --new-share 0.1 --groups 30 >/dev/null

# write_config <name> <extra lines>: a one-section FELM.CFG.
write_config() {
  printf 'COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES %s/LISTS/ALLFILES.TXT\r\nOUTPUT_NEWFILES %s/LISTS/NEWFILES.TXT\r\nNEW_DAYS 7\r\nINCLUDE_FAREAS 1-65535\r\n%s***\r\n' \
    "$work" "$work" "$2" >"$work/$1.CFG"
}
write_config PLAIN ''
write_config HTML "HTML_ALLFILES $work/LISTS/ALLFILES.HTM"$'\r\n'"HTML_NEWFILES $work/LISTS/NEWFILES.HTM"$'\r\n'
write_config FEED "HTML_ALLFILES $work/LISTS/ALLFILES.HTM"$'\r\n'"HTML_NEWFILES $work/LISTS/NEWFILES.HTM"$'\r\n'"FEED_NEWFILES $work/LISTS/NEWFILES.XML"$'\r\n'

# run_once <form>: seconds of one run.
run_once() {
  cp "$work/$1.CFG" "$work/FELM.CFG"
  rm -f "$work"/LISTS/*
  local start end
  start=$(date +%s.%N)
  (cd "$work" && RA="$work" "$root/build/felm" >/dev/null)
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

declare -A best
cat "$work"/FDB/HDR/* "$work"/FDB/TXT/* "$work/FILES.RA" >/dev/null  # warm the cache
for ((round = 0; round < rounds; round++)); do
  for form in PLAIN HTML FEED; do
    t=$(run_once "$form")
    if [ -z "${best[$form]:-}" ] || awk -v t="$t" -v b="${best[$form]}" 'BEGIN { exit !(t < b) }'; then
      best[$form]=$t
    fi
  done
done
sizes=$(du -sh "$work"/LISTS | cut -f1)
plain=${best[PLAIN]}
printf '%-34s %6.2f s\n' "$areas x $entries entries, lists only" "$plain"
for form in HTML FEED; do
  label="+ HTML pages of both lists"
  [ "$form" = FEED ] && label="+ HTML pages and the feed"
  printf '%-34s %6.2f s  adds %5.1f%%\n' "$label" "${best[$form]}" \
    "$(awk -v a="${best[$form]}" -v b="$plain" 'BEGIN { printf "%.1f", (a - b) / b * 100 }')"
done
echo "(lists, pages and feed of the last run: $sizes)"
rm -rf "$work"
