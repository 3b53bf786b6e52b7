#!/usr/bin/env bash
# The list run with and without its threads, as the real program runs it:
# on all cores, on one core (no thread at all), and where the system gives
# no threads (a process limit of one): the same lists and web site each
# time, exit 0 and nothing on standard error.
#   tests/list_threads.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$(realpath "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d /tmp/felm-threads.XXXXXX)
trap 'rm -rf "$work"' EXIT
board=$work/board
"$boardgen" "$board" --seed 5 --areas 300 --entries 1 --max-entries 40 --packed >/dev/null
# The web site too, beside the board and of the first section only (the
# second turns it off): it works on threads of its own.
site=$work/site
sed -i "0,/^\*\*\*/s|^\*\*\*|HTML_SITE $site\r\n***\r\nHTML_SITE |" "$board/FELM.CFG"
grep -q "^HTML_SITE" "$board/FELM.CFG" || fail "no HTML_SITE in FELM.CFG"
# A process limit does not hold for root: the refused run is nobody's.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# run <name> <wrapper ...>: runs FELM, keeps its lists without the line
# that tells when they were made.
run() {
  local name=$1 err
  shift
  err=$(cd "$board" && RA="$board" "${as_user[@]}" "$@" "$felm" 2>&1 >/dev/null) ||
    fail "$name: exit $?: $err"
  [ -z "$err" ] || fail "$name: standard error: $err"
  for list in ALLFILES NEWFILES; do
    [ -s "$board/LISTS/$list.TXT" ] || fail "$name: no $list list"
    grep -av "This list was created on" "$board/LISTS/$list.TXT" >"$work/$name.$list"
  done
  # The site without the clock times of the run, nor its manifest (the
  # times its files were written).
  [ -s "$site/files.json" ] || fail "$name: no web site"
  [ -s "$site/.felm-files" ] || fail "$name: no manifest"
  rm -rf "$work/$name.site"
  cp -r "$site" "$work/$name.site"
  rm "$work/$name.site/.felm-files"
  find "$work/$name.site" -type f -exec sed -i -E 's/[0-9]{2}:[0-9]{2}(:[0-9]{2})?//g' {} +
}
run all-cores env
run one-core taskset -c 0
# The leak checker of a sanitizer build needs a thread of its own at the end.
run no-threads env ASAN_OPTIONS=detect_leaks=0 prlimit --nproc=1
for name in one-core no-threads; do
  for list in ALLFILES NEWFILES; do
    cmp -s "$work/all-cores.$list" "$work/$name.$list" || fail "$name: the $list list differs"
  done
  diff -r "$work/all-cores.site" "$work/$name.site" >/dev/null || fail "$name: the web site differs"
done
echo "list threads: ok"
