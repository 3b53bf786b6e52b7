#!/usr/bin/env bash
# What a FELM.CFG with a line per group costs against one line naming the
# same groups: a 65,535-area board (one entry each, groups 1..10,000), one
# section that lists the areas of groups 1-10000, written once as
# 10,000 "INCLUDE_FGROUPS <n>" lines and once as "INCLUDE_FGROUPS 1-10000".
#
#   tools/bench/group_lines_benchmark.sh [groups] [rounds]   (10000 3)
#
# FELM path: FELM (default build/felm). The two forms alternate with a warm
# cache and the fastest run of each counts. Prints both times and the ratio.
set -euo pipefail
cd "$(dirname "$0")/../.."
groups=${1:-10000}
rounds=${2:-3}
root=$PWD
felm=${FELM:-$root/build/felm}
[ -x "$felm" ] || { scripts/build.sh >/dev/null; felm=$root/build/felm; }
work=${BENCH_DIR:-$root/bench-groups}

params="--seed 7 --areas 65535 --entries 1 --groups $groups --packed"
if [ "$(cat "$work/bench-params" 2>/dev/null)" != "$params" ]; then
  rm -rf "$work"
  # shellcheck disable=SC2086
  build/felm-boardgen "$work" $params >/dev/null
  echo "$params" >"$work/bench-params"
fi
head='COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES %s/LISTS/ALLFILES.TXT\r\n'
{ printf "$head" "$work"; seq 1 "$groups" | sed 's/^/INCLUDE_FGROUPS /; s/$/\r/'; printf '***\r\n'; } \
  >"$work/LINES.CFG"
{ printf "$head" "$work"; printf 'INCLUDE_FGROUPS 1-%s\r\n***\r\n' "$groups"; } >"$work/ONE.CFG"

now() { date +%s.%N; }
# run <config>: prints the seconds of one run.
run() {
  local start end
  start=$(now)
  (cd "$work" && RA="$work" "$felm" --quiet --config "$work/$1" >/dev/null)
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}
run ONE.CFG >/dev/null  # warm the cache
best_lines=; best_one=
for ((round = 1; round <= rounds; round++)); do
  t=$(run LINES.CFG); best_lines=$(awk -v a="$t" -v b="${best_lines:-$t}" 'BEGIN { print (a < b ? a : b) }')
  t=$(run ONE.CFG); best_one=$(awk -v a="$t" -v b="${best_one:-$t}" 'BEGIN { print (a < b ? a : b) }')
done
# Both forms must list the same areas (the lists differ only in their date).
listed() { (cd "$work" && RA="$work" "$felm" --quiet --config "$work/$1" >/dev/null); grep -ac 'Area  # ' "$work/LISTS/ALLFILES.TXT" || true; }
[ "$(listed LINES.CFG)" = "$(listed ONE.CFG)" ] || echo "warning: the two forms listed different areas" >&2
printf '65535 areas, %s groups: %s lines %6.3f s   one line %6.3f s   ratio %5.2f\n' \
  "$groups" "$groups" "$best_lines" "$best_one" "$(awk -v a="$best_lines" -v b="$best_one" 'BEGIN { printf "%.2f", a / b }')"
