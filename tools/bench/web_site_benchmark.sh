#!/usr/bin/env bash
# What the web site (HTML_SITE) adds to FELM's list run, in three runs a
# sysop's board sees, against floors measured here by the same script:
#
#   full run         no site yet: lists + site against the lists' floor
#                    (disk_floor.c: every HDR and TXT file read, as many
#                    bytes as the lists written) plus the site's floor
#                    (site_floor.c: the site's files, same sizes and count,
#                    written into a hidden directory on one thread,
#                    exchanged with the last such tree, which it removes)
#   one file added   one area of the board gained one file since the last
#                    run (felm-boardgen --upload): what the site adds to the
#                    run (lists + site minus lists alone) against what it
#                    adds to a full run, and the bytes the site's part of
#                    the run wrote against the site's bytes
#   nothing changed  the same, on the board the last run saw
#
# Each run with the lists alone and with the lists and the site, on the
# same board, one after the other, every round; the fastest of the rounds
# counts, the highest peak memory (/usr/bin/time %M). Before each timed run
# the file system is synced, so that no run pays for the writes of the one
# before and an old site to remove has reached the disk, as last night's
# has. The written bytes come from runs of their own, after the rounds: the
# wchar of /proc/<pid>/io (written_bytes.c), site run minus lists run. Then
# the sizes of the allfiles list, the site and its search index, and the
# time headless Chromium takes from opening a search address to its first
# answer.
#
#   tools/bench/web_site_benchmark.sh [rounds] [shape ...]   (3 1000x1000 20000x5)
#   tools/bench/web_site_benchmark.sh --smoke
#
# A shape is AREASxENTRIES. --smoke is one round on a 20 x 20 board, without
# Chromium: a check that the script works, its figures meaning nothing. The
# boards and the floors' programs are written under $BENCH_DIR (default
# bench-site/, for --smoke a new directory in $TMPDIR) and removed at the end. With FELM_BUILD (a build directory
# holding felm and felm-boardgen) nothing is installed or built.
set -euo pipefail
cd "$(dirname "$0")/../.."
smoke=0
if [ "${1:-}" = --smoke ]; then
  smoke=1
  set -- 1 20x20
