#!/usr/bin/env bash
# What the web site (HTML_SITE) adds to FELM's list run: the same section
# run with the lists alone and with the lists and the site, on generated
# boards, alternating, with a warm cache; the fastest run of each counts.
# Prints the times, the share the site adds, the peak memory of each, the
# sizes of the allfiles list, the site and its search index, and the time
# headless Chromium takes from opening a search address to its first answer.
#
#   tools/bench/web_site_benchmark.sh [rounds] [shape ...]   (3 1000x1000 20000x5)
#
# A shape is AREASxENTRIES. The boards are written under $BENCH_DIR
# (default bench-site/) and removed at the end.
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-3}
shift || true
shapes=("$@")
((${#shapes[@]})) || shapes=(1000x1000 20000x5)
scripts/install-deps.sh
# Built each time (it takes a moment when nothing changed): an old build left
# in the checkout would be measured otherwise.
scripts/build.sh >/dev/null
root=$PWD
work=${BENCH_DIR:-$root/bench-site}

# timed <peak file> <command ...>: runs the command, prints its seconds.
timed() {
  local peak=$1 start end
  shift
  start=$(date +%s.%N)
  /usr/bin/time -f %M -o "$peak" "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a > b) ? a : b }'; }

printf '%-12s %9s %9s %7s %11s %11s %9s %9s %9s %8s\n' board lists +site adds "peak lists" "peak +site" \
  allfiles site index answer
for shape in "${shapes[@]}"; do
  areas=${shape%x*}
  entries=${shape#*x}
  board=$work/$shape
  rm -rf "$board"
  build/felm-boardgen "$board" --seed 7 --areas "$areas" --entries "$entries" --packed \
    --min-desc 40 --max-desc 400 --new-share 0.1 --groups 30 >/dev/null
  cfg() {
    printf 'COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES %s/LISTS/ALLFILES.TXT\r\nOUTPUT_NEWFILES %s/LISTS/NEWFILES.TXT\r\nNEW_DAYS 7\r\nINCLUDE_FAREAS 1-65535\r\n%s***\r\n' \
      "$board" "$board" "$2" >"$board/$1.CFG"
  }
  cfg LISTS ''
  cfg SITE "HTML_SITE $board/site"$'\r\n'
  # A warm cache; find, since a board of many areas has more names than
  # one command line takes.
  find "$board/FDB/HDR" "$board/FDB/TXT" "$board/FILES.RA" -type f -exec cat {} + >/dev/null
  declare -A best=() peak=()
  for ((round = 0; round < rounds; round++)); do
    for form in LISTS SITE; do
      cp "$board/$form.CFG" "$board/FELM.CFG"
      t=$(cd "$board" && RA="$board" timed "$board/peak.txt" "$root/build/felm")
      best[$form]=$(min "$t" "${best[$form]:-}")
      peak[$form]=$(max "$(cat "$board/peak.txt")" "${peak[$form]:-}")
    done
  done
  allfiles=$(stat -c %s "$board/LISTS/ALLFILES.TXT")
  site=$(du -sb "$board/site" | cut -f1)
  index=$(du -sb "$board/site/s" | cut -f1)
  answer=$(CHROMIUM=$(command -v chromium) node tools/bench/first_answer.js "$board/site" shareware 2>/dev/null || echo "?")
  printf '%-12s %8.2fs %8.2fs %6.1f%% %9.1f MB %9.1f MB %7.0f MB %7.0f MB %7.0f MB %8s\n' "$shape" \
    "${best[LISTS]}" "${best[SITE]}" \
    "$(awk -v a="${best[SITE]}" -v b="${best[LISTS]}" 'BEGIN { print (a - b) / b * 100 }')" \
    "$(awk -v k="${peak[LISTS]}" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="${peak[SITE]}" 'BEGIN { print k / 1024 }')" \
    "$(awk -v b="$allfiles" 'BEGIN { print b / 1e6 }')" "$(awk -v b="$site" 'BEGIN { print b / 1e6 }')" \
    "$(awk -v b="$index" 'BEGIN { print b / 1e6 }')" "$answer"
  rm -rf "$board"
done
rm -rf "$work"