fi
rounds=${1:-3}
shift || true
shapes=("$@")
((${#shapes[@]})) || shapes=(1000x1000 20000x5)
root=$PWD
if [ -n "${FELM_BUILD:-}" ]; then
  build=$(cd "$FELM_BUILD" && pwd)
else
  scripts/install-deps.sh
  # Built each time (it takes a moment when nothing changed): an old build
  # left in the checkout would be measured otherwise.
  scripts/build.sh >/dev/null
  build=$root/build
fi
# The smoke run's own default is a new temporary directory: a board's path
# must fit CONFIG.RA, which a build directory's may not.
work=${BENCH_DIR:-$root/bench-site}
if ((smoke)) && [ -z "${BENCH_DIR:-}" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/felm-site-bench.XXXXXX")
fi
# Removed at the start and the end: only a directory this script made (its
# mark inside), an empty one or none.
mark=.web-site-benchmark
if [ -d "$work" ] && [ ! -e "$work/$mark" ] && [ -n "$(ls -A "$work")" ]; then
  echo "web_site_benchmark: $work holds other files; set BENCH_DIR to a new or empty directory" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work/bin"
: >"$work/$mark"
bin=$work/bin
for program in disk_floor site_floor written_bytes; do
  cc -O2 -Wall -Werror -o "$bin/$program" "tools/bench/$program.c"
done
felm=$build/felm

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
calc() { awk "BEGIN { printf \"%.${2:-2}f\", $1 }"; }
# The smoke run does not wait for other programs' writes on the same disk.
settle() { ((smoke)) || sync -f "$board"; }

# cfg <name> <more lines>: a one-section FELM.CFG under <name>.CFG, every
# area into an allfiles and a newfiles list.
cfg() {
  printf 'COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES %s/LISTS/ALLFILES.TXT\r\nOUTPUT_NEWFILES %s/LISTS/NEWFILES.TXT\r\nNEW_DAYS 7\r\nINCLUDE_FAREAS 1-65535\r\n%s***\r\n' \
    "$board" "$board" "$2" >"$board/$1.CFG"
}
# use <LISTS|SITE>: the section FELM runs next.
use() { cp "$board/$1.CFG" "$board/FELM.CFG"; }
# time_felm <key> <LISTS|SITE>: a timed run; keeps the fastest time and the
# highest peak under the key.
time_felm() {
  local key=$1 t
  use "$2"
  settle
  t=$(cd "$board" && RA="$board" timed "$board/peak.txt" "$felm")
  best[$key]=$(min "$t" "${best[$key]:-}")
  peak[$key]=$(max "$(cat "$board/peak.txt")" "${peak[$key]:-}")
}
# time_floor <key> <command ...>
time_floor() {
  local key=$1 t
  shift
  settle
  t=$(timed "$board/peak.txt" "$@")
  best[$key]=$(min "$t" "${best[$key]:-}")
}
# written <LISTS|SITE>: prints the bytes a run wrote.
written() {
  use "$1"
  (cd "$board" && RA="$board" "$bin/written_bytes" "$board/written.txt" "$felm" >/dev/null)
  cat "$board/written.txt"
}
# area_files <dir>: the upload area's files from <dir> into the file base.
area_files() {
  local kind
  for kind in HDR IDX TXT; do cp "$1/FDB$upload.$kind" "$board/FDB/$kind/"; done
}
# tree <dir>: its names, types and file sizes, sorted.
# The directories come first, each before those in it, as site_floor needs.
tree() {
  find "$1" -mindepth 1 -printf '%y\t%s\t%P\n' | awk -F'\t' -v OFS='\t' '$1 == "d" { $2 = 0 } 1' |
    LC_ALL=C sort -t $'\t' -k1,1 -k3
}
file_bytes() { find "$1" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }
mb() { calc "$1 / 1e6" 0; }
kb_mb() { calc "$1 / 1024" 1; }
# share <site run's bytes> <lists run's bytes> <site's bytes>: a percentage.
share() { calc "100 * ($1 - $2) / $3" 1; }
verdict() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? "met" : "missed" }'; }

row() {
  printf '%-10s %-16s %7s %7s %7s %-13s %-20s %-20s %s\n' "$@"
}
tables=()
sizes=()
for shape in "${shapes[@]}"; do
  areas=${shape%x*}
  entries=${shape#*x}
  board=$work/$shape
  # Beside the board: FELM refuses a site inside the board's directory.
  site=$work/$shape-site
  upload=$(((areas + 1) / 2))
  gen=(--seed 7 --areas "$areas" --entries "$entries" --packed --min-desc 40 --max-desc 400
       --new-share 0.1 --groups 30)
  "$build/felm-boardgen" "$board" "${gen[@]}" >/dev/null
  # The same board with one file more in the middle area: only that area's
  # files differ, and they are copied in and out between the runs.
  "$build/felm-boardgen" "$board.upload" "${gen[@]}" --upload "$upload" >/dev/null
  mkdir -p "$board/before" "$board/after"
  for kind in HDR IDX TXT; do
    cp "$board/FDB/$kind/FDB$upload.$kind" "$board/before/"
    cp "$board.upload/FDB/$kind/FDB$upload.$kind" "$board/after/"
  done
  rm -rf "$board.upload"
  cfg LISTS ''
  cfg SITE "HTML_SITE $site"$'\r\n'
  # A warm cache; find, since a board of many areas has more names than
  # one command line takes.
  find "$board/FDB/HDR" "$board/FDB/TXT" "$board/FILES.RA" -type f -exec cat {} + >/dev/null

  # The floors' work is taken from a full run's output; each floor first
  # runs once untimed, so that every timed run replaces what the last left.
  use SITE
  (cd "$board" && RA="$board" "$felm" >/dev/null)
  all=$board/LISTS/ALLFILES.TXT
  new=$board/LISTS/NEWFILES.TXT
  mkdir -p "$board/floor-lists"
  lists_floor=("$bin/disk_floor" "$board" "$areas" "$board/floor-lists/ALLFILES.TXT" "$(stat -c %s "$all")"
               "$board/floor-lists/NEWFILES.TXT" "$(stat -c %s "$new")")
  tree "$site" >"$board/site-tree.txt"
  site_floor=("$bin/site_floor" "$work/$shape-floor" "$board/site-tree.txt")
  "${lists_floor[@]}"
  "${site_floor[@]}"
  "${site_floor[@]}"
  if ! cmp -s <(tree "$site") <(tree "$work/$shape-floor"); then
    echo "web_site_benchmark: the site floor's tree is not the site's" >&2
    exit 1
  fi

  declare -A best=() peak=()
  for ((round = 0; round < rounds; round++)); do
    rm -rf "$site"
    time_felm full.lists LISTS
    time_felm full.site SITE
    time_floor floor.lists "${lists_floor[@]}"
    time_floor floor.site "${site_floor[@]}"
    time_felm same.lists LISTS
    time_felm same.site SITE
    area_files "$board/after"
    time_felm upload.lists LISTS
    time_felm upload.site SITE
    area_files "$board/before"
  done

  # The bytes, in runs of their own.
  rm -rf "$site"
  lists_bytes=$(written LISTS)
  full_bytes=$(written SITE)
  same_bytes=$(written SITE)
  site_bytes=$(file_bytes "$site")
  site_files=$(find "$site" -type f | wc -l)
  area_files "$board/after"
  upload_lists_bytes=$(written LISTS)
  upload_bytes=$(written SITE)
  upload_site_bytes=$(file_bytes "$site")
  area_files "$board/before"

  full_adds=$(calc "${best[full.site]} - ${best[full.lists]}" 3)
  floors=$(calc "${best[floor.lists]} + ${best[floor.site]}" 3)
  full_ratio=$(calc "${best[full.site]} / $floors")
  upload_adds=$(calc "${best[upload.site]} - ${best[upload.lists]}" 3)
  upload_ratio=$(calc "$upload_adds / $full_adds")
  same_adds=$(calc "${best[same.site]} - ${best[same.lists]}" 3)
  same_ratio=$(calc "$same_adds / $full_adds")
  upload_share=$(share "$upload_bytes" "$upload_lists_bytes" "$upload_site_bytes")
  tables+=(
    "$(row "$shape" "full run" "${best[full.lists]}" "${best[full.site]}" "$full_adds" \
         "${best[floor.lists]}+${best[floor.site]}" \
         "${full_ratio}x (1.0x) $(verdict "$full_ratio" 1.0)" \
         "$(share "$full_bytes" "$lists_bytes" "$site_bytes")%" \
         "$(kb_mb "${peak[full.site]}") MB (32) $(verdict "${peak[full.site]}" 32767)")"
    "$(row "" "one file added" "${best[upload.lists]}" "${best[upload.site]}" "$upload_adds" "" \
         "${upload_ratio}x (0.2x) $(verdict "$upload_ratio" 0.2)" \
         "$upload_share% (5%) $(verdict "$upload_share" 5)" \
         "$(kb_mb "${peak[upload.site]}") MB (32) $(verdict "${peak[upload.site]}" 32767)")"
    "$(row "" "nothing changed" "${best[same.lists]}" "${best[same.site]}" "$same_adds" "" \
         "${same_ratio}x (0.1x) $(verdict "$same_ratio" 0.1)" \
         "$(share "$same_bytes" "$lists_bytes" "$site_bytes")%" \
         "$(kb_mb "${peak[same.site]}") MB (32) $(verdict "${peak[same.site]}" 32767)")"
  )

  answer=-
  if ((!smoke)); then
    answer=$(CHROMIUM=$(command -v chromium) node tools/bench/first_answer.js "$site" shareware 2>/dev/null ||
             echo "?")
  fi
  sizes+=("$(printf '%-10s allfiles %s MB, site %s MB in %s files (search index %s MB), peak lists alone %s MB, first answer %s' \
    "$shape" "$(mb "$(stat -c %s "$all")")" "$(mb "$site_bytes")" "$site_files" \
    "$(mb "$(file_bytes "$site/s")")" "$(kb_mb "${peak[full.lists]}")" "$answer")")
  rm -rf "$board" "$site" "$work/$shape-floor"
done
rm -rf "$work"

echo "Fastest of $rounds rounds, seconds; load average $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
echo "ratio: full run to the floors (lists + site), else what the site adds to what it adds to a full run"
echo "written: the bytes the site's part of the run wrote, share of the site's bytes"
row board run lists +site adds floor "ratio (target)" "written (target)" "peak +site (target)"
printf '%s\n' "${tables[@]}"
printf '%s\n' "${sizes[@]}"
